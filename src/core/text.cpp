#include "core/text.h"

#include <charconv>
#include <limits>

#include <algorithm>
#include <iterator>

#include <QMutex>
#include <array>
#include <atomic>
#include <iconv.h>
#include <memory>

namespace {

// Per character of the Basic Multilingual Plane the number of bytes code
// page 949 needs (1 for characters it cannot hold, which the legacy
// conversion writes as a single "?"). Filled one character at a time as
// characters are met: building the whole table cost every start of the
// program about 10 ms. 0 marks a character not yet asked.
std::array<std::atomic<quint8>, 65536> cp949Table;
QMutex cp949Lock;

int cp949Width(char16_t c)
{
    QMutexLocker locked(&cp949Lock);
    static iconv_t cd = iconv_open("CP949", "UTF-16LE");
    int width = 1;
    if (cd != iconv_t(-1)) {
        char in[2] = {char(c & 0xFF), char(c >> 8)};
        char out[8];
        char* ip = in;
        char* op = out;
        size_t il = 2, ol = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const size_t r = iconv(cd, &ip, &il, &op, &ol);
        width = (r == size_t(-1)) ? 1 : int(sizeof out - ol);
    }
    cp949Table[c].store(quint8(width), std::memory_order_relaxed);
    return width;
}

int charWidth(char32_t cp)
{
    if (cp < 0x80) return 1;
    if (cp >= 0xAC00 && cp <= 0xD7A3) return 2;
    if (cp >= 0x10000 || (cp >= 0xD800 && cp <= 0xDFFF)) return 1;
    const quint8 known = cp949Table[cp].load(std::memory_order_relaxed);
    return known ? known : cp949Width(char16_t(cp));
}

QByteArray convert(const char* to, const char* from, const QByteArray& input, bool skipInvalid,
                   bool* sawInvalid = nullptr)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1)) return {};
    QByteArray out;
    out.resize(input.size() * 2 + 16);
    char* ip = const_cast<char*>(input.constData());
    size_t il = size_t(input.size());
    char* op = out.data();
    size_t ol = size_t(out.size());
    while (il > 0) {
        if (iconv(cd, &ip, &il, &op, &ol) != size_t(-1)) break;
        if (errno == E2BIG) {
            const qsizetype used = op - out.data();
            out.resize(out.size() * 2);
            op = out.data() + used;
            ol = size_t(out.size() - used);
        } else if (errno == EILSEQ || errno == EINVAL) {
            if (sawInvalid) *sawInvalid = true;
            // A character the target cannot hold becomes "?", as the legacy
            // conversion did; a broken input sequence is skipped.
            const bool fromUtf8 = qstrcmp(from, "UTF-8") == 0;
            size_t skip = 1;
            if (fromUtf8) {
                const unsigned char lead = static_cast<unsigned char>(*ip);
                skip = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
                skip = std::min(skip, il);
            }
            ip += skip;
            il -= skip;
            if (!skipInvalid) {
                if (ol < 1) {
                    const qsizetype used = op - out.data();
                    out.resize(out.size() * 2);
                    op = out.data() + used;
                    ol = size_t(out.size() - used);
                }
                *op++ = '?';
                --ol;
            }
        } else {
            break;
        }
    }
    out.resize(op - out.data());
    iconv_close(cd);
    return out;
}

} // namespace

int ByteLen(const QString& text)
{
    int n = 0;
    for (char32_t cp : text.toUcs4()) n += charWidth(cp);
    return n;
}

QString LeftBytes(const QString& text, int n, bool noPad)
{
    if (n <= 0 || text.isEmpty()) return {};
    QString out;
    int used = 0;
    const QList<uint> ucs = text.toUcs4();
    for (uint cp : ucs) {
        const int w = charWidth(cp);
        if (used + w > n) {
            // The cut falls inside this character: drop it and pad.
            if (used < n && !noPad && !out.isEmpty()) out += QLatin1Char(' ');
            return out;
        }
        used += w;
        out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1);
        if (used == n) break;
    }
    return out;
}

QByteArray ToCp949(const QString& text)
{
    return convert("CP949", "UTF-8", text.toUtf8(), false);
}

QString FromCp949(const QByteArray& bytes)
{
    return QString::fromUtf8(convert("UTF-8", "CP949", bytes, false));
}

std::optional<QString> StrictFromCp949(const QByteArray& bytes)
{
    bool invalid = false;
    const QByteArray utf8 = convert("UTF-8", "CP949", bytes, false, &invalid);
    if (invalid) return std::nullopt;
    return QString::fromUtf8(utf8);
}

QString Base64Encode(const QString& text)
{
    return QString::fromLatin1(ToCp949(text).toBase64());
}

QString Base64Decode(const QString& text)
{
    return FromCp949(QByteArray::fromBase64(text.toLatin1()));
}

QString FormatMsg(const QString& text, const QStringList& args)
{
    QString out = text;
    for (int i = 0; i < args.size(); ++i)
        out.replace(QLatin1Char('%') + QString::number(i), args.at(i));
    return out;
}

QString NullToEmpty(const QVariant& value)
{
    if (!value.isValid() || value.isNull()) return {};
    return value.toString();
}

double LenientNumber(const QString& text)
{
    int i = 0;
    const int n = text.size();
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t'))) ++i;
    const int start = i;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) ++i;
    const int digitsStart = i;
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) ++i;
    int digits = i - digitsStart;
    if (i < n && text[i] == QLatin1Char('.')) {
        int j = i + 1;
        while (j < n && text[j].isDigit() && text[j].unicode() < 128) ++j;
        digits += j - i - 1;
        if (j - i - 1 > 0 || digits > 0) i = j;
    }
    if (digits == 0) return 0.0;
    // An exponent belongs to the number ("1e-07", "1.5E+2"), as a
    // spreadsheet writes very small and very large values; "12e" and "3E+"
    // end before the letter.
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        int j = i + 1;
        if (j < n && (text[j] == QLatin1Char('-') || text[j] == QLatin1Char('+'))) ++j;
        const int exponentDigits = j;
        while (j < n && text[j].isDigit() && text[j].unicode() < 128) ++j;
        if (j > exponentDigits) i = j;
    }
    QByteArray number = text.mid(start, i - start).toLatin1();
    if (number.startsWith('+')) number.remove(0, 1);
    double v = 0;
    const auto r = std::from_chars(number.constData(), number.constData() + number.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
        // Past the range: an infinity that callers can refuse, not a
        // quietly wrong number; below it, 0.
        const bool tiny = number.contains("e-") || number.contains("E-");
        const double huge = std::numeric_limits<double>::infinity();
        return tiny ? 0.0 : (number.startsWith('-') ? -huge : huge);
    }
    return v;
}

int LenientInt(const QString& text)
{
    const double v = LenientNumber(text);
    if (v > 2147483647.0) return 2147483647;
    if (v < -2147483648.0) return -2147483647 - 1;
    return int(v);
}

QString WithParen(const QString& text, const QString& extra)
{
    if (extra.isEmpty()) return text;
    return text + QLatin1Char('(') + extra + QLatin1Char(')');
}

namespace {
// The nineteen initial consonants in syllable order, as compatibility jamo.
constexpr char16_t kInitialJamo[19] = {u'ㄱ', u'ㄲ', u'ㄴ', u'ㄷ', u'ㄸ', u'ㄹ', u'ㅁ', u'ㅂ', u'ㅃ', u'ㅅ',
                                       u'ㅆ', u'ㅇ', u'ㅈ', u'ㅉ', u'ㅊ', u'ㅋ', u'ㅌ', u'ㅍ', u'ㅎ'};
constexpr char16_t kFirstSyllable = 0xAC00;
constexpr char16_t kLastSyllable = 0xD7A3;
constexpr int kSyllablesPerInitial = 21 * 28;   // medial vowels x finals
} // namespace

QString HangulInitials(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c.unicode() >= kFirstSyllable && c.unicode() <= kLastSyllable)
            c = QChar(kInitialJamo[(c.unicode() - kFirstSyllable) / kSyllablesPerInitial]);
    return out;
}

bool IsHangulInitialsWord(const QString& text)
{
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (std::find(std::begin(kInitialJamo), std::end(kInitialJamo), c.unicode()) == std::end(kInitialJamo))
            return false;
    return true;
}
