#include "ui/controls/frm_calendar.h"

#include "core/dates.h"
#include "ui/controls/modal.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The heading reads as Korean dates do, "2026년 12월": the year button moves
// in front of the month button and carries "년". Its text is set again
// whenever the calendar has written its own (on every page change and when
// the year editor closes); the year editor itself keeps the bare number,
// which the calendar reads back.
void koreanHeading(QCalendarWidget* calendar)
{
    auto* bar = calendar->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"));
    auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    auto* year = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton"));
    auto* yearEdit = calendar->findChild<QSpinBox*>(QStringLiteral("qt_calendar_yearedit"));
    auto* layout = bar ? qobject_cast<QBoxLayout*>(bar->layout()) : nullptr;
    if (!month || !year || !layout || layout->indexOf(month) < 0 || layout->indexOf(year) < 0) return;

    layout->removeWidget(month);
    int at = layout->indexOf(year) + 1;
    // The place the year editor takes while the year button is hidden
    // stays with the year.
    if (QLayoutItem* next = layout->itemAt(at);
        next && next->spacerItem() && !(next->expandingDirections() & Qt::Horizontal))
        ++at;
    layout->insertWidget(at, month);

    auto label = [calendar, year] { year->setText(QString::number(calendar->yearShown()) + QStringLiteral("년")); };
    label();
    QObject::connect(calendar, &QCalendarWidget::currentPageChanged, year, label);
    if (yearEdit) QObject::connect(yearEdit, &QSpinBox::editingFinished, year, label);
}
} // namespace

FrmCalendar::FrmCalendar(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), calendar_(new QCalendarWidget(this))
{
    setObjectName(QStringLiteral("FrmCalendar"));
    setWindowTitle(QStringLiteral("날짜 선택"));
    calendar_->setObjectName(QStringLiteral("calendar"));
    // Month and weekday names in Korean, whatever the desktop's language.
    calendar_->setLocale(QLocale(QLocale::Korean, QLocale::SouthKorea));
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar_->setFirstDayOfWeek(Qt::Sunday);
    koreanHeading(calendar_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(calendar_);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(calendar_, &QCalendarWidget::clicked, this, &FrmCalendar::pick);
    connect(calendar_, &QCalendarWidget::activated, this, &FrmCalendar::pick);
    calendar_->setFocus();
}

void FrmCalendar::setText(const QString& text)
{
    const QDate date = ParseDateText(text);
    if (!date.isValid()) return;
    text_ = DateText(date);
    calendar_->setSelectedDate(date);
    calendar_->setCurrentPage(date.year(), date.month());
}

void FrmCalendar::pick(const QDate& date)
{
    if (!date.isValid()) return;
    text_ = DateText(date);
    accept();
}

int FrmCalendar::Exec()
{
    return RunModal(*this);
}
