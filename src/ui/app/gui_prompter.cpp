/*
 * Implements the Prompter interface with Qt dialogs, each parented to whatever window is active at
 * the moment of the call. ask turns a prompt's kind into a message box's icon and buttons, then
 * turns the pressed button back into an Answer. floatMessage shows a borderless label centred over
 * the active window and closes it after half a second. The file, colour and text choices wrap the
 * standard Qt dialogs; the file dialog shows modification dates as a fixed year-month-day and
 * 24-hour time.
 */
#include "ui/app/gui_prompter.h"

#include "ui/controls/modal.h"

#include <QApplication>
#include <QColorDialog>
#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

namespace {
// How long a floating notice stays: a glance, never a wait.
constexpr int kFloatMessageMs = 500;

// Null when none of the program's windows is active; each dialog then opens without a parent, and
// floatMessage leaves its label uncentred.
QWidget* parentWindow()
{
    return QApplication::activeWindow();
}

// The file dialog's "modified" column in the system's own date form; Qt
// writes it in the computer's locale, which need not be Korean.
class KoreanFileDates : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Only the display text of the date column changes; every other role and column passes
        // through unchanged. Column 3 is the date column of QFileSystemModel.
        if (role == Qt::DisplayRole && index.column() == kModifiedColumn)
            if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel())) {
                const QDateTime modified = files->lastModified(mapToSource(index));
                // An entry with no valid modification time shows an empty cell rather than a
                // malformed date.
                return modified.isValid() ? modified.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString();
            }
        return QIdentityProxyModel::data(index, role);
    }

private:
    static constexpr int kModifiedColumn = 3;
};

// Answer::Ok, and any value besides Yes, No and Cancel, becomes the Ok button.
QMessageBox::StandardButton toButton(Answer a)
{
    switch (a) {
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
    case Answer::Cancel: return QMessageBox::Cancel;
    default: return QMessageBox::Ok;
    }
}
} // namespace

Answer GuiPrompter::ask(const Prompt& prompt)
{
    QMessageBox box(parentWindow());
    box.setWindowTitle(prompt.caption);
    QString text = prompt.text;
    // Windows line ends are replaced first, then any lone carriage return, so "a\r\nb\rc" shows as
    // three lines with no blank ones between them.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setText(text);
    switch (prompt.kind) {
    case PromptKind::Question:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // defaultAnswer picks the button that Enter presses.
        box.setDefaultButton(toButton(prompt.defaultAnswer));
        break;
    case PromptKind::QuestionCancel:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(toButton(prompt.defaultAnswer));
        break;
    case PromptKind::Warning:
    // Error prompts share the warning icon and a single Ok button.
    case PromptKind::Error:
        box.setIcon(QMessageBox::Warning);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    // Every other kind shows as information with a single Ok button.
    default:
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    // Any result other than Yes, No or Cancel is reported as Ok.
    switch (ExecActivated(box)) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    default: return Answer::Ok;
    }
}

void GuiPrompter::floatMessage(const QString& text)
{
    // Created without a parent as a tool-tip window, so it floats as its own top-level window
    // above the program's windows.
    auto* label = new QLabel(text, nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    // Closing it by the timer also deletes it, so no label outlives its half second.
    label->setAttribute(Qt::WA_DeleteOnClose);
    label->setMargin(12);
    label->setStyleSheet(QStringLiteral("QLabel { background: palette(button); border: 1px solid palette(mid); }"));
    // Sized to its text and margin first, so that the centring below uses its final width and
    // height.
    label->adjustSize();
    if (QWidget* w = parentWindow()) {
        const QRect r = w->frameGeometry();
        // For an 800x600 frame at (100,100), the centre is (499,399); a 200x40 label then moves to
        // (399,379).
        label->move(r.center() - QPoint(label->width() / 2, label->height() / 2));
    }
    label->show();
    // The label is the timer's context, so if the label is already gone, the close is not called.
    QTimer::singleShot(kFloatMessageMs, label, &QWidget::close);
}

QString GuiPrompter::chooseOpenFile(const QString& title, const QString& startPath, const QString& filter)
{
    QFileDialog dialog(parentWindow(), title, startPath, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Used by Qt's own dialog only; a desktop's dialog speaks its language.
    dialog.setProxyModel(new KoreanFileDates(&dialog));
    // A cancelled dialog gives an empty string.
    if (RunModal(dialog) != QDialog::Accepted) return {};
    // value(0) also gives an empty string when the dialog is accepted with nothing selected.
    return dialog.selectedFiles().value(0);
}

QColor GuiPrompter::chooseColor(const QString& title, const QColor& initial)
{
    // An invalid colour when cancelled, as QColorDialog::getColor returns.
    return QColorDialog::getColor(initial, parentWindow(), title);
}

QString GuiPrompter::inputText(const QString& caption, const QString& label, const QString& initial, bool* ok)
{
    // ok, when given, tells a cancel apart from an accepted empty text.
    return QInputDialog::getText(parentWindow(), caption, label, QLineEdit::Normal, initial, ok);
}
