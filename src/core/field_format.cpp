/*
 * Carries out the entry fields' text rules on plain strings. The number functions start from
 * parseNumber, which splits a text into a sign, integer digits and decimal digits, so
 * ReadsAsNumber, NumberValue, FormatNumberText, ReformatSeparatedNumber and SqlTopClause agree on
 * what counts as a number. FormatNumberText rounds and groups the digit strings themselves. The
 * input cleaners keep the caret in step with the characters they keep.
 */
#include "core/field_format.h"

#include "core/text.h"

#include <algorithm>
#include <climits>
#include <cmath>

const QString kOverLengthCaption = QStringLiteral("입력길이 초과");

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

struct ParsedNumber {
    bool ok = false;
    bool negative = false;
    QString intDigits;    // separators removed
    QString fracDigits;
};

ParsedNumber parseNumber(const QString& text)
{
    ParsedNumber p;
    const QString t = text.trimmed();
    int i = 0;
    const int n = int(t.size());
    if (i < n && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
        p.negative = t[i] == QLatin1Char('-');
        ++i;
    }
    // Thousands separators may stand only after a first digit.
    while (i < n && (isAsciiDigit(t[i]) || (t[i] == QLatin1Char(',') && !p.intDigits.isEmpty()))) {
        if (t[i] != QLatin1Char(',')) p.intDigits += t[i];
        ++i;
    }
    if (i < n && t[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && isAsciiDigit(t[i])) p.fracDigits += t[i++];
    }
    p.ok = i == n && (!p.intDigits.isEmpty() || !p.fracDigits.isEmpty());
    return p;
}

// Adds one to a string of decimal digits.
QString incremented(QString digits)
{
    // Carries from the right: "199" gives "200"; all nines grow a digit, so "99" gives "100" and
    // "" gives "1".
    for (int i = int(digits.size()) - 1; i >= 0; --i) {
        if (digits[i] == QLatin1Char('9')) {
            digits[i] = QLatin1Char('0');
        } else {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
    }
    return QLatin1Char('1') + digits;
}

QString grouped(const QString& digits)
{
    QString out = digits;
    // Inserts from the right every three digits: "1234567" becomes "1234,567", then "1,234,567".
    for (int i = int(out.size()) - 3; i > 0; i -= 3) out.insert(i, QLatin1Char(','));
    return out;
}

} // namespace

bool ReadsAsNumber(const QString& text)
{
    return parseNumber(text).ok;
}

double NumberValue(const QString& text)
{
    const ParsedNumber p = parseNumber(text);
    if (!p.ok) return 0;
    QString plain = p.intDigits.isEmpty() ? QStringLiteral("0") : p.intDigits;
    if (!p.fracDigits.isEmpty()) plain += QLatin1Char('.') + p.fracDigits;
    const double v = plain.toDouble();
    return p.negative ? -v : v;
}

QString NumberPicture(int decimals, bool separators)
{
    QString picture = separators ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (decimals > 0) picture += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    return picture;
}

QString FormatNumberText(const QString& text, int decimals, bool separators)
{
    const ParsedNumber p = parseNumber(text);
    if (!p.ok) return text;
    if (decimals < 0) decimals = 0;
    QString frac = p.fracDigits;
    // Pads or cuts the decimals to exactly `decimals` digits, so rounding becomes one increment:
    // "9.995" at 2 decimals gives "999", and the next digit, 5, makes it "1000", read as "10.00".
    QString whole = p.intDigits + frac.left(decimals).leftJustified(decimals, QLatin1Char('0'));
    if (frac.size() > decimals && frac[decimals] >= QLatin1Char('5')) whole = incremented(whole);
    QString intPart = whole.left(whole.size() - decimals);
    QString fracPart = whole.right(decimals);
    while (intPart.size() > 1 && intPart[0] == QLatin1Char('0')) intPart.remove(0, 1);
    if (intPart.isEmpty()) intPart = QStringLiteral("0");
    // A result that rounds to zero loses its sign: "-0.004" at 2 decimals gives "0.00", not
    // "-0.00".
    const bool zero = std::all_of(whole.begin(), whole.end(), [](QChar c) { return c == QLatin1Char('0'); });
    QString out = separators ? grouped(intPart) : intPart;
    if (decimals > 0) out += QLatin1Char('.') + fracPart;
    if (p.negative && !zero) out.prepend(QLatin1Char('-'));
    return out;
}

FieldEdit ReformatSeparatedNumber(const QString& text, int caret, int decimals)
{
    const int dot = int(text.indexOf(QLatin1Char('.')));
    int excess = 0;
    // Surplus decimals are cut before formatting, which leaves no digit to round on, so "1.239" at
    // 2 decimals becomes "1.23".
    if (decimals > 0 && dot >= 0) excess = std::max(0, int(text.size()) - dot - 1 - decimals);
    const QString formatted = FormatNumberText(excess > 0 ? text.left(text.size() - excess) : text, decimals, true);
    if (formatted == text) return {text, caret};
    int p = caret;
    // A longer result means a separator appeared, so the caret steps right ("1234" with the caret
    // at 4 gives "1,234" with the caret at 5). With no point typed and decimals shown, the growth
    // may be the added decimal part behind the caret, so the caret stays. A removed separator
    // steps it left.
    if (formatted.size() > text.size()) {
        if (!(decimals > 0 && dot < 0)) p = caret + 1;
    } else if (formatted.size() < text.size() && excess == 0) {
        p = std::max(0, caret - 1);
    }
    return {formatted, std::clamp(p, 0, int(formatted.size()))};
}

FieldEdit CleanNumberInput(const QString& text, int caret, bool separators)
{
    FieldEdit out;
    bool seenDot = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        bool keep = false;
        // Commas count only before the point, and a minus only as the first kept character: "1-2"
        // with the caret at 3 gives "12" with the caret at 2.
        if (isAsciiDigit(c)) keep = true;
        else if (c == QLatin1Char(',') && !seenDot) keep = separators;
        else if (c == QLatin1Char('.') && !seenDot) keep = seenDot = true;
        else if (c == QLatin1Char('-')) keep = out.text.isEmpty();
        if (keep) {
            out.text += c;
            if (i < caret) ++out.caret;
        }
    }
    return out;
}

bool MinusAllowed(const QString& text, int selStart, int selLength)
{
    if (selStart != 0) return false;
    return !text.mid(selLength).contains(QLatin1Char('-'));
}

FieldEdit CleanLettersInput(const QString& text, int caret)
{
    FieldEdit out;
    for (int i = 0; i < text.size(); ++i) {
        if (!isAsciiLetter(text[i])) continue;
        out.text += text[i];
        if (i < caret) ++out.caret;
    }
    return out;
}

QString FormatTelNo(const QString& text)
{
    if (text.size() <= 5) return text;
    QString digits;
    for (QChar c : text)
        if (isAsciiDigit(c)) digits += c;
    if (digits.size() <= 4) return digits;
    // Traced: "0212345678" gives "02-1234-5678"; "01012345678" gives "010-1234-5678"; "12345678"
    // with no leading 0 gives "1234-5678".
    int area = 0;
    if (digits.startsWith(QLatin1String("02"))) area = 2;
    else if (digits.startsWith(QLatin1String("0505"))) area = 4;
    else if (digits.startsWith(QLatin1Char('0')) && digits.size() > 8) area = 3;
    const int middle = int(digits.size()) - area - 4;
    // "02-1234" has the digits "021234", area 2 and no middle digits, so it comes back as typed.
    if (middle < 1) return text;
    const QString last = digits.right(4);
    if (area == 0) return digits.left(middle) + QLatin1Char('-') + last;
    return digits.left(area) + QLatin1Char('-') + digits.mid(area, middle) + QLatin1Char('-') + last;
}

QString ConvertCaseText(const QString& text, int convertCase)
{
    if (convertCase == 1) return text.toUpper();
    if (convertCase == 2) return text.toLower();
    return text;
}

QString CutToByteLength(const QString& text, int maxBytes)
{
    if (maxBytes <= 0 || ByteLen(text) <= maxBytes) return text;
    return LeftBytes(text, maxBytes, true);
}

QString OverLengthMessage(int length, int maxLength)
{
    return QStringLiteral("최대 입력 길이를 초과하였습니다. 입력된 자료는 길이에 맞게 자동으로 짤립니다.\n\n"
                          "현재 입력된 길이는 %1 이며, 최대입력 길이는 %2 입니다.\n"
                          "(한글은 한 글자당 길이가 2입니다.)")
        .arg(length)
        .arg(maxLength);
}

QString SqlTopClause(bool limited, const QString& number)
{
    if (!limited || !ReadsAsNumber(number)) return {};
    // Decimals are dropped before the check, so "0.5" gives "" and "2.9" gives "TOP 2 "; values
    // above INT_MAX are capped.
    const double v = std::trunc(NumberValue(number));
    if (v < 1) return {};
    const long long n = v > double(INT_MAX) ? INT_MAX : static_cast<long long>(v);
    return QStringLiteral("TOP ") + QString::number(n) + QLatin1Char(' ');
}
