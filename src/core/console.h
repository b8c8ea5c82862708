#pragma once
#include <QTextStream>

// The process's standard streams as text streams, shared by the command
// line and the console prompter so that their lines never interleave out of
// order. Control characters (escape sequences above all) in what is written
// to stderr, and to stdout when it is a terminal, are shown in caret form
// ("^[") instead of reaching the terminal: a customer code or sheet name
// typed with an escape sequence must not be able to drive the clerk's
// terminal. Tab and line feed pass.
QTextStream& ConsoleOut();
QTextStream& ConsoleErr();

// The same replacement on a text: "^@".."^_" for C0 controls other than tab
// and line feed, "^?" for DEL, and U+FFFD for the C1 controls.
QString VisibleControls(const QString& text);

// Sets up a program that may run where no display is: on Linux without one
// the offscreen platform and a private runtime folder, so that Qt neither
// fails nor warns on every start. Windows always has its own platform.
void PrepareHeadlessRun();
