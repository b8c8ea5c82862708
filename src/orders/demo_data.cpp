/*
 * Fills a new database with demo data inside one transaction. It rewrites office 1 and adds two
 * warehouses, a clerk user with a hashed password and a customer group. It inserts the parties of
 * kParties with their base rows and builds a three-level product class tree. It then reads
 * products from a bundled tab-separated resource into product, price, stock and match rows. Zip
 * codes come last, and the commit is the final step, so every row written here belongs to that one
 * transaction.
 */
#include "orders/demo_data.h"

#include "core/password_hash.h"
#include "core/paths.h"
#include "db/database.h"
#include "masters/zip_store.h"
#include "rules/postings.h"

#include <QFile>
#include <QStringList>

namespace {

// One row of kParties: part 1 rows become sales customers in group 2, and part 0 rows become
// suppliers in group 1. taxMode goes into the customer's taxmode unchanged.
struct Party {
    const char* code;
    int part;   // 0 supplier, 1 customer
    const char* name;
    const char* alias;
    const char* ceo;
    const char* regNo;
    const char* phone;
    const char* address;
    int taxMode;
};

const Party kParties[] = {
    {"K0001", 1, "한빛초등학교", "한빛초", "박영선", "", "02-2290-1100", "서울특별시 성동구 왕십리로 120", 2},
    {"K0002", 1, "푸른중학교", "푸른중", "최동욱", "", "02-2290-2200", "서울특별시 성동구 마조로 33", 2},
    {"K0003", 1, "새솔어린이집", "새솔", "정미경", "", "02-464-3300", "서울특별시 광진구 자양로 18", 2},
    {"S0001", 0, "(주)싱싱청과", "청과", "오세훈", "204-81-11111", "02-2214-0001", "서울특별시 송파구 양재대로 932", 1},
    {"S0002", 0, "한우정육점", "정육", "강민수", "204-81-22222", "02-2214-0002", "경기도 하남시 미사대로 50", 1},
    {"S0003", 0, "바다수산", "수산", "윤재희", "204-81-33333", "02-2214-0003", "서울특별시 동작구 노들로 674", 1},
    {"S0004", 0, "대한식자재마트", "식자재", "한지민", "204-81-44444", "02-2214-0004", "서울특별시 성동구 성수일로 55", 1},
    {"S0005", 0, "고소한두부", "두부", "서경호", "204-81-55555", "02-2214-0005", "경기도 남양주시 경춘로 101", 1},
    {"S0006", 0, "우리밀방앗간", "방앗간", "임하늘", "204-81-66666", "02-2214-0006", "서울특별시 중랑구 망우로 190", 1},
};

// Around the demo office in Seongdong-gu: current five-digit codes and the
// six-digit codes older address books still carry.
const ZipRow kZipRows[] = {
    {"04780", "서울특별시", "성동구", "성수동1가", "1~699"},
    {"04781", "서울특별시", "성동구", "성수동2가", "1~330"},
    {"04782", "서울특별시", "성동구", "성수동2가", "331~999"},
    {"04765", "서울특별시", "성동구", "행당동", "1~400"},
    {"05510", "서울특별시", "송파구", "잠실동", "1~100"},
    {"12901", "경기도", "하남시", "망월동", "1~1100"},
    {"133110", "서울특별시", "성동구", "성수동1가", "1~699"},
    {"133120", "서울특별시", "성동구", "성수동2가", "1~999"},
    {"143190", "서울특별시", "광진구", "자양동", "1~800"},
    {"472050", "경기도", "남양주시", "금곡동", "1~300"},
};

// The demo's zip codes, so the zip search can be tried: on PostgreSQL in
// the new database's transaction; on SQLite into the program folder's zip
// file, unless one is there already (real zip codes are never replaced by
// the demo's).
void loadDemoZipCodes(Database& db)
{
    // The table is copied into a vector, the form the zip store functions take.
    const std::vector<ZipRow> rows(std::begin(kZipRows), std::end(kZipRows));
    // On PostgreSQL the rows are written only where no zip table exists yet, inside the caller's
    // transaction.
    if (db.engine() == SqlEngine::PostgreSQL) {
        if (!HasZipTable(db)) ReplaceZipRows(db, rows);
        return;
    }
    // On SQLite an existing zip file is left alone. Otherwise the rows are imported for
    // db.location(), and a failed import throws CannotOpen carrying the store's message.
    if (QFile::exists(ZipDbPath())) return;
    QString message;
    if (!ImportZipRows(db.location(), rows, &message)) throw DbError(DbErr::CannotOpen, message);
}

QStringList productLines()
{
    QFile f(QStringLiteral(":/demo/demo_products.tsv"));
    // A missing resource throws, so the load never goes on without products.
    if (!f.open(QIODevice::ReadOnly)) throw DbError(DbErr::Other, QStringLiteral("데모 상품 목록을 읽을 수 없습니다."));
    // Empty lines are dropped, and the first remaining line is removed as the column header.
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lines.removeFirst();   // header
    return lines;
}

} // namespace

void LoadDemoData(Database& db)
{
    Transaction tx(db);
    db.exec(QStringLiteral(
        "UPDATE office SET compname = '노르베일푸드', ceoname = '김정훈', compsn = '123-45-67890', status = '도소매', "
        "item = '농수산물, 식자재', zipcode = '04780', addr1 = '서울특별시 성동구 성수이로 77', addr2 = '2층', "
        "telno1 = '02-464-1234', fax = '02-464-1235' WHERE code = 1"));
    db.exec(QStringLiteral("INSERT INTO storehouse (code, name) VALUES (2, '냉장창고')"));
    db.exec(QStringLiteral("INSERT INTO storehouse (code, name) VALUES (3, '냉동창고')"));
    // The password is stored only as a hash and bound as a parameter; if hashing fails, the whole
    // load stops.
    const std::optional<QString> clerkPassword = HashPassword(QStringLiteral("1234"));
    if (!clerkPassword) throw DbError(DbErr::Other, QStringLiteral("데모 사용자의 암호를 만들 수 없습니다."));
    db.execPrepared(QStringLiteral("INSERT INTO local_user (code, loginid, loginpwd, name, ocode) VALUES ('01', 'CLERK', ?, "
                                   "'이수진', 1)"),
                    {*clerkPassword});
    db.exec(QStringLiteral("INSERT INTO custgroup (code, name) VALUES (2, '학교급식')"));

    // Each party's charge is '01', the code of the clerk inserted above.
    for (const Party& p : kParties) {
        db.exec(QStringLiteral("INSERT INTO customer (code, ocode, part, compname, compalias, ceoname, compsn, telno1, "
                               "addr1, taxmode, charge, gcode, regdate, opendate, closedate) VALUES ('%1', 1, %2, '%3', "
                               "'%4', '%5', '%6', '%7', '%8', %9, '01', %10, '2026-01-02', '2026-01-02', '0000-00-00')")
                    .arg(QLatin1String(p.code))
                    .arg(p.part)
                    .arg(QString::fromUtf8(p.name), QString::fromUtf8(p.alias), QString::fromUtf8(p.ceo),
                         QString::fromUtf8(p.regNo), QString::fromUtf8(p.phone), QString::fromUtf8(p.address))
                    .arg(p.taxMode)
                    .arg(p.part == 1 ? 2 : 1));
        CreateCustBaseRows(db, QLatin1String(p.code), 0, 0);
    }

    // Three levels, as the product list browses them: a large class of two
    // characters, a middle class of two more, a small class of four more.
    // A product belongs to a small class.
    const char* classes[][4] = {{"01", "농산물", "채소·과일", "신선채소"},
                                {"02", "축산물", "육류", "정육"},
                                {"03", "수산물", "수산", "생선·해물"},
                                {"04", "가공식품", "가공·양념", "장류·양념"}};
    for (const auto& c : classes) {
        const QString large = QLatin1String(c[0]);
        // For "02" the three levels get codes "02", "0201" and "02010001", with plevel 0, 1 and 2;
        // fullpath repeats the code.
        const QString levels[3][2] = {{large, QString::fromUtf8(c[1])},
                                      {large + QStringLiteral("01"), QString::fromUtf8(c[2])},
                                      {large + QStringLiteral("010001"), QString::fromUtf8(c[3])}};
        for (int level = 0; level < 3; ++level)
            db.exec(QStringLiteral("INSERT INTO pclass (code, name, plevel, fullpath) VALUES ('%1', '%2', %3, '%1')")
                        .arg(levels[level][0], levels[level][1])
                        .arg(level));
    }

    for (const QString& line : productLines()) {
        const QStringList f = line.split(QLatin1Char('\t'));
        // Lines with fewer than twelve tab-separated fields are skipped.
        if (f.size() < 12) continue;
        // Fields 0 to 6 are code, name, norm, unit, tax mode, large class and supplier code. Text
        // fields pass through SqlText; codes and numbers go in as they are. The product's class is
        // the small class under its large class, so "03" becomes "03010001".
        db.exec(QStringLiteral("INSERT INTO product_m (code, name, norm, unit, taxmode, classcode, ccode, bmanage, "
                               "packqnt, regdate, lastmodify) VALUES ('%1', '%2', '%3', '%4', %5, '%6', '%7', 1, 1, "
                               "'2026-01-02', '2026-01-02 09:00:00')")
                    .arg(f[0], SqlText(f[1]), SqlText(f[2]), SqlText(f[3]), f[4], f[5] + QStringLiteral("010001"), f[6]));
        // Field 7 is the buying price and field 8 the selling price, which also becomes the base
        // price; the safe quantity is 5.
        db.exec(QStringLiteral("INSERT INTO product_d (pcode, ocode, buyprice, saleprice, baseprice, safeqnt) "
                               "VALUES ('%1', 1, %2, %3, %3, 5)")
                    .arg(f[0], f[7], f[8]));
        // The product's stock rows are created from its buying price.
        CreateStockRows(db, f[0], f[7].toDouble(), 30);
        // Fields 9 to 11 are the name, norm and unit that the demo kitchen's order sheet uses for
        // this product; they are matched to the product code.
        db.exec(QStringLiteral("INSERT INTO prodmatch (ccode, pcode, extpcode, extpname, extpnorm, extunit) "
                               "VALUES ('%1', '%2', '', '%3', '%4', '%5')")
                    .arg(QLatin1String(kDemoKitchen), f[0], SqlText(f[9]), SqlText(f[10]), SqlText(f[11])));
    }
    // Called inside the transaction, so on PostgreSQL the zip rows commit together with the rest.
    loadDemoZipCodes(db);
    tx.commit();
}
