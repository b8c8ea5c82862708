/*
 * Describes the main database's tables as data and turns that data into DDL for SQLite or
 * PostgreSQL, to create a new database, upgrade an old one or build a fresh SQLite file.
 * buildTables fills the table list once, and TableDdl, columnDdl and indexDdl render it. A version
 * number on tables, columns and indexes lets the same list serve creation at any version and
 * step-by-step upgrades. CreateMainSchema creates everything at kSchemaVersion and writes the
 * reserved rows in one transaction. UpgradeSchema reads dbversion and applies each later step in
 * its own transaction, checking the version again inside it.
 */
#include "db/schema.h"

#include "db/options.h"
#include "db/holiday_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <iterator>

namespace {
using C = ColumnDef;
// One-letter aliases keep the table list compact; they are visible only inside this file's
// anonymous namespace.
constexpr ColType T = ColType::Text;
constexpr ColType I = ColType::Integer;
constexpr ColType N = ColType::Number;
constexpr ColType A = ColType::Auto;

// Each TableDef holds a name, its columns, a comma-separated primary key ("" for none) and its
// indexes. A trailing number on a column, index or table, such as the 3 on runno, is compared with
// a schema version to decide whether that entry is created.
std::vector<TableDef> buildTables()
{
    std::vector<TableDef> t;
    // dbversion has no key. SchemaVersion reads MAX(version) and an upgrade rewrites the version
    // of every row, so a single row is what the code works with.
    t.push_back({"dbversion", {{"version", I}}, "", {}});
    t.push_back({"office",
                 {{"code", I}, {"compname", T}, {"ceoname", T}, {"compsn", T}, {"status", T}, {"item", T},
                  {"zipcode", T}, {"addr1", T}, {"addr2", T}, {"telno1", T}, {"telno2", T}, {"fax", T},
                  {"hpno", T}, {"bigo", T}, {"hidden", I}},
                 "code", {}});
    t.push_back({"storehouse",
                 {{"code", I}, {"name", T}, {"zipcode", T}, {"addr1", T}, {"addr2", T}, {"telno", T},
                  {"fax", T}, {"hpno", T}, {"bigo", T}, {"hidden", I}},
                 "code", {}});
    // The unique index on loginid makes a second user with the same login id fail on insert, and
    // the comparison ignores case because Text columns are declared case-blind.
    t.push_back({"local_user",
                 {{"code", T}, {"loginid", T}, {"loginpwd", T}, {"name", T}, {"ocode", I}, {"serial", T},
                  {"zipcode", T}, {"addr1", T}, {"addr2", T}, {"telno", T}, {"hpno", T}, {"bigo", T},
                  {"hidden", I}},
                 "code", {{"ix_local_user_loginid", "loginid", true}}});
    // menuid is Auto, so its column declaration already makes it the primary key and TableDdl adds
    // no separate PRIMARY KEY clause.
    t.push_back({"app_menu", {{"menuid", A}, {"menuname", T}, {"bigo", T}}, "menuid",
                 {{"ix_app_menu_name", "menuname", true}}});
    // A composite key allows one row per pair of menu and user code.
    t.push_back({"priv_menu", {{"menuid", I}, {"ucode", T}}, "menuid,ucode", {}});
    // With an empty key no PRIMARY KEY clause is written, so identical log rows are allowed.
    t.push_back({"userlog", {{"ucode", T}, {"logdate", T}, {"logtime", T}, {"bigo", T}}, "",
                 {{"ix_userlog_date", "logdate"}}});
    t.push_back({"options", {{"optname", T}, {"optvalue", T}}, "optname", {}});
    t.push_back({"customer",
                 {{"code", T}, {"ocode", I}, {"part", I}, {"maketype", I}, {"compname", T}, {"compalias", T},
                  {"ceoname", T}, {"compsn", T}, {"status", T}, {"item", T}, {"telno1", T}, {"fax", T},
                  {"hpno", T}, {"telno2", T}, {"telno3", T}, {"telno4", T}, {"zipcode", T}, {"addr1", T},
                  {"addr2", T}, {"charge", T}, {"taxmode", I}, {"regdate", T}, {"opendate", T},
                  {"closedate", T}, {"cust_base_buy", N}, {"cust_base_sale", N}, {"curn_baln_buy", N},
                  {"curn_baln_sale", N}, {"multypriceno", I}, {"sale_dc", N}, {"endsalerate", N},
                  {"salestop", I}, {"limitbaln", N}, {"loginid", T}, {"loginpwd", T}, {"gcode", I},
                  {"note", T}, {"whatcode", I}, {"bigo", T}, {"hidden", I}},
                 "code",
                 {{"ix_customer_alias", "compalias,ocode"}, {"ix_customer_name", "compname"},
                  {"ix_customer_ocode", "ocode,part"}}});
    t.push_back({"custgroup", {{"code", I}, {"name", T}}, "code", {}});
    t.push_back({"cust_base", {{"yyyymm", T}, {"ccode", T}, {"baln_buy", N}, {"baln_sale", N}}, "yyyymm,ccode",
                 {{"ix_cust_base_ccode", "ccode"}}});
    t.push_back({"delcar",
                 {{"code", A}, {"ocode", I}, {"carno", T}, {"fare", N}, {"carmodel", T}, {"carmakeyear", T},
                  {"drvname", T}, {"juminno", T}, {"tel1", T}, {"tel2", T}, {"zipcode", T}, {"addr1", T},
                  {"addr2", T}, {"sa_name", T}, {"sa_no", T}, {"sa_status", T}, {"sa_item", T},
                  {"regdate", T}, {"bigo", T}},
                 "code", {}});
    t.push_back({"constrt",
                 {{"code", A}, {"ocode", I}, {"ccode", T}, {"constname", T}, {"startdate", T}, {"overdate", T},
                  {"charge", T}, {"zipcode", T}, {"addr1", T}, {"addr2", T}, {"bigo", T}},
                 "code", {}});
    t.push_back({"billnote",
                 {{"code", A}, {"amount", N}, {"publisher", T}, {"expiredate", T}, {"bigo", T}, {"hidden", I}},
                 "code", {}});
    t.push_back({"pclass", {{"code", T}, {"name", T}, {"plevel", I}, {"fullpath", T}}, "code", {}});
    t.push_back({"qlty", {{"code", I}, {"name", T}}, "code", {}});
    t.push_back({"product_m",
                 {{"code", T}, {"code2", T}, {"bcode", T}, {"bcode2", T}, {"bcode3", T}, {"bcode4", T},
                  {"bcode5", T}, {"bcode6", T}, {"name", T}, {"norm", T}, {"taxmode", I}, {"packqnt", N},
                  {"classcode", T}, {"unit", T}, {"bmanage", I}, {"ccode", T}, {"qcode", I}, {"pic1", T},
                  {"pic2", T}, {"pic3", T}, {"pic4", T}, {"pic5", T}, {"pic6", T}, {"color", I},
                  {"regdate", T}, {"lastmodify", T}, {"bigo", T}, {"hidden", I}},
                 "code",
                 {{"ix_product_bcode", "bcode"}, {"ix_product_bcode2", "bcode2"}, {"ix_product_bcode3", "bcode3"},
                  {"ix_product_bcode4", "bcode4"}, {"ix_product_bcode5", "bcode5"},
                  {"ix_product_bcode6", "bcode6"}, {"ix_product_name", "name"}, {"ix_product_code2", "code2"}}});
    t.push_back({"product_d",
                 {{"pcode", T}, {"ocode", I}, {"buyprice", N}, {"saleprice", N}, {"baseprice", N},
                  {"buypricepct", N}, {"salepricepct", N}, {"safeqnt", N}},
                 "pcode,ocode", {}});
    t.push_back({"prodset", {{"pcode", T}, {"seq", I}, {"pscode", T}, {"qnt", N}}, "pcode,seq", {}});
    t.push_back({"multy_price",
                 {{"code", A}, {"ocode", I}, {"part", I}, {"pcode", T}, {"pseq", I}, {"price", N},
                  {"pricetype", I}, {"bigo", T}},
                 "code", {{"ix_multy_price_key", "pcode,ocode,part,pseq"}}});
    t.push_back({"prodmatch",
                 {{"code", A}, {"ccode", T}, {"extpcode", T}, {"extpname", T}, {"extpnorm", T}, {"extunit", T},
                  {"pcode", T}},
                 "code", {{"ix_prodmatch_key", "ccode,extpname,extpnorm,extunit"}}});
    t.push_back({"invn_real", {{"ocode", I}, {"scode", I}, {"pcode", T}, {"qnt", N}}, "ocode,scode,pcode",
                 {{"ix_invn_real_pcode", "pcode"}}});
    t.push_back({"invn_base",
                 {{"yyyymm", T}, {"ocode", I}, {"scode", I}, {"pcode", T}, {"price", N}, {"indate", T},
                  {"qnt", N}},
                 "yyyymm,ocode,scode,pcode", {{"ix_invn_base_pcode", "pcode"}}});
    // sale and buy share one column layout and differ only in the table and index names, because
    // an index name must be unique across the database. runno and its index carry version 3, so a
    // database made before that gets them from the version-3 upgrade.
    auto slipTable = [](const char* name, const char* ixDate, const char* ixCust, const char* ixProd, const char* ixRun) {
        return TableDef{name,
                        {{"code", T}, {"ocode", I}, {"ccode", T}, {"scode", I}, {"pcode", T}, {"pname", T},
                         {"pnorm", T}, {"qnt", N}, {"price", N}, {"amount", N}, {"tax", N}, {"dc", N},
                         {"total", N}, {"dealdate", T}, {"charge", T}, {"regucode", T}, {"boxqnt", N},
                         {"piceqnt", N}, {"delcarcode", I}, {"cartage", N}, {"tcode", I}, {"gcode", I},
                         {"gatype", I}, {"prnbigo", T}, {"runno", I, 3}},
                        "code",
                        {{ixDate, "dealdate,ocode"}, {ixCust, "ccode,dealdate"}, {ixProd, "pcode"},
                         {ixRun, "runno", false, 3}}};
    };
    t.push_back(slipTable("sale", "ix_sale_dealdate", "ix_sale_ccode", "ix_sale_pcode", "ix_sale_runno"));
    t.push_back(slipTable("buy", "ix_buy_dealdate", "ix_buy_ccode", "ix_buy_pcode", "ix_buy_runno"));
    t.push_back({"saletype", {{"code", I}, {"name", T}}, "code", {}});
    t.push_back({"receive",
                 {{"code", T}, {"ocode", I}, {"ccode", T}, {"dealdate", T}, {"amount", N}, {"dc", N},
                  {"charge", T}, {"regucode", T}, {"gcode", I}, {"bigo", T}},
                 "code", {{"ix_receive_ccode", "ccode,dealdate"}}});
    t.push_back({"ordbook_m",
                 {{"ordno", A}, {"part", I}, {"route", I}, {"ordstate", I}, {"ocode", I}, {"ccode", T},
                  {"orddate", T}, {"deldate", T}, {"ordtime", T}, {"bigo", T}, {"runno", I, 3}},
                 "ordno", {{"ix_ordbook_m_ccode", "ccode,ocode"}, {"ix_ordbook_m_runno", "runno", false, 3}}});
    t.push_back({"ordbook_d",
                 {{"ordno", I}, {"seq", I}, {"parentseq", I}, {"pcode", T}, {"pname", T}, {"pnorm", T},
                  {"unit", T}, {"ordqnt", N}, {"delqnt", N}, {"price", N}, {"deltype", I}, {"dealdate", T},
                  {"bigo", T}},
                 "ordno,seq", {{"ix_ordbook_d_dealdate", "dealdate"}}});
    // One row per order-sheet import. `runno` on the slips and order-book
    // headers it wrote (0 on rows written before runs were kept) is what
    // lets a run be found again and undone. Times are "yyyy-mm-dd hh:mm:ss";
    // `endedat` stays empty while a run is writing or when it was killed.
    t.push_back({"importrun",
                 {{"runno", A}, {"ocode", I}, {"ccode", T}, {"yyyymm", T}, {"grade", T}, {"scode", I},
                  {"sheetname", T}, {"filename", T}, {"fingerprint", T}, {"ucode", T}, {"startedat", T},
                  {"endedat", T}, {"cells", I}, {"endstate", I}, {"setmode", I}, {"undoneat", T},
                  {"undoneby", T}},
                 "runno", {{"ix_importrun_key", "ccode,yyyymm"}}, 3});
    // Days without deliveries, "yyyy-mm-dd": filled with the shipped public
    // holidays when made, then kept by the office.
    t.push_back({"holiday", {{"hdate", T}, {"name", T}}, "hdate", {}, 5});
    // MainTables moves this into its static, so the list is built once per process.
    return t;
}

// Maps a column type to its engine's declaration. Auto declares the primary key inline. Text is
// case-blind on both engines (NOCASE collation, citext) and defaults to '' without NOT NULL.
// Integer and Number are NOT NULL DEFAULT 0, so an INSERT that names only some columns leaves
// zeros and empty strings in the rest. For example, {"menuid", A} on SQLite gives "menuid" INTEGER
// PRIMARY KEY AUTOINCREMENT.
QString columnDdl(const ColumnDef& c, SqlEngine engine, bool soleKey)
{
    const QString name = QLatin1Char('"') + QLatin1String(c.name) + QLatin1Char('"');
    switch (c.type) {
    case ColType::Auto:
        return engine == SqlEngine::SQLite ? name + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT")
                                           : name + QStringLiteral(" integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
    case ColType::Text:
        return engine == SqlEngine::SQLite ? name + QStringLiteral(" TEXT COLLATE NOCASE DEFAULT ''")
                                           : name + QStringLiteral(" citext DEFAULT ''");
    case ColType::Integer:
        return name + (engine == SqlEngine::SQLite ? QStringLiteral(" INTEGER NOT NULL DEFAULT 0")
                                                   : QStringLiteral(" integer NOT NULL DEFAULT 0"));
    case ColType::Number:
        return name + (engine == SqlEngine::SQLite ? QStringLiteral(" REAL NOT NULL DEFAULT 0")
                                                   : QStringLiteral(" double precision NOT NULL DEFAULT 0"));
    }
    Q_UNUSED(soleKey);
    return name;
}

// Splits a comma list, trims each name and wraps it in double quotes, dropping empty parts:
// "pcode, ocode" becomes "pcode", "ocode" with each name quoted.
QString quotedList(const char* commaList)
{
    QStringList parts = QString::fromLatin1(commaList).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString& p : parts) p = QLatin1Char('"') + p.trimmed() + QLatin1Char('"');
    return parts.join(QLatin1String(", "));
}

// Writes the rows a new database needs: its version, code 1 in office, storehouse, custgroup and
// saletype, the '00' admin user, the default options and the shipped holidays. It runs inside
// CreateMainSchema's transaction, so these rows are committed together with the tables.
void insertReservedRows(Database& db)
{
    db.exec(QStringLiteral("INSERT INTO dbversion (version) VALUES (%1)").arg(kSchemaVersion));
    db.exec(QStringLiteral("INSERT INTO office (code, compname) VALUES (1, '본사')"));
    db.exec(QStringLiteral("INSERT INTO storehouse (code, name) VALUES (1, '기본창고')"));
    db.exec(QStringLiteral("INSERT INTO custgroup (code, name) VALUES (1, '미지정')"));
    db.exec(QStringLiteral("INSERT INTO saletype (code, name) VALUES (1, '일반')"));
    db.exec(QStringLiteral("INSERT INTO local_user (code, loginid, loginpwd, name, ocode) "
                           "VALUES ('00', 'ADMIN', '', '관리자', 1)"));
    for (const auto& [name, value] : DefaultOptions())
        db.exec(QStringLiteral("INSERT INTO options (optname, optvalue) VALUES ('%1','%2')").arg(name, value));
    AddShippedHolidays(db);
}
} // namespace

// The list is built on the first call and shared, and the returned reference stays valid for the
// rest of the process.
const std::vector<TableDef>& MainTables()
{
    static const std::vector<TableDef> tables = buildTables();
    return tables;
}

// The postal-code table is kept out of MainTables, so CreateMainTables and the upgrade steps never
// create it. It has no key and two non-unique indexes.
const TableDef& ZipTable()
{
    // Lower-case names: the windows write "Post" and "ZIPCODE" unquoted,
    // which PostgreSQL folds to lower case.
    static const TableDef post{"post",
                               {{"zipcode", T}, {"sido", T}, {"gugun", T}, {"dong", T}, {"bunji", T}},
                               "",
                               {{"ix_post_dong", "dong"}, {"ix_post_zip", "zipcode"}}};
    return post;
}

namespace {
// For example, ix_invn_real_pcode gives CREATE INDEX IF NOT EXISTS "ix_invn_real_pcode" ON
// "invn_real" ("pcode"). IF NOT EXISTS lets an upgrade run it again without error.
QString indexDdl(const TableDef& table, const IndexDef& ix)
{
    return QStringLiteral("CREATE ") + (ix.unique ? QStringLiteral("UNIQUE ") : QString())
           + QStringLiteral("INDEX IF NOT EXISTS \"") + QLatin1String(ix.name) + QStringLiteral("\" ON \"")
           + QLatin1String(table.name) + QStringLiteral("\" (") + quotedList(ix.columns) + QLatin1Char(')');
}
} // namespace

// Renders one table as it stood at `version`: columns and indexes newer than that are left out.
// The table's own sinceVersion is not checked here; CreateMainTables and addSchemaVersion check it
// before calling.
QStringList TableDdl(const TableDef& table, SqlEngine engine, int version)
{
    QStringList cols;
    bool hasAuto = false;
    for (const ColumnDef& c : table.columns) {
        if (c.sinceVersion > version) continue;
        cols << columnDdl(c, engine, false);
        hasAuto = hasAuto || c.type == ColType::Auto;
    }
    // The key clause is added only when no Auto column has already declared the key and primaryKey
    // is not empty. For sale at version 2, runno and ix_sale_runno are skipped and PRIMARY KEY
    // ("code") closes the column list.
    if (!hasAuto && table.primaryKey[0] != '\0')
        cols << QStringLiteral("PRIMARY KEY (") + quotedList(table.primaryKey) + QLatin1Char(')');
    QStringList out;
    out << QStringLiteral("CREATE TABLE IF NOT EXISTS \"") + QLatin1String(table.name) + QStringLiteral("\" (")
               + cols.join(QLatin1String(", ")) + QLatin1Char(')');
    for (const IndexDef& ix : table.indexes)
        if (ix.sinceVersion <= version) out << indexDdl(table, ix);
    return out;
}

// Declared ahead of PostgresPrologue, which lists its statement before the definition below.
QString HangulInitialsFunction();

// The Jet functions the windows' SQL uses, as PostgreSQL functions (LEFT
// and RIGHT exist there). Case-blind text comes from the citext extension.
QStringList PostgresPrologue()
{
    // These statements run before any table on PostgreSQL, since Text columns need citext to
    // exist. ucase and len are STRICT, so NULL gives NULL. isnumeric is not STRICT: a NULL makes
    // the CASE fall to ELSE and return 0. It accepts ' -3.5e2 ' and rejects '1,000'.
    return {
        QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"),
        QStringLiteral("CREATE OR REPLACE FUNCTION ucase(text) RETURNS text LANGUAGE sql IMMUTABLE STRICT "
                       "AS 'SELECT upper($1)'"),
        QStringLiteral("CREATE OR REPLACE FUNCTION len(text) RETURNS integer LANGUAGE sql IMMUTABLE STRICT "
                       "AS 'SELECT char_length($1)'"),
        QStringLiteral("CREATE OR REPLACE FUNCTION isnumeric(text) RETURNS integer LANGUAGE sql IMMUTABLE "
                       "AS $f$SELECT CASE WHEN $1 ~ '^\\s*[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?\\s*$' "
                       "THEN 1 ELSE 0 END$f$"),
        HangulInitialsFunction(),
    };
}

// HANGUL_INITIALS on PostgreSQL, as the SQLite handle has it: each
// precomposed syllable becomes its initial consonant. Code points, not
// comparisons of characters, so the database's collation plays no part.
QString HangulInitialsFunction()
{
    // Splits the text into characters with their position n, maps each through the CASE and joins
    // them back in order of n. A character with code 44032 to 55203 picks letter (code −
    // 44032)/588 + 1 of the 19-letter string: code 44632 gives 600/588 + 1 = 2, the second letter.
    // Any other character passes through unchanged. coalesce turns the NULL aggregate of an empty
    // text into ''.
    return QStringLiteral(
        "CREATE OR REPLACE FUNCTION hangul_initials(text) RETURNS text LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE "
        "AS $f$SELECT coalesce(string_agg(CASE WHEN ascii(c) BETWEEN 44032 AND 55203 "
        "THEN substr('ㄱㄲㄴㄷㄸㄹㅁㅂㅃㅅㅆㅇㅈㅉㅊㅋㅌㅍㅎ', (ascii(c) - 44032) / 588 + 1, 1) ELSE c END, '' ORDER BY n), '') "
        "FROM regexp_split_to_table($1, '') WITH ORDINALITY AS t(c, n)$f$");
}

namespace {
// On a server that sorts text by language the slip codes of one day's prefix
// are no range of the primary key's index, and are compared by code point
// (db/codes.cpp); an index of the codes in that order makes them one again.
QStringList CodePointIndexes(const Database& db)
{
    // Nothing is made on SQLite or on a server whose ordering already follows code points.
    // Otherwise each slip table gets an expression index under the ucs_basic collation, which
    // orders by code point. %1 fills both places, so sale gets ix_sale_code_cp.
    if (db.engine() != SqlEngine::PostgreSQL || db.sortsByCodePoint()) return {};
    QStringList out;
    for (const char* table : {"sale", "buy"})
        out << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_%1_code_cp ON %1 ((code COLLATE ucs_basic))")
                   .arg(QLatin1String(table));
    return out;
}
} // namespace

void CreateMainTables(Database& db, int version)
{
    // The extension and functions go first, because every table's Text columns need citext.
    if (db.engine() == SqlEngine::PostgreSQL)
        for (const QString& stmt : PostgresPrologue()) db.exec(stmt);
    // Tables newer than `version` are skipped whole; inside older tables, TableDdl leaves out
    // newer columns and indexes.
    for (const TableDef& t : MainTables())
        if (t.sinceVersion <= version)
            for (const QString& stmt : TableDdl(t, db.engine(), version)) db.exec(stmt);
    // The code-point indexes belong to version 4 but are not in the table data, so they are added
    // here with the same statements addCodePointIndexes runs.
    if (version >= 4)
        for (const QString& stmt : CodePointIndexes(db)) db.exec(stmt);
}

void CreateMainSchema(Database& db)
{
    // tx.commit() commits the tables and reserved rows together. A DbError from any statement
    // skips the commit and reaches the caller.
    Transaction tx(db);
    CreateMainTables(db, kSchemaVersion);
    insertReservedRows(db);
    tx.commit();
}

namespace {
// Version 2: initial-consonant search needs HANGUL_INITIALS, which SQLite
// gets on every connection and a PostgreSQL database from its schema.
void addHangulInitials(Database& db)
{
    // SQLite needs nothing stored here, because its function comes with each connection.
    if (db.engine() == SqlEngine::PostgreSQL) db.exec(HangulInitialsFunction());
}

// Asks the engine's catalog whether the column already exists, so a repeated upgrade does not add
// it twice. The names are placed into the SQL as literals, and in this file they come only from
// the table data.
bool hasColumn(Database& db, const char* table, const char* column)
{
    const QString sql = db.engine() == SqlEngine::SQLite
                            ? QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('%1') WHERE name = '%2'")
                            : QStringLiteral("SELECT COUNT(*) FROM information_schema.columns WHERE table_schema = "
                                             "current_schema() AND table_name = '%1' AND column_name = '%2'");
    return db.scalar(sql.arg(QLatin1String(table), QLatin1String(column))).toInt() > 0;
}

// What the schema data says version `version` added: its tables whole, its
// columns and indexes on older tables. Every statement checks first, so the
// step can run again.
void addSchemaVersion(Database& db, int version)
{
    // A table added at exactly this version is created whole, since its DDL already holds that
    // version's columns and indexes. A table from a later version is left for its own step. A
    // table from an earlier version gets only the columns and indexes tagged with this version.
    // For version 3 that adds runno to sale, buy and ordbook_m with their indexes, and creates
    // importrun.
    for (const TableDef& t : MainTables()) {
        if (t.sinceVersion == version) {
            for (const QString& stmt : TableDdl(t, db.engine(), version)) db.exec(stmt);
            continue;
        }
        if (t.sinceVersion > version) continue;
        for (const ColumnDef& c : t.columns)
            if (c.sinceVersion == version && !hasColumn(db, t.name, c.name))
                db.exec(QStringLiteral("ALTER TABLE \"") + QLatin1String(t.name) + QStringLiteral("\" ADD COLUMN ")
                        + columnDdl(c, db.engine(), false));
        for (const IndexDef& ix : t.indexes)
            if (ix.sinceVersion == version) db.exec(indexDdl(t, ix));
    }
}

// Version 3: the record of order-sheet imports, and the run number on the
// slips and order-book headers they write.
void addImportRuns(Database& db)
{
    addSchemaVersion(db, 3);
}

// Version 4: the slip codes by code point, on a server that sorts by language.
void addCodePointIndexes(Database& db)
{
    // These are the statements CreateMainTables runs for version 4; IF NOT EXISTS makes running
    // them again harmless.
    for (const QString& stmt : CodePointIndexes(db)) db.exec(stmt);
}

// Version 5: the holidays, with the public holidays the program ships.
void addHolidays(Database& db)
{
    // The holiday table is created before the shipped holidays are written into it.
    addSchemaVersion(db, 5);
    AddShippedHolidays(db);
}

// One entry per version after the first, in order. Each step must be safe
// to run again: it runs in the transaction that also writes its version.
struct UpgradeStep {
    // The version this step brings the database to. Steps run in array order, so the entries must
    // ascend.
    int version;
    // Makes the change inside UpgradeSchema's transaction; a DbError it throws ends the upgrade.
    void (*apply)(Database&);
};
constexpr UpgradeStep kUpgradeSteps[] = {
    {2, addHangulInitials},
    {3, addImportRuns},
    {4, addCodePointIndexes},
    {5, addHolidays},
};
// Ties the array to kSchemaVersion, so raising the version without adding a step fails to compile.
// With versions 2 to 5 listed, kSchemaVersion must be 5.
static_assert(std::size(kUpgradeSteps) == size_t(kSchemaVersion - 1), "one upgrade step per version");
} // namespace

int SchemaVersion(Database& db)
{
    try {
        // A missing table throws and is read as 0. An empty table gives a NULL, which toInt also
        // turns into 0.
        return db.scalar(QStringLiteral("SELECT MAX(version) FROM dbversion")).toInt();
    } catch (const DbError&) {
        return 0;
    }
}

bool UpgradeSchema(Database& db, DbError* error)
{
    const int version = SchemaVersion(db);
    // 0 means dbversion is missing or has no row, so this is not a database the program made.
    if (version == 0) {
        if (error) *error = DbError(DbErr::BadFormat, NotOurDatabaseText());
        return false;
    }
    // A database newer than the program is refused, so the code never runs against a schema it
    // does not know.
    if (version > kSchemaVersion) {
        if (error)
            *error = DbError(DbErr::BadFormat,
                             QStringLiteral("데이터베이스 버전(%1)이 프로그램보다 새롭습니다. 프로그램을 업데이트하세요.").arg(version));
        return false;
    }
    // Steps at or below the stored version are skipped. A version-3 database runs steps 4 and 5,
    // each committed on its own, so a failure in step 5 leaves the database at version 4.
    for (const UpgradeStep& step : kUpgradeSteps) {
        if (step.version <= version) continue;
        try {
            Transaction tx(db);
            // Another computer may have upgraded since the version was read.
            if (SchemaVersion(db) < step.version) {
                step.apply(db);
                // Sets every row of dbversion in the same transaction as the change, so the stored
                // version never claims a step that did not commit.
                db.exec(QStringLiteral("UPDATE dbversion SET version = %1").arg(step.version));
            }
            tx.commit();
        } catch (const DbError& e) {
            // The first failing step stops the loop; the steps before it stay committed.
            if (error) *error = e;
            return false;
        }
    }
    return true;
}

// Creates a new SQLite main database in `folder`, making the folder when needed and refusing a
// folder that already holds the file. It returns false with `message` set on any failure;
// `message` may be null.
bool CreateSqliteDatabase(const QString& folder, QString* message)
{
    if (!QDir().mkpath(folder)) {
        if (message) *message = QStringLiteral("폴더를 만들 수 없습니다: ") + folder;
        return false;
    }
    const QString file = folder + QLatin1Char('/') + QLatin1String(kMainDbFileName);
    if (QFileInfo::exists(file)) {
        if (message) *message = QStringLiteral("이미 데이터베이스가 있습니다: ") + file;
        return false;
    }
    const QString temp = file + QStringLiteral(".new");
    // Files left by an earlier failed attempt, including SQLite's -wal and -shm files, are removed
    // so the open starts from an empty file.
    for (const QString& f : {temp, temp + QStringLiteral("-wal"), temp + QStringLiteral("-shm")}) QFile::remove(f);
    bool ok = false;
    {
        // The name is made different on each call from the address of a local variable, so it
        // never matches the main connection's name.
        Database db(QStringLiteral("create-") + QString::number(reinterpret_cast<quintptr>(&ok)));
        DbError e;
        if (!db.openSqliteFile(temp, true, &e)) {
            if (message) *message = e.description;
        } else {
            try {
                CreateMainSchema(db);
                // Folds the write-ahead log into the file, so the renamed file holds the whole
                // database and no -wal file has to go with it.
                db.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
                ok = true;
            } catch (const DbError& err) {
                if (message) *message = err.description;
            }
            // Closed before the rename, so the temporary file is no longer held open when it is
            // moved.
            db.close();
        }
    }
    // Built under a temporary name and renamed at the end, so a failure
    // never leaves a half-made dbMain.db that later starts would open.
    if (ok && !QFile::rename(temp, file)) {
        // QFile::rename does not overwrite, so a file that appeared at `file` after the earlier
        // check makes this fail instead of being replaced.
        ok = false;
        if (message) *message = QStringLiteral("데이터베이스 파일을 만들 수 없습니다: ") + file;
    }
    // This also runs after a successful rename: the temporary name is gone by then, and only side
    // files may remain.
    for (const QString& f : {temp, temp + QStringLiteral("-wal"), temp + QStringLiteral("-shm")}) QFile::remove(f);
    return ok;
}

bool CreateDatabaseAt(const DbLocation& location, QString* message)
{
    // A folder location means SQLite. Any other location is a server database opened for creation,
    // and it must not yet have any table in its current schema.
    if (location.isFolder()) return CreateSqliteDatabase(location.text, message);
    Database db(QStringLiteral("create-pg"));
    DbError e;
    if (!db.open(location, &e, Database::OpenFor::Creation)) {
        if (message) *message = e.description;
        return false;
    }
    try {
        // Any table counts, not only this program's, so a database that already holds other data
        // is refused.
        const int tables = db.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables "
                                                    "WHERE table_schema = current_schema()"))
                               .toInt();
        if (tables > 0) {
            if (message) *message = QStringLiteral("이미 테이블이 있는 데이터베이스입니다: ") + location.display();
            return false;
        }
        CreateMainSchema(db);
    } catch (const DbError& err) {
        if (message) *message = err.description;
        return false;
    }
    return true;
}
