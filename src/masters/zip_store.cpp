/*
 * Brings zip codes in and looks them up. ReadZipText turns a delimited text file into validated
 * ZipRow values: it settles one encoding by vote, then refuses the whole file at the first bad
 * line. ImportZipRows puts those rows in place of every stored row, either in the PostgreSQL
 * server's Post table or in a separate SQLite file. ZipSearch opens the same source, and calls run
 * in this order: open, then search or start, then row or pick. The picked zip code and address are
 * kept until the next successful pick or clearPick.
 */
#include "masters/zip_store.h"

#include "core/paths.h"
#include "core/prompter.h"
#include "core/settings.h"
#include "core/text.h"
#include "db/schema.h"
#include "db/sqlite_functions.h"
#include "grid/search_condition.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>

namespace {
const QString kConfig = QStringLiteral("Config");
const QString kQuickSearchKey = QStringLiteral("빠른검색");
// Five fields per row: required of every file line and of a search result before row() reads it.
constexpr int kColumns = 5;

bool isZipCode(const QString& text)
{
    // Accepts "12345", "123456" and "123-456"; "1234-56" or "123 456" fail.
    static const QRegularExpression zip(QStringLiteral("^(\\d{5}|\\d{6}|\\d{3}-\\d{3})$"));
    return zip.match(text).hasMatch();
}

bool hasDigit(const QString& text)
{
    // Used only to recognise a heading: a first line whose first field has no digit at all.
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

bool isUtf8(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8.decode(bytes);
    // Only the error flag matters; the decoded text is thrown away.
    return !utf8.hasError();
}

bool isAscii(const QByteArray& bytes)
{
    // An ASCII-only line reads the same in both encodings, so it casts no vote and is never
    // refused for encoding.
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The first control character of a line (a tab separates fields and is
// none), NUL included.
std::optional<char16_t> controlCharacter(const QString& line)
{
    for (QChar c : line) {
        const char16_t u = c.unicode();
        // Catches C0 controls except tab, DEL and the C1 range 0x80 to 0x9F. A trailing CR is
        // removed before this runs, so CRLF files pass.
        if ((u < 0x20 && u != u'\t') || (u >= 0x7F && u <= 0x9F)) return u;
    }
    return std::nullopt;
}

QChar detectDelimiter(const QString& line)
{
    // Tab wins over "|", which wins over comma: "12345|Jung,Seoul" splits at "|".
    if (line.contains(u'\t')) return u'\t';
    if (line.contains(u'|')) return u'|';
    return u',';
}

// Splits one line at the delimiter; a field in double quotes may hold the
// delimiter, and "" inside it is one quote. False for an unclosed quote.
bool splitFields(const QString& line, QChar delimiter, QStringList* fields)
{
    fields->clear();
    QString field;
    bool quoted = false;
    bool wasQuoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < line.size() && line[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == u'"' && field.trimmed().isEmpty() && !wasQuoted) {
            field.clear();
            quoted = wasQuoted = true;
        } else if (c == delimiter) {
            *fields << field.trimmed();
            field.clear();
            wasQuoted = false;
        } else {
            field += c;
        }
    }
    *fields << field.trimmed();
    // On an unclosed quote the fields so far are still filled in, but the caller refuses the line.
    return !quoted;
}

ZipFileRead refuse(int line, const QString& message)
{
    ZipFileRead read;
    read.badLine = line;
    read.message = line > 0 ? QStringLiteral("%1번째 줄: %2").arg(line).arg(message) : message;
    return read;
}

void removeSqliteFile(const QString& file)
{
    // The SQLite WAL side files go with the main file, so no stale journal is left beside a later
    // file of that name.
    for (const QString& f : {file, file + QStringLiteral("-wal"), file + QStringLiteral("-shm")}) QFile::remove(f);
}

const QString kInsertZip = QStringLiteral("INSERT INTO Post (ZIPCODE, SIDO, GUGUN, DONG, BUNJI) VALUES (?, ?, ?, ?, ?)");
} // namespace

QString ZipSourceText(const DbLocation& main)
{
    if (main.isPostgres()) return main.display() + QStringLiteral(" (Post)");
    return ZipDbPath();
}

// ---- Loading ---------------------------------------------------------------

// A text file as written by a spreadsheet or an older program, in one
// encoding: UTF-8, or code page 949. The file's encoding is the one most of
// its lines with other than ASCII letters are in; a line that does not read
// in it (a line of the other one among them, bytes of neither) is refused
// with its number, never turned into other letters.
ZipFileRead ReadZipText(QByteArray bytes)
{
    // A UTF-8 byte order mark is dropped so it neither votes nor ends up in the first zip code.
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    // Splitting at LF alone keeps line numbers equal to a text editor's; a CR is trimmed per line
    // below.
    const QList<QByteArray> rawLines = bytes.split('\n');
    int utf8Lines = 0;
    int otherLines = 0;
    for (const QByteArray& raw : rawLines)
        if (!isAscii(raw)) ++(isUtf8(raw) ? utf8Lines : otherLines);
    // A tie, including a file with no non-ASCII line, counts as UTF-8. Example: three UTF-8 lines
    // and one other gives UTF-8, and that one line is refused.
    const bool utf8File = utf8Lines >= otherLines;
    QStringList lines;
    for (int i = 0; i < rawLines.size(); ++i) {
        const QByteArray& raw = rawLines[i];
        std::optional<QString> text;
        if (isAscii(raw) || (utf8File && isUtf8(raw))) text = QString::fromUtf8(raw);
        else if (!utf8File && !isUtf8(raw)) text = StrictFromCp949(raw);
        if (!text)
            return refuse(i + 1, utf8File ? QStringLiteral("UTF-8로 읽을 수 없는 글자가 있습니다. 파일 전체가 UTF-8이어야 합니다.")
                                          : QStringLiteral("CP949로 읽을 수 없는 글자가 있습니다. 파일 전체가 CP949이어야 합니다."));
        QString line = *text;
        if (line.endsWith(u'\r')) line.chop(1);
        if (const std::optional<char16_t> c = controlCharacter(line))
            return refuse(i + 1, QStringLiteral("제어 문자(0x%1)가 있습니다.")
                                     .arg(QString::number(int(*c), 16).toUpper().rightJustified(2, QLatin1Char('0'))));
        lines << line;
    }
    ZipFileRead read;
    QChar delimiter;
    bool first = true;
    QStringList fields;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        // Blank lines are skipped but still counted, so later line numbers stay those of the file.
        if (line.trimmed().isEmpty()) continue;
        const int lineNo = i + 1;
        if (first) delimiter = detectDelimiter(line);
        if (!splitFields(line, delimiter, &fields)) return refuse(lineNo, QStringLiteral("따옴표가 닫히지 않았습니다."));
        // Only the first non-blank line can be a heading; splitFields always yields at least one
        // field, so first() is valid.
        const bool heading = first && !hasDigit(fields.first());
        first = false;
        if (heading) continue;
        // A trailing delimiter adds an empty sixth field and fails this check.
        if (fields.size() != kColumns)
            return refuse(lineNo, QStringLiteral("항목이 %1개입니다. 우편번호, 시/도, 구/군, 동/면, 번지의 5개 항목이어야 합니다.")
                                      .arg(fields.size()));
        if (!isZipCode(fields[0]))
            return refuse(lineNo, QStringLiteral("우편번호가 잘못되었습니다(%1). 숫자 5자리, 6자리 또는 000-000 형식이어야 합니다.")
                                      .arg(fields[0]));
        // Only the town is required; province, district and lot numbers may be empty.
        if (fields[3].isEmpty()) return refuse(lineNo, QStringLiteral("동/면이 비어 있습니다."));
        read.rows.push_back({fields[0], fields[1], fields[2], fields[3], fields[4]});
    }
    if (read.rows.empty()) return refuse(0, QStringLiteral("가져올 우편번호가 없습니다."));
    return read;
}

ZipFileRead ReadZipFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return refuse(0, QStringLiteral("파일을 열 수 없습니다: ") + path);
    return ReadZipText(file.readAll());
}

bool HasZipTable(Database& db)
{
    // SQLite matches the name in any case. On PostgreSQL the unquoted name Post is stored as
    // lowercase post, and only the current schema is searched.
    const QString probe = db.engine() == SqlEngine::SQLite
                              ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND lower(name) = 'post'")
                              : QStringLiteral("SELECT COUNT(*) FROM information_schema.tables "
                                               "WHERE table_schema = current_schema() AND table_name = 'post'");
    return db.scalar(probe).toInt() > 0;
}

void ReplaceZipRows(Database& db, const std::vector<ZipRow>& rows)
{
    Transaction tx(db);
    // The table is created inside the same transaction, so a failed import leaves no empty table
    // behind.
    if (!HasZipTable(db))
        for (const QString& stmt : TableDdl(ZipTable(), db.engine())) db.exec(stmt);
    // Every old row is deleted before the inserts; commit comes only after the last insert
    // succeeds.
    db.exec(QStringLiteral("DELETE FROM Post"));
    for (const ZipRow& r : rows)
        db.execPrepared(kInsertZip, {BoundText(r.zipCode), BoundText(r.sido), BoundText(r.gugun), BoundText(r.dong),
                                     BoundText(r.bunji)});
    tx.commit();
}

bool ImportZipRows(const DbLocation& main, const std::vector<ZipRow>& rows, QString* message)
{
    auto fail = [message](const QString& why) {
        if (message) *message = why;
        return false;
    };
    if (main.isPostgres()) {
        Database db(QStringLiteral("zip-import"));
        DbError e;
        // Opening is reported through DbError out-parameters, while ReplaceZipRows throws, so both
        // paths end in fail.
        if (!db.open(main, &e)) return fail(e.description);
        try {
            ReplaceZipRows(db, rows);
        } catch (const DbError& err) {
            return fail(err.description);
        }
        return true;
    }
    const QString file = ZipDbPath();
    // Remembered so that a file this call creates can be removed again if the import fails.
    const bool existed = QFileInfo::exists(file);
    bool ok = false;
    QString why;
    {
        Database db(QStringLiteral("zip-import"));
        DbError e;
        // An existing file and a new one are opened through different calls; only the new-file
        // path is asked to create.
        if (!(existed ? db.openSqliteData(file, &e) : db.openSqliteFile(file, true, &e))) {
            why = e.description;
        } else {
            try {
                ReplaceZipRows(db, rows);
                // The file stands alone again, as data delivered beside the program should.
                db.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
                ok = true;
            } catch (const DbError& err) {
                why = err.description;
            }
            db.close();
        }
    }
    // The inner block has closed and destroyed the connection by now, so the file is no longer
    // open when it is removed.
    if (!ok && !existed) removeSqliteFile(file);
    // Gives true on success; otherwise fail stores the reason and gives false.
    return ok || fail(why);
}

// ---- Searching -------------------------------------------------------------

ZipSearch::ZipSearch() : db_(QStringLiteral("zip-search-") + QString::number(reinterpret_cast<quintptr>(this))) {}

// The rows are closed before the connection they were read from.
ZipSearch::~ZipSearch()
{
    rows_.close();
    db_.close();
}

bool ZipSearch::open(const DbLocation& main)
{
    auto missing = [&main] {
        WarnMsg(QStringLiteral("우편번호 DB를 찾을 수 없습니다.") + u'\n' + ZipSourceText(main));
        return false;
    };
    if (main.isPostgres()) {
        if (!OpenDB(db_, main)) return false;
    } else {
        const QString file = ZipDbPath();
        // A missing file is only warned about, never created by opening it.
        if (!QFileInfo::exists(file)) return missing();
        if (!OpenDataFile(db_, file)) return false;
    }
    bool hasTable = false;
    try {
        hasTable = HasZipTable(db_);
    } catch (const DbError& e) {
        ShowQueryError(e);
        // Closing on a failed probe makes isOpen false, so later searches return false without
        // querying.
        db_.close();
        return false;
    }
    if (!hasTable) {
        db_.close();
        return missing();
    }
    return true;
}

bool ZipSearch::isOpen() const
{
    return db_.isOpen();
}

QString ZipSearch::SearchSql(const QString& word, bool quickSearch)
{
    QString sql = QStringLiteral("SELECT ZIPCODE, SIDO, GUGUN, DONG, BUNJI FROM Post");
    if (!word.isEmpty()) {
        QString digits = word;
        // Dashes and surrounding spaces are removed only for the numeric test; a non-numeric word
        // goes to MakeFindCond unchanged. Example: "123-456" gives REPLACE(ZIPCODE, '-', '') =
        // '123456'.
        digits.remove(u'-');
        digits = digits.trimmed();
        sql += QStringLiteral(" WHERE ");
        if (JetIsNumeric(digits.toUtf8().constData()))
            sql += QStringLiteral("REPLACE(ZIPCODE, '-', '') = '") + SqlText(digits) + u'\'';
        else
            sql += MakeFindCond(QStringLiteral("DONG"), word, quickSearch ? QStringLiteral("s*") : QStringLiteral("*s*"));
    }
    // An empty word gives every row, still ordered by zip code.
    return sql + QStringLiteral(" ORDER BY ZIPCODE;");
}

bool ZipSearch::search(const QString& word, bool quickSearch)
{
    // Old rows are closed first, so a failed or unopened search leaves rowCount at 0.
    rows_.close();
    if (!isOpen()) return false;
    return OpenQueryOn(db_, rows_, SearchSql(word, quickSearch));
}

ZipRow ZipSearch::row(int index) const
{
    // Out-of-range indices and short result sets give an empty ZipRow, which pick and start treat
    // as "no zip code".
    if (index < 0 || index >= rows_.count() || rows_.fieldCount() < kColumns) return {};
    auto cell = [&](int col) { return NullToEmpty(rows_.at(index, col)); };
    return {cell(0), cell(1), cell(2), cell(3), cell(4)};
}

ZipSearch::Start ZipSearch::start(const QString& word, bool quickSearch)
{
    if (word.isEmpty()) return Start::ShowList;
    // The search result is not checked: a failed search leaves no rows and so ends as NotFound.
    search(word, quickSearch);
    if (rowCount() == 0) return Start::NotFound;
    if (rowCount() > 1) return Start::ShowList;
    if (row(0).zipCode.isEmpty()) {
        InfoMsg(QStringLiteral("데이터에 문제가 있어 우편번호를 찾을 수 없습니다."));
        return Start::NotFound;
    }
    pick(0);
    return Start::Taken;
}

bool ZipSearch::pick(int index)
{
    const ZipRow r = row(index);
    if (r.zipCode.isEmpty()) {
        InfoMsg(QStringLiteral("리스트에서 선택하세요."));
        return false;
    }
    // post_ and addr_ change only on success, so a refused pick keeps the earlier pick.
    post_ = FormatPost(r.zipCode);
    addr_ = AddressOf(r);
    return true;
}

void ZipSearch::clearPick()
{
    post_.clear();
    addr_.clear();
}

QString ZipSearch::FormatPost(const QString& zipCode)
{
    // Only six characters get a dash: "123456" gives "123-456", while "12345" and "123-456" come
    // back as they are.
    if (zipCode.size() != 6) return zipCode;
    return zipCode.left(3) + u'-' + zipCode.mid(3);
}

QString ZipSearch::AddressOf(const ZipRow& row)
{
    // The lot numbers (bunji) are left out of the address.
    return row.sido + u' ' + row.gugun + u' ' + row.dong;
}

bool ZipSearch::QuickSearchSetting()
{
    // Nothing stored falls back to "1", so quick search is on by default.
    return LenientInt(Settings::get(kConfig, kQuickSearchKey, QStringLiteral("1"))) != 0;
}

void ZipSearch::SaveQuickSearchSetting(bool on)
{
    Settings::save(kConfig, kQuickSearchKey, on ? QStringLiteral("1") : QStringLiteral("0"));
}
