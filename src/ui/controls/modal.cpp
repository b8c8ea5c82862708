/*
 * Keeps one process-wide modal hook in a function-local static and shows every dialog through
 * RunModal. Without a hook the dialog runs in ExecActivated, which activates it once shown and
 * reactivates the window behind it afterwards; with a hook the dialog is only shown and the hook
 * drives it.
 */
#include "ui/controls/modal.h"

#include "ui/controls/form_helpers.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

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
    if (!hook) {
        // The zero timer fires inside exec's event loop, once the dialog is shown.
        QTimer::singleShot(0, &dialog, [&dialog] { FocusFirstInputField(&dialog); });
        return ExecActivated(dialog);
    }
    // Preset to Rejected, so a hook that only hides the dialog yields Rejected.
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    FocusFirstInputField(&dialog);
    hook(dialog);
    if (dialog.isVisible()) dialog.reject();
    return dialog.result();
}

int ExecActivated(QDialog& dialog)
{
    // A QPointer, so a window destroyed while the dialog runs reads as null.
    QPointer<QWidget> behind = dialog.parentWidget() ? dialog.parentWidget()->window() : QApplication::activeWindow();
    QTimer::singleShot(0, &dialog, [&dialog] {
        if (dialog.isVisible() && !dialog.isActiveWindow()) dialog.activateWindow();
    });
    const int result = dialog.exec();
    if (behind && behind->isVisible()) {
        const QWidget* modal = QApplication::activeModalWidget();
        // The window behind is reactivated only when no other modal dialog is active.
        if (!modal || modal == behind) behind->activateWindow();
    }
    return result;
}

ModalHook SetModalHook(ModalHook hook)
{
    ModalHook previous = std::move(currentHook());
    currentHook() = std::move(hook);
    return previous;
}
