#pragma once
// How the workbook readers turn stored values into the text of a cell.
// Both file formats go through these, so a number or a date reads the same
// whether the order sheet came as .xls or .xlsx.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace celltext {

// Enough for every text the functions below write.
inline constexpr std::size_t kBufferSize = 40;

// The number as a clerk would type it back: whole numbers without a decimal
// point or exponent ("3", "8801234567890"), fractions in the fewest digits
// that read back as the same double ("0.5", "0.30000000000000004").
// Magnitudes from 2^53 up (where doubles stop holding every whole number)
// and below 1e-6 use the shortest exponent form ("1e+20", "1e-07").
std::size_t FormatNumber(double value, char* out);

enum class DateKind : std::uint8_t { None, Date, DateTime, Time };

// What a spreadsheet number format shows of a serial date: the date
// ("yyyy-mm-dd", "yyyy\"년\" m\"월\""), date and time, time only, or no
// date at all. Only the first section (the one for positive numbers)
// counts; quoted text, escaped characters and [brackets] are skipped, so
// "0\"일\"" or "[Red]0" are plain numbers while "[h]:mm" is a time.
DateKind ClassifyFormatCode(std::string_view code);
// The built-in formats that show dates or times, including the ones the
// Korean edition of the spreadsheet program defines (27-36, 50-58).
DateKind BuiltinFormatKind(int id);

// A serial day number as text: "yyyy-mm-dd" (Date), "yyyy-mm-dd hh:mm:ss"
// (DateTime) or "hh:mm:ss" (Time), for .xls and .xlsx alike.
// 0 (nothing written) when the value is no date the spreadsheet program
// would show (negative, or past 9999-12-31).
std::size_t FormatSerialDate(double serial, bool date1904, DateKind kind, char* out);

} // namespace celltext
