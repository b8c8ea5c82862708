/*
 * Table tests for the text helpers behind number, telephone and length-limited fields. They cover
 * reading and formatting numbers, reformatting a field while the user types, cleaning pasted
 * input, telephone layout, cutting to a byte length and building a SQL TOP clause. The edit
 * helpers take the text and caret right after a change and return a FieldEdit that holds the text
 * to show and the new caret; the two are compared together.
 */
#include "core/field_format.h"

#include <QtTest>

class TestFieldFormat : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A row whose number column is false also expects NumberValue to give 0.
    void readsAsNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        QTest::addColumn<double>("value");
        // Commas are taken as digit grouping only after a digit; a leading comma, as in ",12",
        // makes the text not a number.
        QTest::addRow("separators") << QStringLiteral("-1,234.5") << true << -1234.5;
        // Surrounding blanks are ignored, while a trailing unit or a second point is rejected.
        QTest::addRow("blanks around") << QStringLiteral(" 12 ") << true << 12.0;
        // Either side of the point may be empty as long as a digit is present: ".5" and "7." are
        // numbers, but "." alone is not.
        QTest::addRow("fraction only") << QStringLiteral(".5") << true << 0.5;
        QTest::addRow("point at end") << QStringLiteral("7.") << true << 7.0;
        QTest::addRow("lone minus") << QStringLiteral("-") << false << 0.0;
        // A minus is accepted only in front.
        QTest::addRow("minus inside") << QStringLiteral("1-2") << false << 0.0;
        QTest::addRow("lone point") << QStringLiteral(".") << false << 0.0;
        QTest::addRow("empty") << QString() << false << 0.0;
        QTest::addRow("unit after") << QStringLiteral("12kg") << false << 0.0;
        QTest::addRow("separator first") << QStringLiteral(",12") << false << 0.0;
        QTest::addRow("two points") << QStringLiteral("1.2.3") << false << 0.0;
    }
    void readsAsNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, number);
        QFETCH(double, value);
        QCOMPARE(ReadsAsNumber(text), number);
        QCOMPARE(NumberValue(text), value);
    }

    // decimals fixes the digits after the point and separators turns grouping on or off;
    // separators already in the input are dropped and regrouped.
    void formatNumberText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("separators");
        QTest::addColumn<QString>("expected");
        QTest::addRow("grouping") << QStringLiteral("1234567") << 0 << true << QStringLiteral("1,234,567");
        // Separators misplaced by typing are regrouped, so "1,2345" becomes "12,345".
        QTest::addRow("regrouping") << QStringLiteral("1,2345") << 0 << true << QStringLiteral("12,345");
        QTest::addRow("decimals padded") << QStringLiteral("1") << 2 << true << QStringLiteral("1.00");
        // Halves round away from zero on both signs: 2.5 gives 3 and -2.5 gives -3.
        QTest::addRow("half rounds up") << QStringLiteral("2.5") << 0 << false << QStringLiteral("3");
        QTest::addRow("negative half away from zero") << QStringLiteral("-2.5") << 0 << true << QStringLiteral("-3");
        // Rounding 999.995 to two places carries through every digit into a new thousands group,
        // giving "1,000.00".
        QTest::addRow("carry into new digit") << QStringLiteral("999.995") << 2 << true << QStringLiteral("1,000.00");
        QTest::addRow("separators removed") << QStringLiteral("1,234.5") << 2 << false << QStringLiteral("1234.50");
        QTest::addRow("leading zeros dropped") << QStringLiteral("0050") << 0 << false << QStringLiteral("50");
        // A value that rounds to zero is printed without a minus sign.
        QTest::addRow("negative zero") << QStringLiteral("-0.001") << 2 << false << QStringLiteral("0.00");
        // 12345678901234567890 is beyond the integers a double holds exactly, so this row checks
        // that every digit comes through unchanged.
        QTest::addRow("long number keeps digits") << QStringLiteral("12345678901234567890") << 0 << true
                                                  << QStringLiteral("12,345,678,901,234,567,890");
        // Text that does not read as a number is returned as it came.
        QTest::addRow("not a number unchanged") << QStringLiteral("-") << 0 << true << QStringLiteral("-");
    }
    void formatNumberText()
    {
        QFETCH(QString, text);
        QFETCH(int, decimals);
        QFETCH(bool, separators);
        QFETCH(QString, expected);
        QCOMPARE(FormatNumberText(text, decimals, separators), expected);
    }

    // Each row is one change of a number field with separators: the text
    // and caret right after the change, and what the field then shows.
    void reformatSeparated_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("newCaret");
        // The caret counts characters from the start, and a separator inserted before it moves it
        // right: 4 becomes 5 in "1,234".
        QTest::addRow("fourth digit adds a separator") << QStringLiteral("1234") << 4 << 0 << QStringLiteral("1,234") << 5;
        // The separator moves, but there is still one before the caret, so the caret stays at 6.
        QTest::addRow("fifth digit moves it") << QStringLiteral("1,2345") << 6 << 0 << QStringLiteral("12,345") << 6;
        // A separator removed before the caret moves it left, from 4 to 3.
        QTest::addRow("backspace drops it") << QStringLiteral("1,23") << 4 << 0 << QStringLiteral("123") << 3;
        // Padding to "1.00" adds only after the caret, which stays at 1 before the point.
        QTest::addRow("first digit with decimals") << QStringLiteral("1") << 1 << 2 << QStringLiteral("1.00") << 1;
        // Decimals past the limit are removed, and the caret at 3 is left where it was.
        QTest::addRow("third decimal is cut") << QStringLiteral("1.500") << 3 << 2 << QStringLiteral("1.50") << 3;
        QTest::addRow("digit before the point") << QStringLiteral("1234.00") << 4 << 2 << QStringLiteral("1,234.00") << 5;
        // The minus stays in front, and the separator added after it shifts the caret from 5 to 6.
        QTest::addRow("negative") << QStringLiteral("-1234") << 5 << 0 << QStringLiteral("-1,234") << 6;
        // A lone minus is kept so the user can go on typing digits after it.
        QTest::addRow("lone minus stays") << QStringLiteral("-") << 1 << 0 << QStringLiteral("-") << 1;
        QTest::addRow("already formatted") << QStringLiteral("12,345") << 2 << 0 << QStringLiteral("12,345") << 2;
    }
    void reformatSeparated()
    {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(int, decimals);
        QFETCH(QString, shown);
        QFETCH(int, newCaret);
        // FieldEdit needs == for QCOMPARE; the extra parentheses keep the comma in the brace list
        // from splitting the macro's arguments.
        QCOMPARE(ReformatSeparatedNumber(text, caret, decimals), (FieldEdit{shown, newCaret}));
    }

    void cleanNumberInput_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<int>("newCaret");
        // Each character dropped before the caret moves it one place left: "1-2" with the caret at
        // 3 keeps "12" with the caret at 2.
        QTest::addRow("minus inside dropped") << QStringLiteral("1-2") << 3 << QStringLiteral("12") << 2;
        QTest::addRow("minus in front kept") << QStringLiteral("-12") << 3 << QStringLiteral("-12") << 3;
        // A pasted unit after the digits is dropped, so the caret at the end moves from 6 to 5.
        QTest::addRow("pasted amount with unit") << QStringLiteral("1,234원") << 6 << QStringLiteral("1,234") << 5;
        // Only the first point is kept; a character dropped after the caret leaves it at 0.
        QTest::addRow("second point dropped") << QStringLiteral("1.2.3") << 0 << QStringLiteral("1.23") << 0;
        // The leading blank is dropped, and the minus then stands in front.
        QTest::addRow("blank before minus") << QStringLiteral(" -5") << 3 << QStringLiteral("-5") << 2;
    }
    void cleanNumberInput()
    {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(QString, kept);
        QFETCH(int, newCaret);
        QCOMPARE(CleanNumberInput(text, caret), (FieldEdit{kept, newCaret}));
    }

    // MinusAllowed takes the text, the caret and, as the last row shows, how many characters the
    // typing replaces. A minus is allowed only at position 0, and only while the text does not
    // already start with one, unless that minus is being typed over.
    void minusOnlyInFront()
    {
        QVERIFY(MinusAllowed(QString(), 0, 0));
        QVERIFY(MinusAllowed(QStringLiteral("12"), 0, 0));
        QVERIFY(!MinusAllowed(QStringLiteral("12"), 1, 0));
        QVERIFY(!MinusAllowed(QStringLiteral("-12"), 0, 0));
        QVERIFY(MinusAllowed(QStringLiteral("-12"), 0, 3));   // typed over the whole text
    }

    // Digits are taken out of whatever was typed and split into area code, middle and last four:
    // "02" takes two digits, 010 three and 0505 four.
    void formatTelNo_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addRow("02 ten digits") << QStringLiteral("0212345678") << QStringLiteral("02-1234-5678");
        QTest::addRow("02 nine digits") << QStringLiteral("021234567") << QStringLiteral("02-123-4567");
        QTest::addRow("mobile") << QStringLiteral("01012345678") << QStringLiteral("010-1234-5678");
        QTest::addRow("0505 twelve digits") << QStringLiteral("050512345678") << QStringLiteral("0505-1234-5678");
        // Without an area code, eight digits split four and four, while five digits stay in one
        // piece.
        QTest::addRow("no area code") << QStringLiteral("12345678") << QStringLiteral("1234-5678");
        QTest::addRow("five digits") << QStringLiteral("12345") << QStringLiteral("12345");
        QTest::addRow("pasted with dashes") << QStringLiteral("031-123-4567") << QStringLiteral("031-123-4567");
        QTest::addRow("pasted with blanks") << QStringLiteral("02 1234 5678") << QStringLiteral("02-1234-5678");
        // A leading 0 by itself does not make an area code, so "01234567" is split like any eight
        // digits.
        QTest::addRow("short 0 number has no area code") << QStringLiteral("01234567") << QStringLiteral("0123-4567");
        // Too short to keep a middle part: stays as typed.
        QTest::addRow("02 six digits") << QStringLiteral("021234") << QStringLiteral("021234");
        QTest::addRow("0505 six digits") << QStringLiteral("050512") << QStringLiteral("050512");
        QTest::addRow("0505 seven digits") << QStringLiteral("0505123") << QStringLiteral("0505123");
        QTest::addRow("0505 eight digits") << QStringLiteral("05051234") << QStringLiteral("05051234");
        QTest::addRow("02 short with dash") << QStringLiteral("02-1234") << QStringLiteral("02-1234");
        // Non-digits are removed even when there are too few digits to split.
        QTest::addRow("few digits among letters") << QStringLiteral("tel 123") << QStringLiteral("123");
    }
    void formatTelNo()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QCOMPARE(FormatTelNo(typed), shown);
    }

    // Cuts the text so its byte length, counting each Hangul syllable as two, fits max; a max of 0
    // means no limit.
    void byteLengthCut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("max");
        QTest::addColumn<QString>("cut");
        QTest::addRow("six syllables into ten") << QStringLiteral("가나다라마바") << 10 << QStringLiteral("가나다라마");
        // A syllable that would cross the limit is dropped whole: "a가" is 3 bytes, and the next
        // syllable would make 5.
        QTest::addRow("straddling syllable falls away") << QStringLiteral("a가나") << 4 << QStringLiteral("a가");
        QTest::addRow("fits") << QStringLiteral("ab가") << 4 << QStringLiteral("ab가");
        QTest::addRow("no limit") << QStringLiteral("가나다") << 0 << QStringLiteral("가나다");
    }
    void byteLengthCut()
    {
        QFETCH(QString, text);
        QFETCH(int, max);
        QFETCH(QString, cut);
        QCOMPARE(CutToByteLength(text, max), cut);
    }

    // A clause comes back only when the box is ticked and the text gives a positive whole count,
    // and it ends with a space ready for the next word of the query.
    void sqlTopClause_data()
    {
        QTest::addColumn<bool>("limited");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("clause");
        QTest::addRow("ticked") << true << QStringLiteral("50") << QStringLiteral("TOP 50 ");
        // The count is printed as a whole number, so leading zeros go and 12.7 is cut to 12, not
        // rounded.
        QTest::addRow("leading zero") << true << QStringLiteral("050") << QStringLiteral("TOP 50 ");
        QTest::addRow("zero") << true << QStringLiteral("0") << QString();
        QTest::addRow("not a number") << true << QStringLiteral("abc") << QString();
        QTest::addRow("negative") << true << QStringLiteral("-50") << QString();
        QTest::addRow("fraction cut to whole rows") << true << QStringLiteral("12.7") << QStringLiteral("TOP 12 ");
        QTest::addRow("not ticked") << false << QStringLiteral("50") << QString();
    }
    void sqlTopClause()
    {
        QFETCH(bool, limited);
        QFETCH(QString, number);
        QFETCH(QString, clause);
        QCOMPARE(SqlTopClause(limited, number), clause);
    }

    // The message must contain both the current length 12 and the limit 10, and end with the fixed
    // note on how Hangul is counted.
    void overLengthMessageNamesBothLengths()
    {
        const QString m = OverLengthMessage(12, 10);
        QVERIFY(m.contains(QStringLiteral("현재 입력된 길이는 12 이며, 최대입력 길이는 10 입니다.")));
        QVERIFY(m.endsWith(QStringLiteral("(한글은 한 글자당 길이가 2입니다.)")));
    }
};

// Runs without a GUI application; the moc include compiles the Q_OBJECT code for this file's
// class.
QTEST_GUILESS_MAIN(TestFieldFormat)
#include "tst_field_format.moc"
