#include "ui/controls/modal.h"

namespace {
ModalHook& currentHook()
{
    static ModalHook hook;
    return hook;
}
} // namespace

int RunModal(QDialog& dialog)
{
    // A copy: the hook may open further dialogs, which install nothing but
    // must not see this one's hook replaced under it.
    const ModalHook hook = currentHook();
    if (!hook) return dialog.exec();
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    hook(dialog);
    if (dialog.isVisible()) dialog.reject();
    return dialog.result();
}

ModalHook SetModalHook(ModalHook hook)
{
    ModalHook previous = std::move(currentHook());
    currentHook() = std::move(hook);
    return previous;
}
