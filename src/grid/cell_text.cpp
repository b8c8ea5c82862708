/*
 * Turns stored spreadsheet numbers into cell text: plain numbers in their shortest round-trip
 * form, and serial day numbers as dates, times or both. A format code or built-in format id is
 * first classified with ClassifyFormatCode or BuiltinFormatKind, and the resulting DateKind
 * chooses what FormatSerialDate writes. Each writer fills a caller buffer of kBufferSize and
 * returns the number of characters written; FormatNumber adds no terminating zero.
 */
#include "grid/cell_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace celltext {

std::size_t FormatNumber(double value, char* out)
{
    if (!std::isfinite(value)) {
        std::memcpy(out, "#NUM!", 5);
        return 5;
    }
    // Zero, negative zero included, is written as a single "0", so -0 never shows a sign.
    if (value == 0) {   // also -0
        out[0] = '0';
        return 1;
    }
    const double a = std::fabs(value);
    // to_chars without a precision writes the shortest text that reads back as the same double:
    // 0.5 gives "0.5", and 1e20, being past 2^53, takes the scientific form "1e+20".
    const bool exponent = a >= 9007199254740992.0 || a < 1e-6;
    const auto r = std::to_chars(out, out + kBufferSize, value,
                                 exponent ? std::chars_format::scientific : std::chars_format::fixed);
    return static_cast<std::size_t>(r.ptr - out);
}

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool startsWithNoCase(std::string_view s, std::size_t at, std::string_view what)
{
    // Callers pass at below s.size(), so the subtraction cannot wrap; text is lowered before
    // comparing with the pattern, which must already be lower case.
    if (s.size() - at < what.size()) return false;
    for (std::size_t i = 0; i < what.size(); ++i)
        if (lower(s[at + i]) != what[i]) return false;
    return true;
}

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void civilFromDays(long long z, int& y, unsigned& m, unsigned& d)
{
    // Months are counted from March so the leap day ends the year, hence the year's +1 for January
    // and February. Traced for z = 0: era 4, year of era 369, day of year 306, month index 10,
    // giving 1970-01-01.
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long yy = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int>(yy + (m <= 2));
}

} // namespace

DateKind ClassifyFormatCode(std::string_view code)
{
    std::vector<char> tokens;   // one letter per run of y, m, d, h or s
    bool time = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == ';') break;
        if (c == '"') {
            const std::size_t close = code.find('"', i + 1);
            if (close == std::string_view::npos) break;
            i = close;
            continue;
        }
        if (c == '\\' || c == '_' || c == '*') {
            ++i;
            continue;
        }
        if (c == '[') {
            const std::size_t close = code.find(']', i + 1);
            if (close == std::string_view::npos) break;
            // [h], [mm], [ss]: elapsed time; anything else is a colour,
            // a condition or a locale.
            const std::string_view inner = code.substr(i + 1, close - i - 1);
            // Only brackets holding one letter repeated add a token: "[h]" and "[mm]" do, "[Red]"
            // or "[>100]" do not.
            if (!inner.empty() && inner.find_first_not_of(inner[0]) == std::string_view::npos) {
                const char l = lower(inner[0]);
                if (l == 'h' || l == 's') tokens.push_back(l);
                else if (l == 'm') tokens.push_back('M');   // elapsed minutes, never a month
            }
            i = close;
            continue;
        }
        // am/pm and a/p mark a time by themselves; i moves to the pattern's last character because
        // the loop adds one more.
        if (startsWithNoCase(code, i, "am/pm")) { time = true; i += 4; continue; }
        if (startsWithNoCase(code, i, "a/p")) { time = true; i += 2; continue; }
        const char l = lower(c);
        if (l == 'y' || l == 'm' || l == 'd' || l == 'h' || l == 's') {
            while (i + 1 < code.size() && lower(code[i + 1]) == l) ++i;
            tokens.push_back(l);
        }
    }
    bool date = false;
    for (std::size_t t = 0; t < tokens.size(); ++t) {
        switch (tokens[t]) {
        case 'y':
        case 'd': date = true; break;
        case 'h':
        case 's':
        case 'M': time = true; break;
        case 'm': {
            // Minutes follow hours or precede seconds; every other m is a month.
            const bool minute = (t > 0 && tokens[t - 1] == 'h') || (t + 1 < tokens.size() && tokens[t + 1] == 's');
            (minute ? time : date) = true;
            break;
        }
        }
    }
    if (date) return time ? DateKind::DateTime : DateKind::Date;
    return time ? DateKind::Time : DateKind::None;
}

DateKind BuiltinFormatKind(int id)
{
    // Only id 22 mixes date and time; ids in none of these ranges are plain numbers.
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 58)) return DateKind::Date;
    if (id == 22) return DateKind::DateTime;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || (id >= 45 && id <= 47)) return DateKind::Time;
    return DateKind::None;
}

std::size_t FormatSerialDate(double serial, bool date1904, DateKind kind, char* out)
{
    // Negative and non-finite serials write nothing; a time-only kind ignores the day part, so it
    // needs no date range check.
    if (kind == DateKind::None || !std::isfinite(serial) || serial < 0) return 0;
    double whole = std::floor(serial);
    // Rounding to whole seconds can reach 86400, as a fraction of 0.9999999 does; that becomes
    // 00:00:00 of the next day.
    long long seconds = std::llround((serial - whole) * 86400.0);
    if (seconds >= 86400) {
        whole += 1;
        seconds -= 86400;
    }
    const int hh = static_cast<int>(seconds / 3600);
    const int mi = static_cast<int>(seconds / 60 % 60);
    const int ss = static_cast<int>(seconds % 60);
    if (kind == DateKind::Time)
        return static_cast<std::size_t>(std::snprintf(out, kBufferSize, "%02d:%02d:%02d", hh, mi, ss));

    const double last = date1904 ? 2957003 : 2958465;   // 9999-12-31
    // The 1900 system has no day 0, so serial 0 writes nothing there, while the 1904 system starts
    // at 0.
    if (whole > last || (!date1904 && whole < 1)) return 0;
    const long long day = static_cast<long long>(whole);
    int y;
    unsigned m, d;
    if (!date1904 && day == 60) {
        // The 1900 date system counts a 29 February 1900 that never was.
        y = 1900;
        m = 2;
        d = 29;
    } else {
        // Serials before the counted leap day are offset one day less than those after it: serial
        // 1 gives 1900-01-01, 59 gives 1900-02-28 and 61 gives 1900-03-01; in the 1904 system
        // serial 0 gives 1904-01-01.
        const long long unixDay = date1904 ? day - 24107 : (day < 60 ? day - 25568 : day - 25569);
        civilFromDays(unixDay, y, m, d);
    }
    if (kind == DateKind::Date)
        return static_cast<std::size_t>(std::snprintf(out, kBufferSize, "%04d-%02u-%02u", y, m, d));
    return static_cast<std::size_t>(
        std::snprintf(out, kBufferSize, "%04d-%02u-%02u %02d:%02d:%02d", y, m, d, hh, mi, ss));
}

} // namespace celltext
