#pragma once
#include "core/prompter.h"

class QWidget;

// The desktop program's prompter: message boxes, questions, file and colour
// dialogs, and the transient notice, parented to the active window.
class GuiPrompter : public Prompter {
public:
    Answer ask(const Prompt& prompt) override;
    void floatMessage(const QString& text) override;
    QString chooseOpenFile(const QString& title, const QString& startPath, const QString& filter) override;
    QColor chooseColor(const QString& title, const QColor& initial) override;
    QString inputText(const QString& caption, const QString& label, const QString& initial, bool* ok) override;
};
