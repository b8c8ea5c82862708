#pragma once
// What every window does to look and behave like the rest of the program.
#include "core/prompter.h"
#include "db/database.h"
#include "db/db_guard.h"
#include "ui/controls/form_helpers.h"

#include <QColor>
#include <QIcon>
#include <QWidget>
#include <functional>

// Run by every window when it loads: the program's icon (with setIcon),
// the legacy teal label panels recoloured (required fields, captions
// beginning with "*", in blue), and the normal pointer over buttons.
void DecorateForm(QWidget* window, bool setIcon);
// The raised label panel an editor puts before each field; DecorateForm
// gives it the label colours (a caption beginning with "*" marks a required
// field).
class QLabel;
QLabel* FieldLabel(const QString& caption, QWidget* parent, int width = 96);
// The raised panel (pnlTop) that heads a window's controls, coloured by
// SetPanelColor.
class QFrame;
QFrame* TopPanel(QWidget* window);
// A small button beside a field made as wide as its caption (the access
// key's mark left out) instead of the style's minimum width.
class QAbstractButton;
void FitButtonToCaption(QAbstractButton* button);
// The bold line a small dialog opens with (the record it works on).
QLabel* DialogHeading(const QString& text, QWidget* parent);
// The right-aligned "확인 &O" / "취소 &C" row of a small dialog (btnOK,
// btnCancel), neither a default button, so Enter stays in the fields.
class QHBoxLayout;
class QPushButton;
QHBoxLayout* OkCancelRow(QWidget* dialog, QPushButton** ok, QPushButton** cancel);
// The program's icon, drawn once.
QIcon ProgramIcon();
// The program's icon at one size: the same drawing that the installed
// package's icon files are made from, so the desktop shows what the windows do.
QPixmap ProgramIconPixmap(int size);

// Runs a record store's save. A database error is shown in its box; it, or
// a save that wrote nothing, is followed by "수정된 내용이 없거나, 자료저장을
// 실패하였습니다.". The store's transaction has then rolled everything back.
bool RunStoreSave(const std::function<bool()>& write);

// The standard error box for a database error that escaped a window's
// handler: "Error N (desc) in procedure P of Form F", F the window's name
// or the form name given.
void ShowHandlerError(const DbError& error, const QString& routine, const QString& formName);
void ShowHandlerError(const DbError& error, const QString& routine, const QWidget* window);

// Runs a window's handler; a database error that escapes it shows the
// standard error box naming the routine and the window, and the handler
// counts as failed (false). A window known by another form name in its
// error boxes passes that name instead of itself.
template <class Window, class F>
bool GuardHandler(const QString& routine, const Window& window, F&& handler)
{
    return GuardDb(std::forward<F>(handler), [&](const DbError& e) { ShowHandlerError(e, routine, window); });
}
