/*
 * Imports a customer's monthly order sheet. Each non-zero day cell of a product row becomes a
 * sale, a purchase, an order line, and balance and stock postings, all recorded under one import
 * run. validate must come first: it sets the parameters, the year and month, and the user's codes,
 * and it resets every counter. A check pass (loadCheckBasis, then pass(true) logging warnings) and
 * warnAboutSheet come next, then startRun, then pass(false), where writeCell writes each cell in
 * its own transaction, and finally endRun. One order header per run is shared by every cell
 * through orderNo_, with lines numbered by seq_. findUnmatched is a separate scan listing
 * suppliers and products the sheet names but that are not registered.
 */
#include "orders/order_import.h"

#include "core/prompter.h"
#include "core/text.h"
#include "db/codes.h"
#include "db/database.h"
#include "db/options.h"
#include "db/holiday_store.h"
#include "masters/price_level_store.h"
#include "rules/login_user.h"
#include "rules/lookups.h"
#include "rules/postings.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QTime>

const QString OrderImporter::kStartQuestion = QStringLiteral("엑셀자료 가져오기를 시작하시겠습니까?");
const QString OrderImporter::kWarningsQuestion =
    QStringLiteral("자료검사도중 문제가 발견되었습니다.") + QLatin1Char('\n') + QStringLiteral("그래도 가져오기를 하시겠습니까?");
const QString OrderImporter::kCheckFailedMessage = QStringLiteral("자료검사중 문제가 발생했습니다. 해결후 다시 처리하세요.");
const QString OrderImporter::kDoneMessage = QStringLiteral("작업이 완료되었습니다.");
const QString OrderImporter::kEndedEarlyMessage = QStringLiteral("가져오기가 중간에 중단되었습니다. 로그를 확인하세요.");
// The rule line written before and after the import's log block.
const QString OrderImporter::kDashLine = QString(36, QLatin1Char('-'));

namespace {
QString rowTag(int row)
{
    return QStringLiteral("Row:") + QString::number(row);
}

// A row field as the clerk typed it: a whole number, nothing else.
std::optional<int> wholeNumber(const QString& text)
{
    // At most nine digits, so toInt cannot overflow an int; signs, decimals and spaces inside are
    // refused.
    static const QRegularExpression digits(QStringLiteral("^\\d{1,9}$"));
    const QString t = text.trimmed();
    if (!digits.match(t).hasMatch()) return std::nullopt;
    return t.toInt();
}

QString timeOfDay()
{
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
}

// Two decimal digits of n (0..99) appended; dates and code prefixes are
// built from their numbers, not parsed back from text.
void appendTwoDigits(QString& s, int n)
{
    // Expects n in 0..99: 5 gives "05" and 26 gives "26".
    s += QLatin1Char(char('0' + n / 10));
    s += QLatin1Char(char('0' + n % 10));
}

QString slipInsert(const char* table)
{
    // sale and buy share one column list. The 17 placeholders are bound by writeCell in order:
    // code through tax, total, dealdate, charge, regucode (the user code), prnbigo (the customer
    // display text) and runno. The other columns are fixed.
    return QStringLiteral("INSERT INTO ") + QLatin1String(table)
           + QStringLiteral(" (code, ocode, ccode, scode, pcode, pname, pnorm, qnt, price, amount, tax, dc, total, "
                            "dealdate, charge, regucode, boxqnt, piceqnt, delcarcode, cartage, tcode, gcode, prnbigo, "
                            "runno) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, 0, 0, 0, 0, 1, 0, ?, ?)");
}

// A failure inside one cell's transaction, with the log line it calls for.
struct CellFailure {
    QString line;
};
} // namespace

struct OrderImporter::RowValues {
    QString supplier;
    QString product;
    QString productName;
    QString productSpec;
    QString orderName;   // column 4 as the cell holds it
    QString unit;
    QString remark;
    double salePrice = 0;
    double buyPrice = 0;
    int saleTaxType = 0;
    int buyTaxType = 0;
    // Comes from the product match and is passed on to the stock moves; -1 until a match sets it.
    int bmanage = -1;
};

OrderImporter::OrderImporter(Database& db, const OrderGrid& grid, OrderImportObserver& observer)
    : db_(db),
      grid_(grid),
      observer_(observer),
      supplierQuery_(QStringLiteral("SELECT code FROM customer WHERE compalias = ? AND ocode = ?")),
      matchQuery_(QStringLiteral("SELECT s.pcode, p.name, p.norm, p.bmanage FROM prodmatch AS s, product_m AS p "
                                 "WHERE s.pcode = p.code AND s.ccode = ? AND s.extpname = ? AND s.extpnorm = ? "
                                 "AND s.extunit = ?")),
      insertSale_(slipInsert("sale")),
      insertBuy_(slipInsert("buy")),
      insertOrderHead_(QStringLiteral("INSERT INTO ordbook_m (part, route, ordstate, ocode, ccode, orddate, deldate, "
                                      "ordtime, bigo, runno) VALUES (1, 0, 0, ?, ?, ?, ?, ?, ?, ?) RETURNING ordno")),
      insertOrderLine_(QStringLiteral("INSERT INTO ordbook_d (ordno, seq, pcode, pname, pnorm, unit, ordqnt, price, "
                                      "bigo, dealdate, parentseq, deltype, delqnt) "
                                      "VALUES (?, ?, '000000', ?, '', ?, ?, ?, ?, ?, ?, 1, ?)")),
      // Counted in the cell's own transaction, so the count stays exact
      // after a kill; a run undone meanwhile (by another computer) takes no
      // more cells.
      countCell_(QStringLiteral("UPDATE importrun SET cells = cells + 1 WHERE runno = ? AND undoneat = ''")),
      // A cell files one sale and one purchase under the same prefix.
      slipCodes_({QStringLiteral("sale"), QStringLiteral("buy")}, QStringLiteral("code"), 12)
{
}

// logged_ counts lines since checkPass reset it; run compares it to 1 to decide whether the check
// left any warning.
void OrderImporter::log(const QString& line)
{
    ++logged_;
    observer_.log(line);
}

bool OrderImporter::validate(const OrderImportParams& params)
{
    // invalidField_ names the field under test before each check, so a refusal leaves it pointing
    // at the field to correct; it is None only after every check passes.
    params_ = params;
    invalidField_ = ImportField::Customer;
    if (params.customer.trimmed().isEmpty()) {
        InfoMsg(QStringLiteral("거래처는 필수입니다."));
        return false;
    }
    invalidField_ = ImportField::Month;
    static const QRegularExpression monthForm(QStringLiteral("^\\d{4}-\\d{2}$"));
    // The pattern alone would accept "2026-13" or "2026-00"; the QDate check refuses those.
    if (!monthForm.match(params.month).hasMatch()
        || !QDate(params.month.left(4).toInt(), params.month.mid(5, 2).toInt(), 1).isValid()) {
        InfoMsg(QStringLiteral("거래월이 잘못입력되었습니다."));
        return false;
    }
    year_ = params.month.left(4).toInt();
    month_ = params.month.mid(5, 2).toInt();
    // Read leniently, "1.5" or "abc" became row 0 or 1 without a word: a
    // range the clerk did not mean is refused rather than guessed.
    invalidField_ = ImportField::StartRow;
    const std::optional<int> start = wholeNumber(params.startRow);
    if (!start || *start < 1) {
        InfoMsg(QStringLiteral("작업범위의 시작행이 잘못입력되었습니다. 1 이상의 정수를 입력하세요."));
        return false;
    }
    invalidField_ = ImportField::EndRow;
    // The end row may be left empty (the whole sheet) but must otherwise be a whole number; its
    // size is clamped later by lastRow.
    if (!params.endRow.trimmed().isEmpty() && !wholeNumber(params.endRow)) {
        InfoMsg(QStringLiteral("작업범위의 끝행이 잘못입력되었습니다. 비워두거나 0 이상의 정수를 입력하세요."));
        return false;
    }
    invalidField_ = ImportField::Customer;
    try {
        const RowSet customer = db_.select(QStringLiteral("SELECT charge FROM customer WHERE code = '")
                                           + SqlText(params.customer) + QLatin1Char('\''));
        if (customer.count() == 0) {
            InfoMsg(QStringLiteral("등록되지 않은 매출처입니다.(") + params.customer + QLatin1Char(')'));
            return false;
        }
        // A customer with no charge code gets "00".
        charge_ = customer.text(0).isEmpty() ? QStringLiteral("00") : customer.text(0);
        if (db_.scalar(QStringLiteral("SELECT COUNT(*) FROM storehouse WHERE code = ") + QString::number(params.warehouse))
                .toInt()
            == 0) {
            InfoMsg(QStringLiteral("등록되지 않은 창고입니다.(") + QString::number(params.warehouse) + QLatin1Char(')'));
            return false;
        }
    } catch (const DbError& e) {
        ShowQueryError(e);
        return false;
    }
    const LoginUserInfo& user = LoginUser();
    userCode_ = user.userCode;
    office_ = user.officeCode;
    bool numeric = false;
    const int n = userCode_.toInt(&numeric);
    // A numeric user code from 0 to 99 is zero-padded ("7" becomes "07"); any other code is padded
    // on the left with '0' and cut to two characters ("A" becomes "0A", "ABC" becomes "AB"). These
    // two characters end every slip code prefix.
    codeUser_ = (numeric && n >= 0 && n < 100) ? QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'))
                                                : userCode_.rightJustified(2, QLatin1Char('0')).left(2);
    // Everything a previous check or run left behind is reset, so one importer can check and then
    // run, or run again.
    orderNo_ = 0;
    runNo_ = 0;
    fingerprint_.clear();
    earlierRuns_ = 0;
    seq_ = 0;
    imported_ = 0;
    checkedRows_ = 0;
    checkedCells_ = 0;
    endedEarly_ = false;
    stopRequested_ = false;
    invalidField_ = ImportField::None;
    noticed_.clear();
    return true;
}

// The check pass both the check and the import begin with; false, the
// clerk told, when a row fails it.
bool OrderImporter::checkPass()
{
    // Set to 0 and then given exactly one line, so any further line means the check found
    // something to warn about.
    logged_ = 0;
    log(QStringLiteral("자료검사중..."));
    if (!loadCheckBasis()) return false;
    if (!pass(true)) {
        InfoMsg(kCheckFailedMessage);
        return false;
    }
    return true;
}

ImportOutcome OrderImporter::check(const OrderImportParams& params)
{
    if (!validate(params)) return ImportOutcome::Invalid;
    // Never writes: a check stops after the warnings and reports Checked.
    if (!checkPass()) return ImportOutcome::CheckFailed;
    if (!warnAboutSheet()) return ImportOutcome::CheckFailed;
    return ImportOutcome::Checked;
}

ImportOutcome OrderImporter::run(const OrderImportParams& params)
{
    if (!validate(params)) return ImportOutcome::Invalid;
    if (!AskYesNo(kStartQuestion, {}, false)) return ImportOutcome::Declined;
    if (!checkPass()) return ImportOutcome::CheckFailed;
    // A stop asked during the check skips the sheet warnings, and the next test ends the run.
    if (!stopRequested_ && !warnAboutSheet()) return ImportOutcome::CheckFailed;
    // earlierRuns_ was just counted by warnAboutSheet; with Refuse, an earlier import of this
    // sheet ends the run before the clerk is asked anything.
    if (earlierRuns_ > 0 && params_.repeats == OrderImportParams::Repeats::Refuse) {
        log(QStringLiteral("작업중단!"));
        return ImportOutcome::Repeated;
    }
    // A stop during the check ends the run before anything is written.
    if (stopRequested_ || (logged_ > 1 && !AskYesNo(kWarningsQuestion, {}, false))) {
        log(QStringLiteral("작업중단!"));
        return ImportOutcome::Stopped;
    }
    bool repeated = false;
    if (!startRun(&repeated)) return repeated ? ImportOutcome::Repeated : ImportOutcome::Ended;
    log(kDashLine);
    log(QStringLiteral("가져오기작업 시작 ") + timeOfDay());
    log(kDashLine);
    log(QString());
    // Returns false only when a row fails readRow or holds a bad date or quantity. A failed write
    // or a stop instead returns true with endedEarly_ set.
    const bool ok = pass(false);
    // A failing row, or an early end without a stop (a cell that failed to write), is FailedCell;
    // an early end after a stop is Stopped; otherwise Completed.
    endRun(!ok || (endedEarly_ && !stopRequested_) ? RunEnd::FailedCell
           : endedEarly_                           ? RunEnd::Stopped
                                                   : RunEnd::Completed);
    log(QString());
    log(kDashLine);
    log(QStringLiteral("가져오기작업 종료 ") + timeOfDay());
    log(kDashLine);
    const bool completed = ok && !endedEarly_;
    InfoMsg(completed ? kDoneMessage : kEndedEarlyMessage);
    return completed ? ImportOutcome::Completed : ImportOutcome::Ended;
}

bool OrderImporter::warnAboutSheet()
{
    // Taken over the chosen rows only, so importing a different range of the same sheet counts as
    // a different sheet.
    fingerprint_ = SheetFingerprint(grid_, firstRow(), lastRow());
    try {
        const QList<ImportRun> earlier = EarlierImports(db_, params_.customer, params_.month, fingerprint_);
        // Each earlier import logs one line, which also makes run ask the warnings question.
        earlierRuns_ = int(earlier.size());
        for (const ImportRun& r : earlier)
            log(QStringLiteral("이미 가져온 시트입니다.(가져오기번호 ") + QString::number(r.runNo) + QStringLiteral(": ")
                + r.startedAt + QStringLiteral(", ") + (r.userName.isEmpty() ? r.userCode : r.userName)
                + QStringLiteral(", ") + QString::number(r.cells) + QStringLiteral("건)"));
    } catch (const DbError& e) {
        ShowQueryError(e);
        return false;
    }
    const std::optional<NamedMonth> named = MonthNamedBy(params_.sheetName);
    // A name with no year ("12월") is compared by month only: against a selected 2026-11 it is
    // logged, while "2026-12" against 2026-12 is not.
    if (named && (named->month != month_ || (named->year != 0 && named->year != year_)))
        log(QStringLiteral("시트명의 거래월(") + named->text() + QStringLiteral(")이 선택한 거래월(") + params_.month
            + QStringLiteral(")과 다릅니다.(시트명: ") + params_.sheetName + QLatin1Char(')'));
    return true;
}

bool OrderImporter::startRun(bool* repeated)
{
    ImportRun run;
    run.office = office_;
    run.customer = params_.customer;
    run.month = params_.month;
    run.grade = params_.goodGrade ? QStringLiteral("우수") : QStringLiteral("일반");
    run.warehouse = params_.warehouse;
    run.sheetName = params_.sheetName;
    run.fileName = params_.fileName;
    run.fingerprint = fingerprint_;
    run.userCode = userCode_;
    run.setProductMode = Opt().setProductMode;
    try {
        // With Allow, the count is not checked again; otherwise the number seen at the check is
        // passed, so an import of the same sheet committed elsewhere since then makes
        // StartImportRun refuse and return 0.
        runNo_ = StartImportRun(db_, run, params_.repeats == OrderImportParams::Repeats::Allow ? -1 : earlierRuns_);
        if (runNo_ == 0) {
            *repeated = true;
            log(QStringLiteral("같은 시트를 방금 다른 곳에서 가져왔습니다."));
            log(QStringLiteral("작업중단!"));
            return false;
        }
    } catch (const DbError& e) {
        ShowExecError(e);
        log(QStringLiteral("가져오기 내역을 기록할 수 없어 작업을 중단합니다."));
        return false;
    }
    return true;
}

void OrderImporter::endRun(RunEnd end)
{
    try {
        EndImportRun(db_, runNo_, end);
    } catch (const DbError&) {
        // Whatever kept this from being written (a lock held past the wait,
        // the server gone) has just failed a cell and been shown. The slips
        // carry the run all the same; the list shows it as not finished.
        log(QStringLiteral("가져오기 내역의 종료를 기록하지 못했습니다."));
    }
}

// The day columns run from FirstDay up to the last header that reads as a non-zero number,
// stopping at the first empty or non-numeric header. With no such header it returns FirstDay - 1,
// so no day column is read.
int OrderImporter::dayBlockEnd() const
{
    int last = order_sheet::FirstDay - 1;
    for (int c = order_sheet::FirstDay; c <= grid_.columnCount(); ++c) {
        if (SheetNumber(grid_.header(c)) == 0) break;
        last = c;
    }
    return last;
}

QString OrderImporter::lengthChecked(int row, const QString& value, int limit, const QString& label)
{
    // The limit is in bytes (ByteLen), not characters; a longer value is logged with its row and
    // cut to the limit, then trimmed.
    if (ByteLen(value) <= limit) return value;
    log(rowTag(row) + QLatin1Char(' ') + label + QStringLiteral(" 길이가 너무 깁니다.(최대 ") + QString::number(limit)
        + QStringLiteral("자) 길이만큼 자동으로 짤립니다.") + QStringLiteral(" -> ") + value);
    return LeftBytes(value, limit, true).trimmed();
}

// Every customer of this office with the alias is returned; readRow needs exactly one.
QStringList OrderImporter::suppliersOf(const QString& alias)
{
    Statement& sup = db_.prepared(supplierQuery_);
    db_.run(sup, {BoundText(alias), office_});
    QStringList suppliers;
    while (sup.next()) suppliers << sup.value(0).toString();
    sup.finish();
    return suppliers;
}

// The distinct products the row's name, specification and unit are mapped
// to; the first one's values go into `v` when given.
QStringList OrderImporter::productsOf(int row, RowValues* v)
{
    Statement& match = db_.prepared(matchQuery_);
    // The three keys are bound as the cells hold them, untrimmed, so they must equal the stored
    // match keys exactly.
    db_.run(match, {BoundText(params_.customer), BoundText(grid_.cell(order_sheet::ProductName, row)),
                    BoundText(grid_.cell(order_sheet::Specification, row)), BoundText(grid_.cell(order_sheet::Unit, row))});
    QStringList products;
    while (match.next()) {
        const QString code = match.value(0).toString();
        if (products.isEmpty() && v) {
            v->product = code;
            v->productName = NullToEmpty(match.value(1));
            v->productSpec = NullToEmpty(match.value(2));
            v->bmanage = match.value(3).toInt();
        }
        // Several match rows naming the same product count as one product, whatever the case of
        // their codes.
        if (!products.contains(code, Qt::CaseInsensitive)) products << code;
    }
    match.finish();
    return products;
}

bool OrderImporter::readRow(int row, RowValues& v)
{
    // Cleared at each row, so no value from the previous row can reach this one.
    v = RowValues{};
    const QString alias = grid_.cell(order_sheet::SupplierAlias, row).trimmed();
    v.orderName = grid_.cell(order_sheet::ProductName, row);
    try {
        const QStringList suppliers = suppliersOf(alias);
        if (suppliers.isEmpty()) {
            log(rowTag(row) + QStringLiteral(" 등록되지 않은 매입처입니다.(") + alias + QLatin1Char(')'));
            return false;
        }
        if (suppliers.size() > 1) {
            log(rowTag(row) + QStringLiteral(" 매입처 약칭이 중복됩니다.(") + alias + QLatin1Char(')'));
            return false;
        }
        v.supplier = suppliers.first();

        const QStringList products = productsOf(row, &v);
        if (products.isEmpty()) {
            log(rowTag(row) + QStringLiteral(" 등록되지 않은 상품(") + grid_.cell(order_sheet::ProductName, row) + QLatin1Char(')'));
            return false;
        }
        if (products.size() > 1) {
            log(rowTag(row) + QStringLiteral(" 상품매치가 중복됩니다.(") + grid_.cell(order_sheet::ProductName, row) + QLatin1Char(')'));
            return false;
        }
        // The checks run in a fixed order and the row stops at the first failure, so each failing
        // row logs a single line.
        v.unit = lengthChecked(row, grid_.cell(order_sheet::Unit, row).trimmed(), 10, QStringLiteral("단위"));
        v.salePrice = SheetNumber(grid_.cell(order_sheet::UnitPrice, row));
        if (!SaneSheetNumber(v.salePrice)) {
            log(rowTag(row) + QStringLiteral(" Col:7 단가가 허용 범위를 벗어났습니다.(") + grid_.cell(order_sheet::UnitPrice, row).trimmed()
                + QLatin1Char(')'));
            return false;
        }
        // The purchase price comes from the product's registered buy price for this office, not
        // from the sheet.
        v.buyPrice = GetProdPrices(db_, v.product, office_).buy;
        v.remark = lengthChecked(row, grid_.cell(order_sheet::Specification, row).trimmed(), 100, QStringLiteral("비고"));
        v.saleTaxType = GetVATType(db_, params_.customer, v.product);
        v.buyTaxType = GetVATType(db_, v.supplier, v.product);
    } catch (const DbError& e) {
        // Any database error while reading the row is shown, and the row fails like a bad value
        // would.
        ShowErrorBox(e.number, e.description, QStringLiteral("ImportExl_Sale"), QStringLiteral("FrmTool_BatchSale2"),
                     ErrorPlace::Form);
        return false;
    }
    return true;
}

bool OrderImporter::pass(bool checkOnly)
{
    const int rows = grid_.rowCount();
    observer_.progress(0, rows);
    const int lastDay = dayBlockEnd();
    int done = 0;
    RowValues v;
    for (int row = firstRow(), end = lastRow(); row <= end; ++row) {
        // A stop during the check ends the scan with success; run then sees stopRequested_ and
        // ends without writing.
        if (checkOnly && stopRequested_) return true;
        if (!readRow(row, v)) return false;
        bool ordered = false;
        for (int col = order_sheet::FirstDay; col <= lastDay; ++col) {
            const double qty = SheetNumber(grid_.cell(col, row));
            // Empty and zero cells are not orders and are passed over.
            if (qty == 0) continue;
            const double day = SheetNumber(grid_.header(col).trimmed());
            // A header outside 1..31 ends this row's day columns, not just this column.
            if (day < 1 || day > 31) break;
            const int dayOfMonth = qRound(day);
            QString date = params_.month + QLatin1Char('-');
            // The date is built before it is checked so that the log can show it, e.g. day 30 of
            // 2026-02 is logged as "2026-02-30".
            appendTwoDigits(date, dayOfMonth);
            if (!QDate(year_, month_, dayOfMonth).isValid()) {
                log(rowTag(row) + QStringLiteral(" Col:") + QString::number(col) + QStringLiteral(" 일자형식이 잘못되었습니다.(")
                    + date + QLatin1Char(')'));
                return false;
            }
            if (!SaneSheetNumber(qty)) {
                log(rowTag(row) + QStringLiteral(" Col:") + QString::number(col)
                    + QStringLiteral(" 수량이 허용 범위를 벗어났습니다.(") + grid_.cell(col, row).trimmed() + QLatin1Char(')'));
                return false;
            }
            if (checkOnly) {
                ++checkedCells_;
                ordered = true;
                warnAboutCell(row, col, v, dayOfMonth, date, qty);
                continue;
            }
            // A cell that fails to write marks the run as ended early and returns true. Cells
            // written before it stay, each committed on its own.
            if (!writeCell(row, v, dayOfMonth, date, qty)) {
                endedEarly_ = true;
                return true;
            }
            ++imported_;
            observer_.cellImported(col, row);
            // The stop is checked only after a cell is written, so the cell in progress is always
            // kept.
            if (stopRequested_) {
                log(rowTag(row) + QStringLiteral(" Col:") + QString::number(col)
                    + QStringLiteral(" 가져오기를 중지하였습니다."));
                endedEarly_ = true;
                return true;
            }
        }
        // A price matters only where something is ordered at it.
        if (checkOnly && ordered) warnAboutPrice(row, v);
        if (checkOnly) ++checkedRows_;
        observer_.progress(++done, rows);
    }
    if (!checkOnly) log(QString::number(imported_) + QStringLiteral("건의 자료를 가져오기 하였습니다."));
    return true;
}

// The last three months the kitchen was imported for before this one, and
// what it ordered of each product then: the median of its non-zero cells.
// A kitchen never imported before has nothing to compare with and is
// warned of nothing of this kind.
bool OrderImporter::loadCheckBasis()
{
    // Every cache is emptied first, so a second check on the same importer reads fresh values.
    holidays_.clear();
    usualQuantity_.clear();
    returned_.clear();
    chargedPrice_.clear();
    hasHistory_ = false;
    const AppOptions& o = Opt();
    try {
        if (o.warnHolidayOrders) holidays_ = HolidaysOfMonth(db_, params_.month);
        if (o.warnPriceChanges) chargedPrice_ = price_level_store::ChargedSalePrices(db_, params_.customer, office_);
        // With quantity warnings off, hasHistory_ stays false and warnAboutCell skips the quantity
        // checks.
        if (!o.warnUnusualQuantities) return true;
        Statement& months = db_.prepared(QStringLiteral("SELECT DISTINCT yyyymm FROM importrun WHERE ccode = ? AND "
                                                        "undoneat = '' AND cells > 0 AND yyyymm < ? ORDER BY yyyymm DESC"));
        // The month is compared as text without its dash: "2026-12" becomes "202612".
        db_.run(months, {BoundText(params_.customer), QString(params_.month).remove(QLatin1Char('-'))});
        QStringList recent;
        while (months.next() && recent.size() < 3) recent << months.value(0).toString();
        months.finish();
        hasHistory_ = !recent.isEmpty();
        if (!hasHistory_) return true;
        // The deal dates bound the kitchen's slips to those months, so that
        // years of history are not read to find them.
        const QString from = recent.last().left(4) + QLatin1Char('-') + recent.last().mid(4, 2) + QStringLiteral("-01");
        // Compared as text, so "-31" bounds every month, even one with fewer days; with the months
        // above, from is "2026-08-01" and to is "2026-11-31".
        const QString to = recent.first().left(4) + QLatin1Char('-') + recent.first().mid(4, 2) + QStringLiteral("-31");
        while (recent.size() < 3) recent << recent.last();
        Statement& cells = db_.prepared(QStringLiteral(
            "SELECT s.pcode, s.qnt FROM sale AS s WHERE s.ccode = ? AND s.dealdate >= ? AND s.dealdate <= ? "
            "AND s.qnt <> 0 AND s.runno IN "
            "(SELECT runno FROM importrun WHERE ccode = ? AND undoneat = '' AND yyyymm IN (?, ?, ?))"));
        db_.run(cells, {BoundText(params_.customer), from, to, BoundText(params_.customer), recent.at(0), recent.at(1),
                        recent.at(2)});
        QHash<QString, std::vector<double>> quantities;
        while (cells.next()) quantities[cells.value(0).toString().toUpper()].push_back(cells.value(1).toDouble());
        cells.finish();
        for (auto it = quantities.begin(); it != quantities.end(); ++it) {
            std::vector<double>& q = it.value();
            const size_t mid = q.size() / 2;
            const auto middle = q.begin() + std::ptrdiff_t(mid);
            std::nth_element(q.begin(), middle, q.end());
            double median = *middle;
            // For an even count, nth_element leaves the upper middle value at `middle` and only
            // values not above it before it, whose largest is the lower middle. {2, 8, 4, 6} gives
            // 6 and 4, so the median is 5.
            if (q.size() % 2 == 0) median = (median + *std::max_element(q.begin(), middle)) / 2;
            usualQuantity_.insert(it.key(), median);
        }
    } catch (const DbError& e) {
        ShowQueryError(e);
        return false;
    }
    return true;
}

bool OrderImporter::everReturned(const QString& product)
{
    const QString key = product.toUpper();
    auto it = returned_.constFind(key);
    // Both answers are cached, so each product is queried at most once per check.
    if (it != returned_.constEnd()) return *it;
    const bool returned = db_.scalarPrepared(QStringLiteral("SELECT COUNT(*) FROM sale WHERE ccode = ? AND pcode = ? AND qnt < 0"),
                                             {BoundText(params_.customer), BoundText(product)})
                              .toInt()
                          > 0;
    returned_.insert(key, returned);
    return returned;
}

void OrderImporter::warnAboutCell(int row, int col, const RowValues& v, int day, const QString& date, double qty)
{
    const QString where = rowTag(row) + QStringLiteral(" Col:") + QString::number(col);
    if (Opt().warnHolidayOrders) {
        const auto holiday = holidays_.constFind(day);
        if (holiday != holidays_.constEnd())
            log(where + QStringLiteral(" 휴일에 주문이 있습니다.(") + date + QLatin1Char(' ') + *holiday + QLatin1Char(')'));
        else if (QDate(year_, month_, day).dayOfWeek() == Qt::Sunday)
            log(where + QStringLiteral(" 휴일에 주문이 있습니다.(") + date + QStringLiteral(" 일요일)"));
    }
    if (!Opt().warnUnusualQuantities || !hasHistory_) return;
    const auto usual = usualQuantity_.constFind(v.product.toUpper());
    // A quantity is warned of only when it is more than five times the median and at least 10
    // above it. With a median of 4, 21 is warned of (over 20 and 17 above) but 12 is not; with a
    // median of 1, 8 is not, being only 7 above.
    if (usual != usualQuantity_.constEnd() && *usual > 0 && qty > 5 * *usual && qty - *usual >= 10)
        log(where + QStringLiteral(" 수량이 평소보다 많습니다.(") + PlainNumber(qty) + QStringLiteral(", 최근 3개월 중앙값 ")
            + PlainNumber(*usual) + QLatin1Char(')'));
    try {
        if (qty < 0 && !everReturned(v.product))
            log(where + QStringLiteral(" 반품한 적이 없는 상품의 음수 수량입니다.(") + PlainNumber(qty) + QLatin1Char(')'));
    } catch (const DbError& e) {
        // A failed lookup is shown but does not fail the check; the cell simply gets no return
        // warning.
        ShowQueryError(e);
    }
}

void OrderImporter::warnAboutPrice(int row, const RowValues& v)
{
    if (!Opt().warnPriceChanges) return;
    const auto now = chargedPrice_.constFind(v.product.toUpper());
    if (now == chargedPrice_.constEnd() || *now <= 0) return;
    // Within 10% is silent: against 1000, a sheet price of 1100 passes and 1101 is logged. The
    // 1e-9 keeps a price exactly 10% off from being logged because of rounding.
    if (std::abs(v.salePrice - *now) <= *now * 0.1 + 1e-9) return;
    log(rowTag(row) + QStringLiteral(" Col:7 단가가 지금 단가와 10% 넘게 다릅니다.(시트 ") + PlainNumber(v.salePrice)
        + QStringLiteral(", 지금 ") + PlainNumber(*now) + QLatin1Char(')'));
}

QString RowListText(const QList<int>& rows)
{
    QStringList out;
    for (int r : rows) out << QString::number(r);
    // Rows joined by commas with no spaces: {3, 5, 9} gives "3,5,9".
    return out.join(QLatin1Char(','));
}

int OrderImporter::firstRow() const
{
    // validate has refused anything below 1 that is not a whole number; the max keeps the row at
    // least 1.
    return std::max(LenientInt(params_.startRow), 1);
}

int OrderImporter::lastRow() const
{
    const int rows = grid_.rowCount();
    // An empty end row means the last grid row; a larger one is cut to it, and an end before the
    // start leaves the range empty.
    return params_.endRow.trimmed().isEmpty() ? rows : std::min(LenientInt(params_.endRow), rows);
}

std::optional<UnmatchedReport> OrderImporter::findUnmatched(const OrderImportParams& params)
{
    // validate also resets the importer's state, and its refusal is returned as nullopt.
    if (!validate(params)) return std::nullopt;
    UnmatchedReport report;
    QHash<QString, int> supplierAt;
    QHash<QString, int> productAt;
    try {
        for (int row = firstRow(), end = lastRow(); row <= end; ++row) {
            const QString alias = grid_.cell(order_sheet::SupplierAlias, row).trimmed();
            // The alias is trimmed here as in readRow, so one alias typed with or without spaces
            // is reported once.
            if (suppliersOf(alias).isEmpty()) {
                auto it = supplierAt.find(alias);
                if (it == supplierAt.end()) {
                    it = supplierAt.insert(alias, int(report.suppliers.size()));
                    report.suppliers.append({alias, {}});
                }
                report.suppliers[*it].rows << row;
            }
            if (productsOf(row, nullptr).isEmpty()) {
                // The keys compare as the cells hold them, as the import matches.
                const QString name = grid_.cell(order_sheet::ProductName, row);
                const QString spec = grid_.cell(order_sheet::Specification, row);
                const QString unit = grid_.cell(order_sheet::Unit, row);
                // QChar(0) between the keys keeps "ab"+"c" apart from "a"+"bc".
                const QString key = name + QChar(0) + spec + QChar(0) + unit;
                auto it = productAt.find(key);
                if (it == productAt.end()) {
                    it = productAt.insert(key, int(report.products.size()));
                    report.products.append({name, spec, unit, {}});
                }
                // Each entry keeps the place of its first appearance in the report, and its rows
                // are added in sheet order.
                report.products[*it].rows << row;
            }
            // Progress counts only the chosen range of rows.
            observer_.progress(row - firstRow() + 1, end - firstRow() + 1);
        }
    } catch (const DbError& e) {
        ShowErrorBox(e.number, e.description, QStringLiteral("ImportExl_Sale"), QStringLiteral("FrmTool_BatchSale2"),
                     ErrorPlace::Form);
        return std::nullopt;
    }
    return report;
}

// A sheet can raise the same notice for every cell of a product: it is
// logged once per product and kind, and its text made only that once.
QString OrderImporter::noticeKey(const QString& product, StockNotice::Kind kind)
{
    // The product is uppercased so case variants of one code share a key; the tab separates it
    // from the kind number.
    return product.toUpper() + QLatin1Char('\t') + QString::number(int(kind));
}

void OrderImporter::onNotice(const StockNotice& notice)
{
    const QString key = noticeKey(notice.product, notice.kind);
    if (noticed_.contains(key)) return;
    noticed_.insert(key);
    // Only the first line of the notice's text is logged.
    log(notice.text.section(QLatin1Char('\n'), 0, 0).trimmed());
}

bool OrderImporter::writeCell(int row, const RowValues& v, int day, const QString& date, double qty)
{
    // Saved so that a failed cell leaves the order number and line sequence as they were. If this
    // cell was to create the order header, the next cell then tries to create it again.
    const int orderNoBefore = orderNo_;
    const int seqBefore = seq_;
    QString prefix;
    prefix.reserve(8);
    appendTwoDigits(prefix, year_ % 100);
    appendTwoDigits(prefix, month_);
    appendTwoDigits(prefix, day);
    // Year, month and day as two digits each, then the user's two characters: 2026-12-05 for user
    // "07" gives "26120507".
    prefix += codeUser_;
    const QString slipLine = rowTag(row) + QStringLiteral(" 전표저장중 오류발생");
    const QString headLine = QStringLiteral("주문전표(마스트)저장중 오류발생");
    const QString orderLine = rowTag(row) + QStringLiteral(" 주문전표저장중 오류발생");

    // A cell is two exchanges with a server: what the codes depend on, then
    // everything it writes with its COMMIT. On SQLite the same statements
    // run one after another.
    StatementBatch opening(db_);
    StatementBatch writes(db_);
    int headIndex = -1;
    int lineIndex = -1;
    QString failureLine = slipLine;
    try {
        // Inside the handler: a transaction that cannot begin (the write
        // lock held past the wait, the server gone between two cells) fails
        // this cell like any other failure, never the whole program.
        Transaction tx(db_, opening);
        // The returned index is used after the batch runs to read how many rows the update
        // touched.
        const int counted = opening.add(countCell_, {runNo_});
        slipCodes_.queue(opening, prefix);
        // Only the first cell of a run inserts the order header; later cells put their lines under
        // orderNo_.
        if (orderNo_ == 0) {
            const QString first = params_.month + QStringLiteral("-01");
            headIndex = opening.add(insertOrderHead_,
                                    {office_, params_.customer, first, first,
                                     QDateTime::currentDateTime().toString(QStringLiteral("yyMMddHHmm")),
                                     params_.goodGrade ? QStringLiteral("우수") : QStringLiteral("일반"), runNo_});
        }
        try {
            opening.run();
        } catch (const DbError&) {
            // Only a failure of the header insert changes the line logged; any other failure here
            // keeps the slip line.
            if (headIndex >= 0 && opening.failedIndex() == headIndex) failureLine = headLine;
            throw;
        }
        // No row updated means the run was undone, or its row is gone, since this run began, and
        // this cell is not written.
        if (opening.rowsAffected(counted) != 1)
            throw CellFailure{QStringLiteral("가져오기 내역이 취소되어 가져오기를 중단합니다.")};
        const QStringList codes = slipCodes_.codes(opening);
        // Fewer than two codes means no free serial was left under this prefix.
        if (codes.size() < 2) throw CellFailure{rowTag(row) + QLatin1Char(' ') + kSerialOverflowMessage};
        if (headIndex >= 0) {
            orderNo_ = opening.value(headIndex, 0, 0).toInt();
            if (orderNo_ == 0) throw CellFailure{headLine};
        }

        StockMove moves[2];
        int postings[2];
        // The sale goes first, then the purchase. The sale uses the customer, the sheet price and
        // stock going out (-qty); the purchase uses the supplier, the buy price and stock coming
        // in (+qty).
        for (const bool sale : {true, false}) {
            const QString& counterpart = sale ? params_.customer : v.supplier;
            const double price = sale ? v.salePrice : v.buyPrice;
            const AmountVAT money = SplitAmountVAT(sale ? v.saleTaxType : v.buyTaxType, qty, price);
            const double total = money.total();
            writes.add(sale ? insertSale_ : insertBuy_,
                       {codes[sale ? 0 : 1], office_, counterpart, params_.warehouse, v.product, v.productName,
                        v.productSpec, qty, price, money.amount, money.tax, total, date, charge_, userCode_,
                        BoundText(params_.customerDisplay), runNo_});
            QueueCustBalance(writes, counterpart, total, sale ? BalanceSide::Sale : BalanceSide::Buy);
            StockMove& move = moves[sale ? 0 : 1];
            // The moves and posting indices are kept so that stock notices can be raised after the
            // commit.
            move = StockMove{v.product, sale ? -qty : qty, params_.warehouse, office_, v.bmanage};
            postings[sale ? 0 : 1] = QueueStock(writes, move);
        }
        ++seq_;
        // The line's parentseq is its own seq_ and its delivered quantity is the ordered one.
        lineIndex = writes.add(insertOrderLine_, {orderNo_, seq_, BoundText(v.orderName), BoundText(v.unit), qty,
                                                  v.salePrice, BoundText(v.remark), date, seq_, qty});
        tx.commitWith(writes);
        try {
            writes.run();
        } catch (const DbError&) {
            // Only the order line's own failure changes the logged line; a failed sale, purchase
            // or posting keeps the slip line.
            if (writes.failedIndex() == lineIndex) failureLine = orderLine;
            throw;
        }
        const StockNoticeSink sink = [this](const StockNotice& n) { onNotice(n); };
        const StockNoticeWanted wanted = [this](const QString& product, StockNotice::Kind kind) {
            // Skips building a notice already logged for this product and kind.
            return !noticed_.contains(noticeKey(product, kind));
        };
        // Reached only after the writes and the commit ran without an error, so notices follow
        // written cells only.
        for (int i = 0; i < 2; ++i) NoticeStock(writes, postings[i], moves[i], sink, wanted);
        return true;
    } catch (const CellFailure& f) {
        failureLine = f.line;
    } catch (const DbError& e) {
        // The database error is shown; the line logged below is whichever one the failing step
        // chose.
        ShowExecError(e);
    }
    orderNo_ = orderNoBefore;
    seq_ = seqBefore;
    log(failureLine);
    return false;
}
