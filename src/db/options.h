#pragma once
#include <QString>
#include <utility>
#include <vector>

// System-wide options, shared by every computer through the table
// `options`, read once at start-up.
struct AppOptions {
    int multiPriceBase = 0;      // "다중단가계산기준"
    int qtyDecimals = 0;         // "수량소수점수"
    int priceDecimals = 0;       // "단가소수점수"
    int amountDecimals = 0;      // "금액소수점수"
    int vatRounding = 0;         // "부가세소수처리": 0 cut, 1 half away from zero, 2 up from one tenth
    int stockWarning = 3;        // "적정재고부족알림": 0 none, 1 proper qty, 2 out of stock, 3 both
    int setProductMode = 0;      // "세트상품처리방식"
    bool showZeroDecimals = false;  // settings "Config"/"소수이하0표시"
    int officeCount = 1;
    QString closingMonth = QStringLiteral("000000");   // "마감년월"
    // The order import's check warns, each unless its option reads 0, of an
    // order on a Sunday or holiday ("휴일주문경고"), a quantity far from what
    // the kitchen orders ("주문수량경고") and a price far from what it is
    // charged now ("단가차이경고").
    bool warnHolidayOrders = true;
    bool warnUnusualQuantities = true;
    bool warnPriceChanges = true;
};

// The values in force for this process.
AppOptions& Opt();

// Every option row a new database starts with, name and default, in the
// order start-up reads them.
const std::vector<std::pair<QString, QString>>& DefaultOptions();

// The stored value ("" when stored empty); a missing row is created with
// the default, which is returned. On an error: the error boxes, the default.
QString GetOption(const QString& name, const QString& defaultValue);
// False when the value could not be written.
bool SetOption(const QString& name, const QString& value);
// Reads every option into Opt(); false (after the standard error box) when
// the options cannot be read, which stops start-up.
bool ReadOptions();

QString GetDecFormat(int decimals, bool thousands, bool showZero);
// The display text of a number with the pattern of GetDecFormat. Whole
// numbers drop their decimals unless the show-zero-decimals flag is on.
QString FormatDecimal(double value, int decimals, bool thousands, bool showZero);
// The same with an explicit show-zero-decimals flag instead of Opt()'s.
QString FormatDecimalWith(double value, int decimals, bool thousands, bool showZero, bool showZeroDecimals);
