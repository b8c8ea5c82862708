/*
 * Tests the byte-based text helpers built on code page 949: byte lengths and byte cuts, conversion
 * to and from bytes with strict and lenient reading, Base64 over those bytes, numbered
 * placeholders and lenient number reading. It also tests the rounding helpers and Normalize15. A
 * character the code page holds takes one or two bytes, while one it cannot hold is written as '?'
 * and counts as one byte.
 */
#include "core/rounding.h"
#include "core/text.h"

#include <QtTest>
#include <limits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

class TestText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Counts bytes in code page 949: "가a" is two plus one, and "①a①" is 2 + 1 + 2 = 5.
    void byteLen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("bytes");
        QTest::addRow("hangul then latin") << QStringLiteral("가a") << 3;
        QTest::addRow("empty") << QString() << 0;
        QTest::addRow("ascii") << QStringLiteral("ABC 12") << 6;
        QTest::addRow("hanja is double") << QStringLiteral("漢") << 2;
        // The emoji is one character stored as a surrogate pair, yet it counts as one byte.
        QTest::addRow("emoji is one (written as ?)") << QStringLiteral("😀") << 1;
        QTest::addRow("symbols code page 949 holds") << QStringLiteral("①㈜Ω€ㄱ·") << 12;
        // Each letter the code page lacks counts as one byte, the size of its '?'.
        QTest::addRow("latin it cannot hold is one") << QStringLiteral("Āé") << 2;
        QTest::addRow("the same symbol again") << QStringLiteral("①a①") << 5;
    }
    void byteLen()
    {
        QFETCH(QString, text);
        QFETCH(int, bytes);
        QCOMPARE(ByteLen(text), bytes);
    }

    // n is a byte limit. When the cut falls inside a two-byte syllable, that syllable is dropped
    // and, unless noPad is set, a space fills the lost byte, so "가나다" cut at 3 gives "가 ".
    void leftBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("noPad");
        QTest::addColumn<QString>("expected");
        const QString three = QStringLiteral("가나다");
        QTest::addRow("cut inside second syllable pads") << three << 3 << false << QStringLiteral("가 ");
        QTest::addRow("cut inside, no pad") << three << 3 << true << QStringLiteral("가");
        QTest::addRow("exact") << three << 4 << false << QStringLiteral("가나");
        QTest::addRow("longer than text") << three << 10 << false << three;
        // With n at 1 nothing fits, and the result is empty rather than a single space.
        QTest::addRow("empty result unchanged") << three << 1 << false << QString();
        QTest::addRow("mixed") << QStringLiteral("a가b") << 2 << false << QStringLiteral("a ");
    }
    void leftBytes()
    {
        QFETCH(QString, text);
        QFETCH(int, n);
        QFETCH(bool, noPad);
        QFETCH(QString, expected);
        QCOMPARE(LeftBytes(text, n, noPad), expected);
    }

    // The same cases hold for glibc's conversion and for the tables of
    // Windows, so that a file written on one reads the same on the other.
    void cp949Bytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addRow("hangul and latin") << QStringLiteral("가a") << QByteArray::fromHex("b0a161");
        QTest::addRow("syllables beyond KS X 1001") << QStringLiteral("똠방각하햏") << QByteArray::fromHex("8c63b9e6b0a2c7cfc164");
        QTest::addRow("hanja") << QStringLiteral("漢") << QByteArray::fromHex("f9d3");
        QTest::addRow("symbols") << QStringLiteral("①㈜Ω€ㄱ·") << QByteArray::fromHex("a8e7a2dfa5d8a2e6a4a1a1a4");
        QTest::addRow("tab and line end") << QStringLiteral("양\t파\r\n") << QByteArray::fromHex("bee709c6c40d0a");
        QTest::addRow("empty") << QString() << QByteArray();
    }
    // Each row is checked in both directions; the strict reader must also accept it, because these
    // bytes are all well formed.
    void cp949Bytes()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(ToCp949(text), bytes);
        QCOMPARE(FromCp949(bytes), text);
        QCOMPARE(StrictFromCp949(bytes), std::optional<QString>(text));
    }

    void cp949WritesWhatItCannotHoldAsQuestionMarks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        // No best fit: a letter the code page lacks is not replaced by a look-alike.
        QTest::addRow("accented latin") << QStringLiteral("café") << QByteArray("caf?");
        // A surrogate pair becomes a single '?', not one for each half.
        QTest::addRow("emoji, one for the pair") << QStringLiteral("가😀나") << QByteArray::fromHex("b0a13fb3aa");
        QTest::addRow("macron between hangul") << QStringLiteral("가Ā") << QByteArray::fromHex("b0a13f");
    }
    void cp949WritesWhatItCannotHoldAsQuestionMarks()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(ToCp949(text), bytes);
    }

    // The lenient reader writes '?' for each byte that forms no character and carries on; the
    // strict reader returns nullopt for the same bytes.
    void cp949ReadsBrokenBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addRow("lone lead byte at the end") << QByteArray::fromHex("61b0") << QStringLiteral("a?");
        // After a stray byte, the next valid pair still decodes.
        QTest::addRow("byte that starts nothing") << QByteArray::fromHex("6180b0a1") << QStringLiteral("a?가");
        // The line end is not taken as the lead byte's partner; it survives after the '?'.
        QTest::addRow("lead byte before a line end") << QByteArray::fromHex("b00a") << QStringLiteral("?\n");
        QTest::addRow("0xFF") << QByteArray::fromHex("ff41") << QStringLiteral("?A");
    }
    void cp949ReadsBrokenBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(FromCp949(bytes), text);
        QCOMPARE(StrictFromCp949(bytes), std::nullopt);
    }

    // Base64Encode works on the text's code page 949 bytes and Base64Decode turns them back into
    // text; the last check covers Hangul, quotes and an exclamation mark.
    void base64RoundTripsThroughCp949()
    {
        QCOMPARE(Base64Encode(QStringLiteral("가a")), QStringLiteral("sKFh"));
        QCOMPARE(Base64Decode(QStringLiteral("sKFh")), QStringLiteral("가a"));
        QCOMPARE(Base64Decode(Base64Encode(QStringLiteral("비밀번호!'\""))), QStringLiteral("비밀번호!'\""));
    }

    // Every occurrence of a placeholder is replaced, and a placeholder with no matching argument
    // is left in the text.
    void formatMsgReplacesInOrder()
    {
        QCOMPARE(FormatMsg(QStringLiteral("%0님 %1건 %0"), {QStringLiteral("홍"), QStringLiteral("3")}),
                 QStringLiteral("홍님 3건 홍"));
        QCOMPARE(FormatMsg(QStringLiteral("%1"), {QStringLiteral("a")}), QStringLiteral("%1"));
    }

    // Reads the longest number at the front and ignores the rest; text with no number in front
    // gives 0.
    void lenientNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::addRow("trailing letters") << QStringLiteral("12abc") << 12.0;
        QTest::addRow("empty") << QString() << 0.0;
        QTest::addRow("negative decimal") << QStringLiteral("-3.5x") << -3.5;
        QTest::addRow("leading blank") << QStringLiteral("  7") << 7.0;
        QTest::addRow("letters first") << QStringLiteral("a12") << 0.0;
        QTest::addRow("lone sign") << QStringLiteral("-") << 0.0;
        // A comma ends the number, so "1,000" reads as 1.
        QTest::addRow("comma stops") << QStringLiteral("1,000") << 1.0;
        QTest::addRow("exponent of a tiny value") << QStringLiteral("1e-07") << 1e-07;
        QTest::addRow("capital exponent with sign") << QStringLiteral("1E+3") << 1000.0;
        QTest::addRow("decimal with exponent") << QStringLiteral("1.5e2kg") << 150.0;
        // An exponent letter counts only when digits follow it; otherwise reading stops before the
        // letter.
        QTest::addRow("letter without exponent digits") << QStringLiteral("12e") << 12.0;
        QTest::addRow("sign without exponent digits") << QStringLiteral("3E+x") << 3.0;
        // Overflow gives infinity and underflow gives 0 rather than failing.
        QTest::addRow("past the range") << QStringLiteral("1e999") << std::numeric_limits<double>::infinity();
        QTest::addRow("below the range") << QStringLiteral("1e-999") << 0.0;
    }
    void lenientNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(LenientNumber(text), value);
    }

    void rounding_data()
    {
        QTest::addColumn<int>("mode");   // 0 half up, 1 up at a tenth, 2 cut
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("digits");
        QTest::addColumn<double>("expected");
        QTest::addRow("2.5 half up") << 0 << 2.5 << 0 << 3.0;
        QTest::addRow("-2.5 half up") << 0 << -2.5 << 0 << -3.0;
        // Negative digits round to the left of the point, so -2 rounds to hundreds.
        QTest::addRow("1234 to hundreds") << 0 << 1234.0 << -2 << 1200.0;
        QTest::addRow("1250 to hundreds") << 0 << 1250.0 << -2 << 1300.0;
        // As a double, 1.005 lies slightly below 1.005, so a plain multiply and round would give
        // 1.00; this row expects 1.01.
        QTest::addRow("1.005 to cents") << 0 << 1.005 << 2 << 1.01;
        // Rounds up to the next whole number once the tenths digit is 1 or more: 1.1 gives 2 but
        // 1.05 gives 1, and -1.1 goes away from zero to -2.
        QTest::addRow("1.1 up at tenth") << 1 << 1.1 << 0 << 2.0;
        QTest::addRow("1.05 up at tenth") << 1 << 1.05 << 0 << 1.0;
        QTest::addRow("-1.1 up at tenth") << 1 << -1.1 << 0 << -2.0;
        // As a double, 0.29 * 100 is just below 29, yet cutting must still give 29.
        QTest::addRow("0.29*100 cut") << 2 << 0.29 * 100 << 0 << 29.0;
        QTest::addRow("-7.9 cut toward zero") << 2 << -7.9 << 0 << -7.0;
    }
    void rounding()
    {
        QFETCH(int, mode);
        QFETCH(double, value);
        QFETCH(int, digits);
        QFETCH(double, expected);
        // mode picks the function, and any value other than 0 or 1 uses CutToward0.
        const double got = mode == 0 ? RoundHalfUp(value, digits) : mode == 1 ? RoundUpAt(value, digits)
                                                                               : CutToward0(value, digits);
        QCOMPARE(got, expected);
    }

    // Normalize15 is the value written with 15 significant digits and read
    // back; its shortcuts must give exactly that, whatever the value.
    void normalize15MatchesTheTextRoundTrip()
    {
        // Reference result: the value printed with 15 significant digits and read back.
        auto viaText = [](double v) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.15g", v);
            return std::strtod(buf, nullptr);
        };
        // Fixed values whose binary form differs from the decimal they look like, plus signed
        // zero, the smallest subnormal and large magnitudes.
        std::vector<double> values = {0.0, -0.0, 1001 * 0.1, 0.1 + 0.2, 0.29 * 100, 1e-5 * 3, 99999999999.9999,
                                      123456789012.5, 1e20 / 3, -2.675, 5e-324, 1.0 / 3};
        // Adds five values for each step of 7 from -20000 to 20000, spread over many magnitudes
        // and fractions.
        for (int i = -20000; i <= 20000; i += 7) {
            values.push_back(i / 10000.0);
            values.push_back(i * 0.1);
            values.push_back(i * 1.1);
            values.push_back(i * 12345.678);
            values.push_back(i / 3.0);
        }
        for (double v : values) {
            const double got = Normalize15(v);
            const double want = viaText(v);
            // Compared bit for bit, so 0.0 and -0.0 count as different and the sign of zero must
            // match the text round trip.
            if (std::memcmp(&got, &want, sizeof got) != 0)
                QFAIL(qPrintable(QStringLiteral("%1: %2 instead of %3").arg(v, 0, 'g', 17).arg(got, 0, 'g', 17).arg(want, 0, 'g', 17)));
        }
    }
};

// Runs without a GUI application; the moc include compiles the Q_OBJECT code for this file's
// class.
QTEST_GUILESS_MAIN(TestText)
#include "tst_text.moc"
