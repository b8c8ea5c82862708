#pragma once
#include <QDialog>

class QCalendarWidget;

// The small month calendar the date fields open under themselves. The
// caller writes Text, places and runs it, then reads Text: the picked day,
// or the date it was given when the clerk left with Escape.
class FrmCalendar : public QDialog {
    Q_OBJECT
public:
    explicit FrmCalendar(QWidget* parent = nullptr);

    QString Text() const { return text_; }
    // A date moves the month view to it; any other text is ignored.
    void setText(const QString& text);
    QCalendarWidget* calendar() const { return calendar_; }

    // Runs the calendar modally through RunModal.
    int Exec();

private:
    void pick(const QDate& date);

    QCalendarWidget* calendar_;
    QString text_;
};
