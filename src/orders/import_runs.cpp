/*
 * Keeps one importrun row for each import of an order sheet, and undoes a run's effects.
 * StartImportRun writes the row and returns its number; the run's slips and order book rows carry
 * that number in runno. EndImportRun stamps the end time and state. ListImportRuns, FindImportRun
 * and EarlierImports read rows back through readRuns. UndoImportRun marks a run undone, reverses
 * the balance and stock postings of its sale and buy slips, and deletes its slips and order book
 * rows, all in one transaction.
 */
#include "orders/import_runs.h"

#include "core/text.h"
#include "db/codes.h"
#include "db/database.h"
#include "orders/order_grid.h"
#include "rules/login_user.h"
#include "rules/postings.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRegularExpression>

namespace {
// Timestamps are stored as local-time text; undoneat stays empty until a run is undone, and the
// queries test for that with = ''.
QString now()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// readRuns reads these columns by index, so their order here must match it. The left joins keep a
// run whose customer or user row is missing, with nulls in those names.
const char* const kRunColumns =
    "SELECT r.runno, r.ocode, r.ccode, c.compalias, r.yyyymm, r.grade, r.scode, r.sheetname, r.filename, "
    "r.fingerprint, r.ucode, u.name, r.startedat, r.endedat, r.cells, r.endstate, r.setmode, r.undoneat, "
    "r.undoneby FROM importrun AS r LEFT JOIN customer AS c ON c.code = r.ccode "
    "LEFT JOIN local_user AS u ON u.code = r.ucode";

QList<ImportRun> readRuns(Database& db, const QString& where, const QVariantList& values)
{
    Statement& q = db.prepared(QLatin1String(kRunColumns) + where + QStringLiteral(" ORDER BY r.runno"));
    db.run(q, values);
    QList<ImportRun> runs;
    while (q.next()) {
        ImportRun r;
        r.runNo = q.value(0).toInt();
        r.office = q.value(1).toInt();
        // NullToEmpty turns the null names of unmatched joins into empty texts.
        r.customer = NullToEmpty(q.value(2));
        r.customerName = NullToEmpty(q.value(3));
        const QString yyyymm = NullToEmpty(q.value(4));
        // The stored six digits yyyymm become yyyy-mm; yyyymm below turns the text back by
        // removing the dash.
        r.month = yyyymm.left(4) + QLatin1Char('-') + yyyymm.mid(4, 2);
        r.grade = NullToEmpty(q.value(5));
        r.warehouse = q.value(6).toInt();
        r.sheetName = NullToEmpty(q.value(7));
        r.fileName = NullToEmpty(q.value(8));
        r.fingerprint = NullToEmpty(q.value(9));
        r.userCode = NullToEmpty(q.value(10));
        r.userName = NullToEmpty(q.value(11));
        r.startedAt = NullToEmpty(q.value(12));
        r.endedAt = NullToEmpty(q.value(13));
        r.cells = q.value(14).toInt();
        const int end = q.value(15).toInt();
        // A stored end state outside the enum's range reads as Running.
        r.end = end >= 0 && end <= int(RunEnd::Stopped) ? RunEnd(end) : RunEnd::Running;
        r.setProductMode = q.value(16).toInt();
        r.undoneAt = NullToEmpty(q.value(17));
        r.undoneBy = NullToEmpty(q.value(18));
        runs << r;
    }
    q.finish();
    return runs;
}

QString yyyymm(const QString& month)
{
    return QString(month).remove(QLatin1Char('-'));
}

// Sums of one column of the run's slips, grouped by the key columns.
struct SlipSum {
    QVariantList key;
    double sum = 0;
};
// The first keyColumns columns of each result row form the key and the next column is the sum, so
// a query must select its keys first.
QList<SlipSum> slipSums(Database& db, const QString& sql, const QVariantList& values, int keyColumns)
{
    Statement& q = db.prepared(sql);
    db.run(q, values);
    QList<SlipSum> sums;
    while (q.next()) {
        SlipSum s;
        for (int i = 0; i < keyColumns; ++i) s.key << q.value(i);
        s.sum = q.value(keyColumns).toDouble();
        sums << s;
    }
    q.finish();
    return sums;
}

// Posts back what the run's slips of one table posted: the counterparts'
// balances and the stock, each by the opposite of its sum.
void reversePostings(Database& db, const ImportRun& run, bool sale)
{
    const QString table = sale ? QStringLiteral("sale") : QStringLiteral("buy");
    // Each counterpart's balance on the sale or buy side is lowered by the sum of its slips'
    // totals.
    for (const SlipSum& s : slipSums(db, QStringLiteral("SELECT ccode, SUM(total) FROM ") + table
                                             + QStringLiteral(" WHERE runno = ? GROUP BY ccode"),
                                     {run.runNo}, 1))
        AddCustBalance(db, s.key[0].toString(), -s.sum, sale ? BalanceSide::Sale : BalanceSide::Buy);
    // Stock is grouped by product, office and warehouse. MAX only carries the product's bmanage
    // through the grouping, and a product missing from product_m gives null, which reads as 0.
    for (const SlipSum& s : slipSums(db, QStringLiteral("SELECT s.pcode, s.ocode, s.scode, MAX(p.bmanage), SUM(s.qnt) FROM ")
                                             + table
                                             + QStringLiteral(" AS s LEFT JOIN product_m AS p ON p.code = s.pcode "
                                                              "WHERE s.runno = ? GROUP BY s.pcode, s.ocode, s.scode"),
                                     {run.runNo}, 4)) {
        // Under the set-product mode the run had, set products were not
        // stocked; whatever the mode is now, the same postings are undone.
        if (run.setProductMode == 1 && s.key[3].toInt() == 2) continue;
        StockMove move;
        move.product = s.key[0].toString();
        move.office = s.key[1].toInt();
        move.warehouse = s.key[2].toInt();
        // A sale took quantity out, so undoing it adds the sum back; a purchase's sum is taken out
        // again.
        move.change = sale ? s.sum : -s.sum;
        move.bmanage = 0;
        // Notices from AddStock are ignored.
        AddStock(db, move, [](const StockNotice&) {});
    }
}
} // namespace

QString RunStateText(const ImportRun& run)
{
    // An undone run reads as undone, whatever state it ended in.
    if (run.undone()) return QStringLiteral("취소됨");
    switch (run.end) {
    case RunEnd::Completed: return QStringLiteral("완료");
    case RunEnd::FailedCell: return QStringLiteral("오류로 중단");
    case RunEnd::Stopped: return QStringLiteral("중지");
    case RunEnd::Running: break;
    }
    // Reached for Running and for any value outside the cases.
    return QStringLiteral("끝나지 않음");
}

QString SheetFingerprint(const OrderGrid& grid, int firstRow, int lastRow)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    auto rowText = [&](int row) {
        QStringList cells;
        // Row 0 stands for the header row. Trailing empty cells are dropped, so adding empty
        // columns on the right does not change a row's text.
        for (int c = 1; c <= grid.columnCount(); ++c) cells << (row == 0 ? grid.header(c) : grid.cell(c, row));
        while (!cells.isEmpty() && cells.last().isEmpty()) cells.removeLast();
        // Unit and record separators: characters no cell text holds.
        return cells.join(QChar(0x1f));
    };
    // The header always comes first; data rows start no earlier than row 1, whatever firstRow is.
    QStringList rows = {rowText(0)};
    for (int r = std::max(firstRow, 1); r <= lastRow; ++r) rows << rowText(r);
    while (rows.size() > 1 && rows.last().isEmpty()) rows.removeLast();
    // Trailing empty rows were dropped above, so blank rows below the data do not change the hash;
    // the SHA-256 digest is returned as 64 hex characters.
    hash.addData(rows.join(QChar(0x1e)).toUtf8());
    return QString::fromLatin1(hash.result().toHex());
}

QString NamedMonth::text() const
{
    // The month is zero-padded to two digits for the yyyy-mm form; without a year it stands alone
    // with the month word, so 3 gives "3월".
    const QString mm = QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
    return year > 0 ? QString::number(year) + QLatin1Char('-') + mm : QString::number(month) + QStringLiteral("월");
}

std::optional<NamedMonth> MonthNamedBy(const QString& sheetName)
{
    // The patterns are tried in order: a year and month written with the year and month words,
    // then a four-digit year and a month joined by -, . or /, then a month word alone. The
    // lookbehind keeps a match from starting inside a longer number.
    static const QRegularExpression yearMonthWords(QStringLiteral("(?<!\\d)(\\d{4})\\s*년\\s*(\\d{1,2})\\s*월"));
    static const QRegularExpression yearMonth(QStringLiteral("(?<!\\d)(\\d{4})\\s*[-./]\\s*(\\d{1,2})(?!\\d)"));
    static const QRegularExpression monthWord(QStringLiteral("(?<!\\d)(\\d{1,2})\\s*월"));
    // A match whose month is not 1 to 12 falls through to the next pattern instead of ending the
    // search.
    for (const QRegularExpression* re : {&yearMonthWords, &yearMonth}) {
        const QRegularExpressionMatch m = re->match(sheetName);
        if (m.hasMatch() && m.captured(2).toInt() >= 1 && m.captured(2).toInt() <= 12)
            return NamedMonth{m.captured(1).toInt(), m.captured(2).toInt()};
    }
    const QRegularExpressionMatch m = monthWord.match(sheetName);
    if (m.hasMatch() && m.captured(1).toInt() >= 1 && m.captured(1).toInt() <= 12)
        return NamedMonth{0, m.captured(1).toInt()};
    return std::nullopt;
}

QList<ImportRun> ListImportRuns(Database& db, const QString& customer, const QString& month)
{
    // Run 0 is excluded, because the slips written before runs were kept carry it.
    QString where = QStringLiteral(" WHERE r.runno > 0");
    QVariantList values;
    if (!customer.isEmpty()) {
        where += QStringLiteral(" AND r.ccode = ?");
        values << BoundText(customer);
    }
    if (!month.isEmpty()) {
        where += QStringLiteral(" AND r.yyyymm = ?");
        // The filter month comes in as yyyy-mm and is compared in the stored yyyymm form.
        values << yyyymm(month);
    }
    return readRuns(db, where, values);
}

std::optional<ImportRun> FindImportRun(Database& db, int runNo)
{
    const QList<ImportRun> runs = readRuns(db, QStringLiteral(" WHERE r.runno = ?"), {runNo});
    if (runs.isEmpty()) return std::nullopt;
    return runs.first();
}

QList<ImportRun> EarlierImports(Database& db, const QString& customer, const QString& month, const QString& fingerprint)
{
    // Only runs that are not undone count as earlier imports of the same sheet.
    return readRuns(db,
                    QStringLiteral(" WHERE r.ccode = ? AND r.yyyymm = ? AND r.fingerprint = ? AND r.undoneat = ''"),
                    {BoundText(customer), yyyymm(month), fingerprint});
}

int StartImportRun(Database& db, const ImportRun& run, int earlierSeen)
{
    Transaction tx(db);
    // A negative earlierSeen skips the duplicate check altogether.
    if (earlierSeen >= 0) {
        // SQLite's write lock already orders the starts; on a server the
        // starts of one customer's month wait for each other here.
        LockCodeSeries(db, {QStringLiteral("importrun")}, run.customer + QLatin1Char(':') + yyyymm(run.month));
        // If more matching imports exist now than the caller saw when it asked, another import of
        // the same sheet got in between; 0 is returned and no row is written.
        if (EarlierImports(db, run.customer, run.month, run.fingerprint).size() > earlierSeen) return 0;
    }
    // The new row starts with no end time, zero cells, end state 0 and no undo mark; RETURNING
    // gives back the generated number.
    const int runNo =
        db.scalarPrepared(QStringLiteral("INSERT INTO importrun (ocode, ccode, yyyymm, grade, scode, sheetname, filename, "
                                         "fingerprint, ucode, startedat, endedat, cells, endstate, setmode, undoneat, "
                                         "undoneby) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', 0, 0, ?, '', '') "
                                         "RETURNING runno"),
                          {run.office, BoundText(run.customer), yyyymm(run.month), run.grade, run.warehouse,
                           BoundText(run.sheetName), BoundText(run.fileName), run.fingerprint, BoundText(run.userCode),
                           now(), run.setProductMode})
            .toInt();
    // Throwing here keeps 0 for its one meaning, a refused start.
    if (runNo <= 0) throw DbError(DbErr::Other, QStringLiteral("가져오기 내역을 기록할 수 없습니다."));
    tx.commit();
    return runNo;
}

void EndImportRun(Database& db, int runNo, RunEnd end)
{
    // Runs outside any transaction of its own; the row's other fields stay as StartImportRun wrote
    // them.
    db.execPrepared(QStringLiteral("UPDATE importrun SET endedat = ?, endstate = ? WHERE runno = ?"),
                    {now(), int(end), runNo});
}

QString UndoQuestionText(const ImportRun& run)
{
    return QStringLiteral("가져오기 ") + QString::number(run.runNo) + QStringLiteral("번(") + run.customer + QLatin1Char(' ')
           + run.month + QStringLiteral(", ") + QString::number(run.cells) + QStringLiteral("건)을 취소하시겠습니까?");
}

UndoOutcome UndoImportRun(Database& db, int runNo, const LoginUserInfo& user)
{
    UndoOutcome out;
    const QString number = QString::number(runNo);
    // Every write below happens in this one transaction, which is committed only after the log
    // line; the early returns leave without committing.
    Transaction tx(db);
    // Slips written before runs were kept carry 0: never a run of their own.
    const std::optional<ImportRun> run = runNo > 0 ? FindImportRun(db, runNo) : std::nullopt;
    if (!run) {
        out.result = UndoResult::NoSuchRun;
        out.message = QStringLiteral("가져오기 내역이 없습니다.(번호 ") + number + QLatin1Char(')');
        return out;
    }
    // Admin codes may undo any run; other users may undo only their own, with user codes compared
    // case-insensitively.
    if (!IsAdminCode(user.userCode) && run->userCode.compare(user.userCode, Qt::CaseInsensitive) != 0) {
        out.result = UndoResult::NotPermitted;
        out.message = QStringLiteral("다른 사용자의 가져오기는 관리자나 가져온 사용자만 취소할 수 있습니다.(번호 ") + number
                      + QStringLiteral(", 가져온 사용자 ") + run->userCode + QLatin1Char(')');
        return out;
    }
    // The mark goes first and only where none is: of two undos at once, the
    // second finds the row taken and reverses nothing.
    if (run->undone()
        || db.execPrepared(QStringLiteral("UPDATE importrun SET undoneat = ?, undoneby = ? WHERE runno = ? AND undoneat = ''"),
                           {now(), BoundText(user.userCode), runNo})
               != 1) {
        out.result = UndoResult::AlreadyUndone;
        out.message = QStringLiteral("이미 취소된 가져오기입니다.(번호 ") + number + QLatin1Char(')');
        return out;
    }
    // Postings are reversed while the slips still exist, because the sums are read from them.
    reversePostings(db, *run, true);
    reversePostings(db, *run, false);
    // The stock keys are collected before the slips are deleted. The constant 0 fills the sum
    // column that slipSums expects, and UNION drops duplicate keys.
    const QList<SlipSum> stockRows = slipSums(db, QStringLiteral("SELECT pcode, ocode, scode, 0 FROM sale WHERE runno = ? "
                                                                 "UNION SELECT pcode, ocode, scode, 0 FROM buy WHERE runno = ?"),
                                              {runNo, runNo}, 3);
    // Detail lines are deleted before their masters, because the masters' runno is what finds
    // them.
    out.orderLines = db.execPrepared(
        QStringLiteral("DELETE FROM ordbook_d WHERE ordno IN (SELECT ordno FROM ordbook_m WHERE runno = ?)"), {runNo});
    db.execPrepared(QStringLiteral("DELETE FROM ordbook_m WHERE runno = ?"), {runNo});
    // The counts of deleted rows go into the outcome and into the log summary.
    out.sales = db.execPrepared(QStringLiteral("DELETE FROM sale WHERE runno = ?"), {runNo});
    out.purchases = db.execPrepared(QStringLiteral("DELETE FROM buy WHERE runno = ?"), {runNo});
    // A product without its stock rows (which every product normally has
    // from its editor) got one from the run's first posting. Had the run
    // never happened, the row would not be there unless another slip had
    // posted to it since.
    for (const SlipSum& s : stockRows)
        db.execPrepared(QStringLiteral("DELETE FROM invn_real WHERE pcode = ? AND ocode = ? AND scode = ? AND qnt = 0 "
                                       "AND NOT EXISTS (SELECT 1 FROM invn_base AS b WHERE b.pcode = invn_real.pcode "
                                       "AND b.ocode = invn_real.ocode AND b.scode = invn_real.scode) "
                                       "AND NOT EXISTS (SELECT 1 FROM sale AS s WHERE s.pcode = invn_real.pcode "
                                       "AND s.ocode = invn_real.ocode AND s.scode = invn_real.scode) "
                                       "AND NOT EXISTS (SELECT 1 FROM buy AS s WHERE s.pcode = invn_real.pcode "
                                       "AND s.ocode = invn_real.ocode AND s.scode = invn_real.scode)"),
                        {s.key[0], s.key[1], s.key[2]});
    const QString summary = QStringLiteral("번호 ") + number + QStringLiteral(", ") + run->customer + QLatin1Char(' ')
                            + run->month + QStringLiteral(", 매출 ") + QString::number(out.sales)
                            + QStringLiteral("건, 매입 ") + QString::number(out.purchases) + QStringLiteral("건, 주문 ")
                            + QString::number(out.orderLines) + QStringLiteral("건");
    // The user log gets the same summary as the message.
    WriteUserLog(db, user.userCode, QStringLiteral("◈가져오기취소(") + summary + QLatin1Char(')'));
    tx.commit();
    out.result = UndoResult::Undone;
    out.message = QStringLiteral("가져오기를 취소하였습니다.(") + summary + QLatin1Char(')');
    return out;
}
