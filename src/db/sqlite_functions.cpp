/*
 * Registers Jet-style SQL functions on a SQLite connection so that the windows' queries can call
 * them. RegisterJetFunctions registers one scalar callback for each function. Every callback
 * except ISNUMERIC returns NULL for a NULL argument, reads its argument as UTF-8 text, and answers
 * through helpers that carry text between SQLite and QString. JetIsNumeric is the text test that
 * ISNUMERIC applies.
 */
#include "db/sqlite_functions.h"

#include "core/text.h"

#include <QString>
#include <cctype>
#include <cstring>
#include <sqlite3.h>

namespace {

QString argText(sqlite3_value* v)
{
    // sqlite3_value_text is called before sqlite3_value_bytes so that the byte count belongs to
    // the converted text. A null pointer gives a null QString.
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

void resultText(sqlite3_context* ctx, const QString& s)
{
    const QByteArray b = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because b is freed when this function returns.
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

void ucaseFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    const auto* p = reinterpret_cast<const unsigned char*>(sqlite3_value_text(argv[0]));
    const int n = sqlite3_value_bytes(argv[0]);
    bool ascii = true;
    // Pure ASCII is upper-cased byte by byte with no QString round trip, so the length stays n.
    // Any byte of 0x80 or more sends the whole text through QString::toUpper instead.
    for (int i = 0; i < n && ascii; ++i) ascii = p[i] < 0x80;
    if (ascii) {
        std::string s(reinterpret_cast<const char*>(p), size_t(n));
        for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
        sqlite3_result_text(ctx, s.data(), n, SQLITE_TRANSIENT);
        return;
    }
    resultText(ctx, argText(argv[0]).toUpper());
}

void lenFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    // Characters, not bytes: count UTF-8 lead bytes.
    const auto* p = reinterpret_cast<const unsigned char*>(sqlite3_value_text(argv[0]));
    const int n = sqlite3_value_bytes(argv[0]);
    sqlite3_int64 len = 0;
    // For example, "a가" is the bytes 61 EA B0 80. Only 61 and EA are not continuation bytes, so
    // LEN gives 2.
    for (int i = 0; i < n; ++i) if ((p[i] & 0xC0) != 0x80) ++len;
    sqlite3_result_int64(ctx, len);
}

void sideFn(sqlite3_context* ctx, sqlite3_value** argv, bool left)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    const QString s = argText(argv[0]);
    // Counts are in QString's UTF-16 units. A negative count becomes 0 and gives an empty text,
    // and a count past the end gives the whole text.
    const qsizetype count = qMax<qsizetype>(0, sqlite3_value_int64(argv[1]));
    resultText(ctx, left ? s.left(count) : s.right(count));
}

void leftFn(sqlite3_context* ctx, int, sqlite3_value** argv) { sideFn(ctx, argv, true); }
void rightFn(sqlite3_context* ctx, int, sqlite3_value** argv) { sideFn(ctx, argv, false); }

void isNumericFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: sqlite3_result_int(ctx, 1); return;
    case SQLITE_NULL: sqlite3_result_int(ctx, 0); return;
    default: break;
    }
    // Text and blob values are judged by their text form.
    sqlite3_result_int(ctx, JetIsNumeric(reinterpret_cast<const char*>(sqlite3_value_text(argv[0]))) ? 1 : 0);
}

void hangulInitialsFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    resultText(ctx, HangulInitials(argText(argv[0])));
}

} // namespace

bool JetIsNumeric(const char* s)
{
    if (!s) return false;
    while (*s == ' ' || *s == '\t') ++s;
    if (*s == '+' || *s == '-') ++s;
    int digits = 0;
    while (std::isdigit(static_cast<unsigned char>(*s))) { ++s; ++digits; }
    if (*s == '.') {
        ++s;
        while (std::isdigit(static_cast<unsigned char>(*s))) { ++s; ++digits; }
    }
    // " -1.5e3 " passes, "1." and ".5" pass, and "." or "-" fail here with no digits.
    if (digits == 0) return false;
    if (*s == 'e' || *s == 'E') {
        ++s;
        if (*s == '+' || *s == '-') ++s;
        // An exponent needs at least one digit, so "1e" and "1e+" fail.
        if (!std::isdigit(static_cast<unsigned char>(*s))) return false;
        while (std::isdigit(static_cast<unsigned char>(*s))) ++s;
    }
    while (*s == ' ' || *s == '\t') ++s;
    return *s == '\0';
}

bool RegisterJetFunctions(sqlite3* db)
{
    // The deterministic flag lets SQLite use these functions in indexes and reuse their results.
    // The chain stops at the first failure, and functions registered before it stay registered.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    return sqlite3_create_function(db, "UCASE", 1, flags, nullptr, ucaseFn, nullptr, nullptr) == SQLITE_OK
           && sqlite3_create_function(db, "LEN", 1, flags, nullptr, lenFn, nullptr, nullptr) == SQLITE_OK
           && sqlite3_create_function(db, "JET_LEFT", 2, flags, nullptr, leftFn, nullptr, nullptr) == SQLITE_OK
           && sqlite3_create_function(db, "JET_RIGHT", 2, flags, nullptr, rightFn, nullptr, nullptr) == SQLITE_OK
           && sqlite3_create_function(db, "ISNUMERIC", 1, flags, nullptr, isNumericFn, nullptr, nullptr) == SQLITE_OK
           && sqlite3_create_function(db, "HANGUL_INITIALS", 1, flags, nullptr, hangulInitialsFn, nullptr, nullptr)
                  == SQLITE_OK;
}
