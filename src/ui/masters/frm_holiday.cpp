/*
 * Edits the holiday table in a grid where each row holds a date, a name, a weekday worked out from
 * the date, and a hidden key with the date last saved. reload fills the grid from ListHolidays and
 * always appends one blank entry row. An edit in a date or name cell goes through edited, which
 * asks first when the lock box is ticked. saveDate or saveName then write at once inside GuardDb,
 * and the old text comes back on failure. The hidden key decides between insert (empty key), move
 * (date differs from key) and rename; deleteActive removes a row by that key.
 */
#include "ui/masters/frm_holiday.h"

#include "core/prompter.h"
#include "db/database.h"
#include "db/db_guard.h"
#include "grid/sheet.h"
#include "db/holiday_store.h"
#include "ui/grid/kept_table_parts.h"
#include "ui/grid/sheet_view.h"
#include "ui/grid/spread_ops.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>

namespace {
// The date as saved sits in a hidden column, so that a date overtyped in
// its cell still names the row it was.
constexpr int kColDate = 1, kColName = 2, kColWeekday = 3, kColKey = 4;

// Returns an empty string for text that is not a yyyy-MM-dd date, so a half-typed or wrong date
// leaves the weekday cell blank.
QString weekdayText(const QString& date)
{
    static const QString names[] = {QStringLiteral("월"), QStringLiteral("화"), QStringLiteral("수"), QStringLiteral("목"),
                                    QStringLiteral("금"), QStringLiteral("토"), QStringLiteral("일")};
    const QDate d = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
    // QDate::dayOfWeek runs from 1 for Monday to 7 for Sunday, so the array is read Monday-first:
    // a Sunday gives 7 and picks names[6].
    return d.isValid() ? names[d.dayOfWeek() - 1] : QString();
}
} // namespace

FrmHoliday::FrmHoliday(QWidget* parent) : KeptTableDialog(QStringLiteral("FrmHoliday"), parent)
{
    setWindowTitle(QStringLiteral("휴일 관리"));
    setMinimumSize(360, 320);
    resize(420, 520);

    CommonSpreadDesign(spList_, {.readOnly = false, .sortable = false});
    Sheet* sheet = spList_->sheet();
    sheet->setMaxCols(kColKey);
    sheet->setHeaderTexts({QStringLiteral("일자"), QStringLiteral("휴일명"), QStringLiteral("요일"), QString()});
    sheet->setColumnWidth(kColDate, 11);
    sheet->setColumnWidth(kColName, 24);
    sheet->setColumnWidth(kColWeekday, 5);
    sheet->setColumnHidden(kColKey, true);
    // The weekday is only ever written by showWeekday, so its column is locked against typing.
    LockSpreadColumn(spList_, kColWeekday);

    connect(spList_, &SheetView::cellEdited, this, &FrmHoliday::edited);
}

void FrmHoliday::addEntryRow()
{
    Sheet* sheet = spList_->sheet();
    // Grows the grid by one blank row at the end; the weekday lock is applied again after the row
    // count changes so the new row is covered too.
    sheet->setMaxRows(sheet->maxRows() + 1);
    LockSpreadColumn(spList_, kColWeekday);
}

void FrmHoliday::showWeekday(int row)
{
    spList_->sheet()->setText(kColWeekday, row, weekdayText(spList_->sheet()->text(kColDate, row)));
}

void FrmHoliday::reload()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Sheet* sheet = spList_->sheet();
    // A grid with one row or none held only the entry row, so 0 means there is no row to come back
    // to.
    const int remembered = sheet->maxRows() > 1 ? spList_->activeRow() : 0;
    sheet->setMaxRows(0);
    std::vector<Holiday> rows;
    // On a database error ShowQueryError handles it and rows stays empty, leaving only the entry
    // row that is added below.
    GuardDb([&] { rows = ListHolidays(MainDb()); }, ShowQueryError);
    sheet->setMaxRows(int(rows.size()));
    // Without a row to come back to, the list opens at this year.
    const QString thisYear = QDate::currentDate().toString(QStringLiteral("yyyy"));
    int firstOfYear = 0;
    for (int r = 0; r < int(rows.size()); ++r) {
        const Holiday& h = rows[size_t(r)];
        sheet->setText(kColDate, r + 1, h.date);
        sheet->setText(kColName, r + 1, h.name);
        sheet->setText(kColKey, r + 1, h.date);
        showWeekday(r + 1);
        // Only the first row whose date starts with this year's four digits is kept, so rows
        // listed in date order land on the year's first holiday.
        if (firstOfYear == 0 && h.date.startsWith(thisYear)) firstOfYear = r + 1;
    }
    if (!rows.empty()) {
        // A remembered row past the new end no longer exists; for example, remembered 5 with 3
        // rows falls back to the first holiday of this year, or row 1 when there is none.
        const bool back = remembered >= 1 && remembered <= int(rows.size());
        const int row = back ? remembered : std::max(firstOfYear, 1);
        spList_->setActiveCell(kColDate, row);
        if (!back) spList_->showCellAtTop(kColDate, row);
    } else if (isVisible()) {
        // The message is shown only for a visible window, so a load before the first show stays
        // silent.
        MyFloatMsg(QStringLiteral("검색된 결과가 없습니다."));
    }
    addEntryRow();
    QApplication::restoreOverrideCursor();
}

bool FrmHoliday::saveDate(int row)
{
    Sheet* sheet = spList_->sheet();
    const QString date = sheet->text(kColDate, row).trimmed();
    // An empty key marks the entry row or a row whose date was never saved.
    const QString key = sheet->text(kColKey, row);
    if (!IsHolidayDate(date)) {
        InfoMsg(QStringLiteral("일자를 YYYY-MM-DD 형식의 날짜로 입력하세요."));
        return false;
    }
    // When the date is unchanged (date equals key) the duplicate check is skipped, so a row never
    // clashes with itself.
    if (date != key && HolidayExists(MainDb(), date)) {
        InfoMsg(QStringLiteral("이미 등록된 휴일입니다.(") + date + QLatin1Char(')'));
        return false;
    }
    // An unsaved row is inserted with its name; when that row was the last one, a fresh entry row
    // is added so one blank row always remains.
    if (key.isEmpty()) {
        SaveHoliday(MainDb(), {date, sheet->text(kColName, row).trimmed()});
        if (row == sheet->maxRows()) addEntryRow();
    } else if (date != key && MoveHoliday(MainDb(), key, date) == 0) {
        return false;
    }
    // The trimmed date is written back and becomes the new key, so the next edit compares against
    // it.
    sheet->setText(kColDate, row, date);
    sheet->setText(kColKey, row, date);
    showWeekday(row);
    return true;
}

bool FrmHoliday::saveName(int row)
{
    Sheet* sheet = spList_->sheet();
    const QString key = sheet->text(kColKey, row);
    // A name typed before its date waits in the row until the date comes.
    if (key.isEmpty()) return true;
    // Counts as saved only when at least one row was renamed.
    return RenameHoliday(MainDb(), key, sheet->text(kColName, row).trimmed()) > 0;
}

void FrmHoliday::edited(int col, int row, const QString& previous)
{
    Sheet* sheet = spList_->sheet();
    if (col != kColDate && col != kColName) return;
    // Leaving a cell with its text unchanged writes nothing.
    if (sheet->text(col, row) == previous) return;
    const bool existing = !sheet->text(kColKey, row).isEmpty();
    // Only rows already saved ask for confirmation under the lock; a new row never does.
    if (existing && chkLock_->isChecked() && !ReallyEdit(spList_, previous, col, row, true)) return;
    bool saved = false;
    // If the store throws, ShowExecError reports it, saved stays false and the old text is
    // restored below.
    GuardDb([&] { saved = col == kColDate ? saveDate(row) : saveName(row); }, ShowExecError);
    if (!saved) {
        sheet->setText(col, row, previous);
        // The weekday is recomputed from the restored date.
        if (col == kColDate) showWeekday(row);
    }
    spList_->setFocus();
}

void FrmHoliday::deleteActive()
{
    const int row = spList_->activeRow();
    Sheet* sheet = spList_->sheet();
    // An active row outside the grid, or the blank entry row, gives an empty key and only the
    // message.
    const QString key = row >= 1 && row <= sheet->maxRows() ? sheet->text(kColKey, row) : QString();
    if (key.isEmpty()) {
        InfoMsg(QStringLiteral("먼저 그리드에서 삭제할 자료를 선택하세요."));
        return;
    }
    const bool deleted = DeleteKeptRow(
        spList_, row, kColWeekday, [] { return QString(); }, [&] { return DeleteHoliday(MainDb(), key); });
    // The grid row is removed only when DeleteKeptRow reports success.
    if (!deleted) return;
    DeleteSpreadRow(spList_, row, true, true);
    addEntryRow();
    spList_->setFocus();
}
