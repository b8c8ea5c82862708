#include "core/text.h"

#include <cerrno>
#include <charconv>
#include <limits>

#include <algorithm>
#include <iterator>

#include <QMutex>
#include <array>
#include <atomic>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace {

// The conversions of code page 949 come from the system: glibc's iconv on
// Linux, Windows' own code page tables on Windows. Both behave as the legacy
// conversion did: a character the code page cannot hold becomes one "?", and
// a broken byte sequence becomes "?" for its first byte, the rest read anew.

#ifdef Q_OS_WIN
constexpr UINT kCp949 = 949;

// The bytes of one character (one or two UTF-16 units), or empty when the
// code page cannot hold it. No best fit: "é" must not quietly become "e".
QByteArray encodeOne(const wchar_t* units, int count)
{
    char out[8];
    BOOL usedDefault = FALSE;
    const int n = WideCharToMultiByte(kCp949, WC_NO_BEST_FIT_CHARS, units, count, out, sizeof out, nullptr,
                                      &usedDefault);
    if (n <= 0 || usedDefault) return {};
    return QByteArray(out, n);
}

int cp949Bytes(char16_t c)
{
    const wchar_t unit = wchar_t(c);
    const QByteArray bytes = encodeOne(&unit, 1);
    return bytes.isEmpty() ? 1 : int(bytes.size());
}

QByteArray encodeCp949(const QString& text, bool* sawInvalid)
{
    const auto* units = reinterpret_cast<const wchar_t*>(text.utf16());
    const int count = int(text.size());
    if (count == 0) return {};
    // The whole text at once when every character has its bytes, the usual case.
    BOOL usedDefault = FALSE;
    const int size = WideCharToMultiByte(kCp949, WC_NO_BEST_FIT_CHARS, units, count, nullptr, 0, nullptr,
                                         &usedDefault);
    if (size > 0 && !usedDefault) {
        QByteArray out(size, Qt::Uninitialized);
        WideCharToMultiByte(kCp949, WC_NO_BEST_FIT_CHARS, units, count, out.data(), size, nullptr, nullptr);
        return out;
    }
    QByteArray out;
    out.reserve(count * 2);
    for (int i = 0; i < count;) {
        const int len = QChar::isHighSurrogate(text.at(i).unicode()) && i + 1 < count
                                && QChar::isLowSurrogate(text.at(i + 1).unicode())
                            ? 2
                            : 1;
        const QByteArray bytes = encodeOne(units + i, len);
        if (bytes.isEmpty()) {
            if (sawInvalid) *sawInvalid = true;
            out += '?';
        } else {
            out += bytes;
        }
        i += len;
    }
    return out;
}

QString decodeCp949(const QByteArray& bytes, bool* sawInvalid)
{
    if (bytes.isEmpty()) return {};
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    // Windows reads a byte that starts no character (0x80, for one) as the
    // control character of that number; glibc, and so the legacy
    // conversion, call it broken. Only bytes below 0x80 stand alone.
    bool whole = true;
    for (qsizetype i = 0; i < n && whole;) {
        if (p[i] < 0x80) ++i;
        else if (IsDBCSLeadByteEx(kCp949, p[i]) && i + 1 < n) i += 2;
        else whole = false;
    }
    if (whole) {
        const int size = MultiByteToWideChar(kCp949, MB_ERR_INVALID_CHARS, bytes.constData(), int(n), nullptr, 0);
        if (size > 0) {
            QString out(size, Qt::Uninitialized);
            MultiByteToWideChar(kCp949, MB_ERR_INVALID_CHARS, bytes.constData(), int(n),
                                reinterpret_cast<wchar_t*>(out.data()), size);
            return out;
        }
    }
    // Somewhere a sequence is broken: one character at a time, "?" for the
    // first byte of a broken one and the rest read anew.
    QString out;
    for (qsizetype i = 0; i < n;) {
        if (p[i] < 0x80) {
            out += QChar(p[i++]);
            continue;
        }
        wchar_t unit = 0;
        if (IsDBCSLeadByteEx(kCp949, p[i]) && i + 1 < n
            && MultiByteToWideChar(kCp949, MB_ERR_INVALID_CHARS, bytes.constData() + i, 2, &unit, 1) == 1) {
            out += QChar(char16_t(unit));
            i += 2;
            continue;
        }
        if (sawInvalid) *sawInvalid = true;
        out += QLatin1Char('?');
        ++i;
    }
    return out;
}
#else
QByteArray convert(const char* to, const char* from, const QByteArray& input, bool* sawInvalid)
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
            const bool fromUtf8 = qstrcmp(from, "UTF-8") == 0;
            size_t skip = 1;
            if (fromUtf8) {
                const unsigned char lead = static_cast<unsigned char>(*ip);
                skip = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
                skip = std::min(skip, il);
            }
            ip += skip;
            il -= skip;
            if (ol < 1) {
                const qsizetype used = op - out.data();
                out.resize(out.size() * 2);
                op = out.data() + used;
                ol = size_t(out.size() - used);
            }
            *op++ = '?';
            --ol;
        } else {
            break;
        }
    }
    out.resize(op - out.data());
    iconv_close(cd);
    return out;
}

int cp949Bytes(char16_t c)
{
    static iconv_t cd = iconv_open("CP949", "UTF-16LE");
    if (cd == iconv_t(-1)) return 1;
    char in[2] = {char(c & 0xFF), char(c >> 8)};
    char out[8];
    char* ip = in;
    char* op = out;
    size_t il = 2, ol = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const size_t r = iconv(cd, &ip, &il, &op, &ol);
    return r == size_t(-1) ? 1 : int(sizeof out - ol);
}

QByteArray encodeCp949(const QString& text, bool* sawInvalid)
{
    return convert("CP949", "UTF-8", text.toUtf8(), sawInvalid);
}

QString decodeCp949(const QByteArray& bytes, bool* sawInvalid)
{
    return QString::fromUtf8(convert("UTF-8", "CP949", bytes, sawInvalid));
}
#endif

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
    const int width = cp949Bytes(c);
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
    return encodeCp949(text, nullptr);
}

QString FromCp949(const QByteArray& bytes)
{
    return decodeCp949(bytes, nullptr);
}

std::optional<QString> StrictFromCp949(const QByteArray& bytes)
{
    bool invalid = false;
    QString text = decodeCp949(bytes, &invalid);
    if (invalid) return std::nullopt;
    return text;
}

#ifdef Q_OS_WIN
struct CodePageDecoder::State {
    UINT codePage = 0;   // 0: none set, bytes read as Latin-1
};

void CodePageDecoder::set(int codePage)
{
    switch (codePage) {
    case 367: codePage = 20127; break;     // ASCII
    case 1200:                             // not for 8-bit strings
    case 32769: codePage = 1252; break;
    case 32768: codePage = 10000; break;   // Mac Roman
    default: break;
    }
    state_->codePage = IsValidCodePage(UINT(codePage)) ? UINT(codePage) : 1252;
}

void CodePageDecoder::decode(const unsigned char* data, std::size_t size, std::u16string& out)
{
    const UINT cp = state_->codePage;
    if (cp == 0) {
        out.append(data, data + size);
        return;
    }
    const auto* bytes = reinterpret_cast<const char*>(data);
    const int whole = MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, bytes, int(size), nullptr, 0);
    if (whole > 0) {
        const std::size_t at = out.size();
        out.resize(at + std::size_t(whole));
        MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, bytes, int(size), reinterpret_cast<wchar_t*>(&out[at]), whole);
        return;
    }
    for (std::size_t i = 0; i < size;) {
        const std::size_t len = IsDBCSLeadByteEx(cp, data[i]) ? 2 : 1;
        wchar_t unit[2];
        const int n = i + len <= size
                          ? MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, bytes + i, int(len), unit, 2)
                          : 0;
        if (n > 0) {
            out.append(reinterpret_cast<const char16_t*>(unit), std::size_t(n));
            i += len;
        } else {
            out.push_back(0xFFFD);
            ++i;
        }
    }
}
#else
struct CodePageDecoder::State {
    iconv_t cd = invalid();
    static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }
    void close()
    {
        if (cd != invalid()) iconv_close(cd);
        cd = invalid();
    }
    ~State() { close(); }
};

void CodePageDecoder::set(int codePage)
{
    state_->close();
    std::string name;
    switch (codePage) {
    case 367: name = "ASCII"; break;
    case 1200: name = "UTF-16LE"; break;   // not for 8-bit strings: read as 1252
    case 1361: name = "JOHAB"; break;
    case 10000:
    case 32768: name = "MACINTOSH"; break;
    case 32769: name = "CP1252"; break;
    default: name = "CP" + std::to_string(codePage); break;
    }
    if (codePage != 1200) state_->cd = iconv_open("UTF-16LE", name.c_str());
    if (state_->cd == State::invalid()) state_->cd = iconv_open("UTF-16LE", "CP1252");
}

void CodePageDecoder::decode(const unsigned char* data, std::size_t size, std::u16string& out)
{
    iconv_t cd = state_->cd;
    if (cd == State::invalid()) {
        out.append(data, data + size);   // Latin-1
        return;
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(reinterpret_cast<const char*>(data));
    std::size_t inLeft = size;
    char buf[512];
    while (inLeft > 0) {
        char* o = buf;
        std::size_t oLeft = sizeof buf;
        const std::size_t rc = iconv(cd, &in, &inLeft, &o, &oLeft);
        const int err = errno;
        for (const char* c = buf; c + 1 < o; c += 2)
            out.push_back(static_cast<char16_t>(static_cast<unsigned char>(c[0]) | (static_cast<unsigned char>(c[1]) << 8)));
        if (rc == static_cast<std::size_t>(-1) && err != E2BIG) {
            // A byte the code page has no character for, or a cut-off
            // double-byte character.
            out.push_back(0xFFFD);
            ++in;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
}
#endif

CodePageDecoder::CodePageDecoder() : state_(std::make_unique<State>()) {}
CodePageDecoder::~CodePageDecoder() = default;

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
