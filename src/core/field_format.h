#pragma once
#include <QString>

// The text rules of the entry fields, kept apart from the widgets so that
// the grid and the windows format the same way and the rules are tested
// without a screen.

// Whether the text reads as a number: blanks around it, a sign in front,
// digits with or without thousands separators, a decimal part ("-1,234.5",
// " 12 ", ".5"). "", "-", ".", "1-2" and "12kg" do not.
bool ReadsAsNumber(const QString& text);
// The value of a text that reads as a number, separators ignored; 0 for any
// other text.
double NumberValue(const QString& text);

// The picture a number field shows: "#,##0" or "0", followed by "." and
// `decimals` zeros when decimals is above 0.
QString NumberPicture(int decimals, bool separators);
// The text written with that picture, rounded half away from zero. Worked
// on the digits themselves, so long numbers keep every digit. A text that
// does not read as a number comes back unchanged.
QString FormatNumberText(const QString& text, int decimals, bool separators);

// A field's text with its caret.
struct FieldEdit {
    QString text;
    int caret = 0;
    bool operator==(const FieldEdit&) const = default;
};

// A number field with thousands separators after one change of its text:
// reformatted, surplus decimals cut (not rounded), and the caret kept beside
// the digit the clerk typed. `caret` is where the caret stood after the
// change, in the unformatted text.
FieldEdit ReformatSeparatedNumber(const QString& text, int caret, int decimals);
// What a number field can hold: digits, thousands separators (when it shows
// them), one decimal point and a minus sign in front only. Pasted or dropped
// text is reduced to that, so "1-2" can never reach a calculation as a
// number.
FieldEdit CleanNumberInput(const QString& text, int caret, bool separators = true);
// Whether a minus sign typed over the selection [selStart, selStart +
// selLength) would stand in front and alone.
bool MinusAllowed(const QString& text, int selStart, int selLength);
// Letters fields hold A to Z and a to z only.
FieldEdit CleanLettersInput(const QString& text, int caret);

// A telephone number with dashes: area code (02, 0505, or three digits for
// other numbers beginning 0 with more than 8 digits), exchange, and the last
// four digits. Text of 5 characters or fewer, and numbers too short to keep
// a middle part between their area code and the last four digits, stay as
// typed.
QString FormatTelNo(const QString& text);

// 0 leaves the text, 1 makes it upper case, 2 lower case.
QString ConvertCaseText(const QString& text, int convertCase);

// The longest leading part of the text whose length in code page 949
// (Hangul 2) does not exceed maxBytes; a double-byte character straddling
// the limit falls away.
QString CutToByteLength(const QString& text, int maxBytes);
// The information shown when a field is left with a text longer than its
// limit.
QString OverLengthMessage(int length, int maxLength);
extern const QString kOverLengthCaption;   // "입력길이 초과"

// The row cap of a list window's query: "TOP n " when the cap is switched
// on and the number is a whole number above 0 ("050" gives "TOP 50 "),
// otherwise "".
QString SqlTopClause(bool limited, const QString& number);
