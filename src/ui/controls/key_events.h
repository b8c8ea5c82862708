#pragma once
#include <QKeyEvent>

// The input controls tell their KeyDown and KeyPress listeners of a key
// before they act on it; a listener that sets the key (or character) to 0
// takes it, and the control then does nothing more with it.

// The key as the KeyDown listeners left it; 0, with the event accepted,
// when one of them took it.
template <class Control>
int KeyAfterKeyDown(Control* control, QKeyEvent* event)
{
    int key = event->key();
    Q_EMIT control->KeyDown(&key, event->modifiers());
    if (key == 0) event->accept();
    return key;
}

// The typed character as the KeyPress listeners left it; 0, with the event
// accepted, when one of them took it.
template <class Control>
int CharAfterKeyPress(Control* control, QKeyEvent* event, int typed)
{
    int ch = typed;
    Q_EMIT control->KeyPress(&ch);
    if (ch == 0) event->accept();
    return ch;
}
