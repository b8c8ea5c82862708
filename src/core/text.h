#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <string>

// Text measuring and conversion in the legacy Korean code page (949), where a
// Hangul syllable takes two bytes. Database widths and file formats of this
// system count in those bytes.
int ByteLen(const QString& text);
// The first n bytes of the text in code page 949. A double-byte character cut
// in half is dropped and, unless noPad, replaced by one space.
QString LeftBytes(const QString& text, int n, bool noPad = false);
QByteArray ToCp949(const QString& text);
QString FromCp949(const QByteArray& bytes);
// The bytes read as code page 949, or nullopt when a sequence in them is
// none of its characters (FromCp949 would show it as "?").
std::optional<QString> StrictFromCp949(const QByteArray& bytes);

// The 8-bit text of a file that names its Windows code page (949, 1252,
// 10000 for Mac Roman...). A code page the system does not know reads as
// 1252; a byte it has no character for, or a double-byte character cut off,
// becomes U+FFFD.
class CodePageDecoder {
public:
    CodePageDecoder();
    ~CodePageDecoder();
    CodePageDecoder(const CodePageDecoder&) = delete;
    CodePageDecoder& operator=(const CodePageDecoder&) = delete;
    void set(int codePage);
    void decode(const unsigned char* data, std::size_t size, std::u16string& out);

private:
    struct State;
    std::unique_ptr<State> state_;
};

QString Base64Encode(const QString& text);
QString Base64Decode(const QString& text);

// Each precomposed Hangul syllable (U+AC00..U+D7A3) replaced by its initial
// consonant as a compatibility jamo ("양파즙" gives "ㅇㅍㅈ"); every other
// character unchanged.
QString HangulInitials(const QString& text);
// True for a non-empty text made only of the compatibility jamo that can
// begin a syllable (ㄱ ㄲ ㄴ ... ㅎ): a search by initial consonants.
bool IsHangulInitialsWord(const QString& text);

// Replaces "%0", "%1", ... by the arguments, in increasing order of index.
QString FormatMsg(const QString& text, const QStringList& args);
// A database null (or invalid variant) reads as "".
QString NullToEmpty(const QVariant& value);
// The longest leading decimal number of the text, with its exponent; 0
// when there is none ("12kg" reads 12, "" reads 0, "-3.5" reads -3.5,
// "1e-07" reads 0.0000001; "1e999" reads infinity).
double LenientNumber(const QString& text);
int LenientInt(const QString& text);
// "text(extra)", or the text alone when extra is empty.
QString WithParen(const QString& text, const QString& extra = {});
