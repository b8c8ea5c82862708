#pragma once
#include <QDialog>
#include <functional>

// The one place a dialog of the program is shown modally. Without a hook
// it is QDialog::exec(). With a hook (tests, headless drivers) the dialog
// is shown without a nested event loop and the hook plays the clerk: keys,
// clicks, accept or reject; a dialog still open afterwards is rejected.
int RunModal(QDialog& dialog);

// QDialog::exec() that makes sure the dialog takes the keyboard once shown
// and, after it, its parent window again: without a window manager (or with
// one that does not pass the focus back) a box would otherwise show without
// the keys, and the window behind it lose them after the answer.
int ExecActivated(QDialog& dialog);

using ModalHook = std::function<void(QDialog&)>;
// Installs the hook every later RunModal goes through; returns the previous.
ModalHook SetModalHook(ModalHook hook);

// A hook for one scope, the previous one restored after it.
class ScopedModalHook {
public:
    explicit ScopedModalHook(ModalHook hook) : previous_(SetModalHook(std::move(hook))) {}
    ~ScopedModalHook() { SetModalHook(std::move(previous_)); }
    ScopedModalHook(const ScopedModalHook&) = delete;
    ScopedModalHook& operator=(const ScopedModalHook&) = delete;
private:
    ModalHook previous_;
};
