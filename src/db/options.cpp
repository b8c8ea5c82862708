/*
 * Keeps the system-wide options: rows of the table options, read into the process-wide AppOptions
 * returned by Opt(). readOrCreate is the shared step. It returns the stored text or inserts the
 * given default, and its errors are turned into message boxes by GetOption and ReadOptions.
 * GetDecFormat and FormatDecimalWith both describe numbers with a "#,##0.00"-style pattern, and
 * FormatDecimal feeds in the show-zero-decimals flag from Opt().
 */
#include "db/options.h"

#include "core/prompter.h"
#include "core/rounding.h"
#include "core/settings.h"
#include "core/text.h"
#include "db/database.h"

#include <cmath>

AppOptions& Opt()
{
    // A function-local static, created on first use and shared by every caller in the process.
    static AppOptions options;
    return options;
}

const std::vector<std::pair<QString, QString>>& DefaultOptions()
{
    static const std::vector<std::pair<QString, QString>> defaults = {
        {QStringLiteral("전표DC입력방식"), QStringLiteral("0")},
        {QStringLiteral("원단위처리"), QStringLiteral("0")},
        {QStringLiteral("다중단가계산기준"), QStringLiteral("0")},
        {QStringLiteral("수량소수점수"), QStringLiteral("0")},
        {QStringLiteral("단가소수점수"), QStringLiteral("0")},
        {QStringLiteral("금액소수점수"), QStringLiteral("0")},
        {QStringLiteral("부가세소수처리"), QStringLiteral("0")},
        {QStringLiteral("기초단가변경_0"), QStringLiteral("0")},
        {QStringLiteral("기초단가변경_1"), QStringLiteral("0")},
        {QStringLiteral("적정재고부족알림"), QStringLiteral("3")},
        {QStringLiteral("박스직접입력"), QStringLiteral("0")},
        {QStringLiteral("특별단가사용"), QStringLiteral("1")},
        {QStringLiteral("세트상품처리방식"), QStringLiteral("0")},
        {QStringLiteral("마감년월"), QStringLiteral("000000")},
        {QStringLiteral("주문개발양식"), QStringLiteral("0")},
        {QStringLiteral("포인트율1"), QStringLiteral("5")},
        {QStringLiteral("휴일주문경고"), QStringLiteral("1")},
        {QStringLiteral("주문수량경고"), QStringLiteral("1")},
        {QStringLiteral("단가차이경고"), QStringLiteral("1")},
    };
    return defaults;
}

namespace {
// Throws DbError; the callers decide how an error is shown.
QString readOrCreate(const QString& name, const QString& defaultValue)
{
    Database& db = MainDb();
    // The name is spliced into the SQL text through SqlText. Only the first row's value is used.
    const RowSet rs = db.select(QStringLiteral("SELECT optvalue FROM options WHERE optname = '") + SqlText(name)
                                + QLatin1Char('\''));
    if (rs.count() > 0) return rs.text(0);
    // A missing row is written with the default, so the next start finds it stored.
    db.exec(QStringLiteral("INSERT INTO options (optname, optvalue) VALUES ('") + SqlText(name) + QStringLiteral("','")
            + SqlText(defaultValue) + QStringLiteral("')"));
    return defaultValue;
}

const QString kRunError = QStringLiteral("프로그램 수행도중 오류가 발생했습니다.");
} // namespace

QString GetOption(const QString& name, const QString& defaultValue)
{
    try {
        return readOrCreate(name, defaultValue);
    } catch (const DbError& e) {
        // Two messages are shown, the query error and then the general run error, before falling
        // back to the default.
        ShowQueryError(e);
        ErrorMsg(kRunError, e.number, e.description);
        return defaultValue;
    }
}

bool SetOption(const QString& name, const QString& value)
{
    try {
        const QString where = QStringLiteral("optname = '") + SqlText(name) + QLatin1Char('\'');
        int written = 0;
        // The row is counted first, so an existing name is updated and a new one inserted. The
        // result reports whether a row was written.
        if (CountRows(QStringLiteral("options"), where) > 0)
            written = MainDb().exec(QStringLiteral("UPDATE options SET optvalue = '") + SqlText(value)
                                    + QStringLiteral("' WHERE ") + where);
        else
            written = MainDb().exec(QStringLiteral("INSERT INTO options (optname, optvalue) VALUES ('") + SqlText(name)
                                    + QStringLiteral("','") + SqlText(value) + QStringLiteral("')"));
        return written > 0;
    } catch (const DbError& e) {
        ErrorMsg(kRunError, e.number, e.description);
        return false;
    }
}

bool ReadOptions()
{
    // The values are built in a local and copied into Opt() only after every read succeeded. A
    // failure therefore leaves the values in force untouched.
    AppOptions o;
    try {
        // The value is not kept, but the read still creates a missing row with its default.
        readOrCreate(QStringLiteral("전표DC입력방식"), QStringLiteral("0"));
        readOrCreate(QStringLiteral("원단위처리"), QStringLiteral("0"));
        o.multiPriceBase = LenientInt(readOrCreate(QStringLiteral("다중단가계산기준"), QStringLiteral("0")));
        o.qtyDecimals = LenientInt(readOrCreate(QStringLiteral("수량소수점수"), QStringLiteral("0")));
        o.priceDecimals = LenientInt(readOrCreate(QStringLiteral("단가소수점수"), QStringLiteral("0")));
        o.amountDecimals = LenientInt(readOrCreate(QStringLiteral("금액소수점수"), QStringLiteral("0")));
        o.vatRounding = LenientInt(readOrCreate(QStringLiteral("부가세소수처리"), QStringLiteral("0")));
        readOrCreate(QStringLiteral("기초단가변경_0"), QStringLiteral("0"));
        readOrCreate(QStringLiteral("기초단가변경_1"), QStringLiteral("0"));
        o.stockWarning = LenientInt(readOrCreate(QStringLiteral("적정재고부족알림"), QStringLiteral("3")));
        readOrCreate(QStringLiteral("박스직접입력"), QStringLiteral("0"));
        readOrCreate(QStringLiteral("특별단가사용"), QStringLiteral("1"));
        o.setProductMode = LenientInt(readOrCreate(QStringLiteral("세트상품처리방식"), QStringLiteral("0")));
        // This flag comes from the local settings, not from the shared table.
        o.showZeroDecimals = LenientInt(Settings::get(QStringLiteral("Config"), QStringLiteral("소수이하0표시"),
                                                      QStringLiteral("0"))) == 1;
        o.closingMonth = readOrCreate(QStringLiteral("마감년월"), QStringLiteral("000000"));
        o.officeCount = CountRows(QStringLiteral("office"));
        readOrCreate(QStringLiteral("주문개발양식"), QStringLiteral("0"));
        readOrCreate(QStringLiteral("포인트율1"), QStringLiteral("5"));
        o.warnHolidayOrders = LenientInt(readOrCreate(QStringLiteral("휴일주문경고"), QStringLiteral("1"))) != 0;
        o.warnUnusualQuantities = LenientInt(readOrCreate(QStringLiteral("주문수량경고"), QStringLiteral("1"))) != 0;
        o.warnPriceChanges = LenientInt(readOrCreate(QStringLiteral("단가차이경고"), QStringLiteral("1"))) != 0;
    } catch (const DbError& e) {
        ShowErrorBox(e.number, e.description, QStringLiteral("ReadOptions"), QStringLiteral("modMain"));
        return false;
    }
    Opt() = o;
    return true;
}

QString GetDecFormat(int decimals, bool thousands, bool showZero)
{
    // "0" keeps a digit before the point, while "#" lets a zero integer part vanish. With decimals
    // 2 and thousands the pattern becomes "#,##0.00"; with decimals 0, no showZero and thousands
    // it becomes "#,###".
    QString pattern = (showZero || decimals > 0) ? QStringLiteral("0") : QStringLiteral("#");
    if (thousands) pattern.prepend(QStringLiteral("#,##"));
    if (decimals > 0) pattern += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    return pattern;
}

QString FormatDecimalWith(double value, int decimals, bool thousands, bool showZero, bool showZeroDecimals)
{
    // A zero is shown as empty text unless showZero is set.
    if (!showZero && value == 0) return {};
    if (decimals < 0) decimals = 0;
    if (decimals > 10) decimals = 10;
    // A whole value drops its decimals unless zero decimals are to be shown, so 5 with decimals 2
    // shows as "5".
    if (!showZeroDecimals && value == std::trunc(value)) decimals = 0;
    const double rounded = RoundHalfUp(value, decimals);
    const bool negative = rounded < 0;
    // The digits are formatted from the absolute value, and the sign is added back at the end.
    QString digits = QString::number(std::fabs(rounded), 'f', decimals);
    QString intPart = digits;
    QString fracPart;
    const qsizetype dot = digits.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        intPart = digits.left(dot);
        fracPart = digits.mid(dot + 1);
    }
    const bool lastDigitOptional = !(showZero || decimals > 0);
    // Under the "#" pattern a zero integer part is removed, matching GetDecFormat.
    if (intPart == QLatin1String("0") && lastDigitOptional) intPart.clear();
    if (thousands && intPart.size() > 3) {
        // Commas are inserted from the right every three digits: "1234567" gets one at 4, then at
        // 1, giving "1,234,567".
        for (qsizetype i = intPart.size() - 3; i > 0; i -= 3) intPart.insert(i, QLatin1Char(','));
    }
    QString out = intPart;
    if (decimals > 0) out += QLatin1Char('.') + fracPart;
    // When nothing is left to show, no lone "-" is produced.
    if (negative && !out.isEmpty()) out.prepend(QLatin1Char('-'));
    return out;
}

QString FormatDecimal(double value, int decimals, bool thousands, bool showZero)
{
    return FormatDecimalWith(value, decimals, thousands, showZero, Opt().showZeroDecimals);
}
