/*
 * Exercises HCText, the entry field behind most forms. The tests cover numbers with separators and
 * decimal places, characters filtered by kind and case, telephone numbers written out on leaving,
 * a length limit counted two per Hangul syllable, moving by Enter and the arrows, the changed flag
 * and the input-method mode. hWnd() is the inner QLineEdit holding what is shown, while Text()
 * gives the value without commas. Keys go in through PressKey and TypeKeys, so the field handles
 * them as typed.
 */
#include "support/control_form.h"
#include "ui/controls/hc_date.h"
#include "ui/controls/hc_text.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QtTest>

class TestHcText : public ControlTest {
    Q_OBJECT

private Q_SLOTS:
    void numberShowsSeparatorsWhileTyped()
    {
        ControlForm form;
        auto* t = form.add<HCText>();
        t->setAcceptType(HCText::AcceptNumber);
        t->setShowSeparate(true);
        QVERIFY(form.open());
        t->setFocus();
        QCOMPARE(t->hWnd()->text(), QStringLiteral("0"));   // an empty number field shows 0
        const QStringList shown{QStringLiteral("1"), QStringLiteral("12"), QStringLiteral("123"), QStringLiteral("1,234"),
                                QStringLiteral("12,345")};
        // Each digit reformats the text and keeps the cursor at the end. For example, the fourth
        // digit turns 123 into 1,234 with the cursor at 5.
        for (int i = 0; i < shown.size(); ++i) {
            TypeKeys(QString::number(i + 1));
            QCOMPARE(t->hWnd()->text(), shown[i]);
            QCOMPARE(t->hWnd()->cursorPosition(), int(shown[i].size()));
        }
        // Text() drops the commas, so 12,345 reads 12345. Backspace removes the last digit, and
        // Value() then gives 1234.
        QCOMPARE(t->Text(), QStringLiteral("12345"));
        PressKey(Qt::Key_Backspace);
        QCOMPARE(t->hWnd()->text(), QStringLiteral("1,234"));
        QCOMPARE(t->Value(), 1234.0);
    }

    void decimalPointKeyMovesIntoTheDecimals()
    {
        ControlForm form;
        auto* t = form.add<HCText>();
        t->setAcceptType(HCText::AcceptNumber);
        t->setShowSeparate(true);
        t->setDecPlace(2);
        QVERIFY(form.open());
        t->setFocus();
        PressKey(Qt::Key_Delete);   // the focus selected "0.00"; clear it
        TypeKeys(QStringLiteral("1"));
        // With two decimal places, one digit shows as 1.00 with the cursor after the 1. The period
        // key keeps the text and jumps the cursor past the point to 2, so 5 and then 7 overwrite
        // the decimals: 1.50, then 1.57.
        QCOMPARE(t->hWnd()->text(), QStringLiteral("1.00"));
        QCOMPARE(t->hWnd()->cursorPosition(), 1);
        PressKey(Qt::Key_Period);
        QCOMPARE(t->hWnd()->text(), QStringLiteral("1.00"));
        QCOMPARE(t->hWnd()->cursorPosition(), 2);
        TypeKeys(QStringLiteral("5"));
        QCOMPARE(t->hWnd()->text(), QStringLiteral("1.50"));
        TypeKeys(QStringLiteral("7"));
        QCOMPARE(t->hWnd()->text(), QStringLiteral("1.57"));
        QCOMPARE(t->Text(), QStringLiteral("1.57"));
        // setText pads to the decimal places and adds commas for display, while Text() keeps the
        // padding without commas.
        t->setText(QStringLiteral("1234.5"));
        QCOMPARE(t->hWnd()->text(), QStringLiteral("1,234.50"));
        QCOMPARE(t->Text(), QStringLiteral("1234.50"));
    }

    void decimalPointTypedWithoutSeparators()
    {
        ControlForm form;
        auto* t = form.add<HCText>();
        t->setAcceptType(HCText::AcceptNumber);
        t->setDecPlace(2);
        QVERIFY(form.open());
        t->setFocus();
        TypeKeys(QStringLiteral("1.5"));
        // Without separators, the decimals are not padded while typing, so 1.5 stays 1.5.
        QCOMPARE(t->hWnd()->text(), QStringLiteral("1.5"));
        PressKey(Qt::Key_Home);
        TypeKeys(QStringLiteral("2.3"));   // a second point moves behind the first
        // At Home, 2 gives 21.5. The point adds nothing but puts the cursor after the existing
        // point, so 3 lands there: 21.35.
        QCOMPARE(t->hWnd()->text(), QStringLiteral("21.35"));
        QCOMPARE(t->Text(), QStringLiteral("21.35"));
    }

    void minusOnlyInFrontOfANumber()
    {
        ControlForm form;
        auto* t = form.add<HCText>();
        auto* next = form.add<HCText>();
        t->setAcceptType(HCText::AcceptNumber);
        t->setShowSeparate(true);
        QVERIFY(form.open());
        t->setFocus();
        TypeKeys(QStringLiteral("1-2"));
        // A minus after a digit is dropped, so 1-2 gives 12. At the start only one minus is taken,
        // so two give -12.
        QCOMPARE(t->hWnd()->text(), QStringLiteral("12"));
        PressKey(Qt::Key_Home);
        TypeKeys(QStringLiteral("--"));
        QCOMPARE(t->hWnd()->text(), QStringLiteral("-12"));
        QCOMPARE(t->Text(), QStringLiteral("-12"));

        // Pasted text is held to the same rule.
        t->hWnd()->selectAll();
        QApplication::clipboard()->setText(QStringLiteral("3-4,000원"));
        PressKey(Qt::Key_V, Qt::ControlModifier);
        // The paste keeps the digits only: the inner minus and the 원 go, and the commas are
        // written anew.
        QCOMPARE(t->hWnd()->text(), QStringLiteral("34,000"));

        // A lone minus never reads as a number and is not left behind.
        t->hWnd()->selectAll();
        TypeKeys(QStringLiteral("-"));
        QCOMPARE(t->hWnd()->text(), QStringLiteral("-"));
        // The lone minus stays on screen while Text() reads 0, and leaving the field writes 0 in
        // its place.
        QCOMPARE(t->Text(), QStringLiteral("0"));
        PressKey(Qt::Key_Tab);
        QCOMPARE(Focused(), next->hWnd());
        QCOMPARE(t->hWnd()->text(), QStringLiteral("0"));
    }

    void charactersFilteredByKind_data()
    {
        QTest::addColumn<int>("accept");
        QTest::addColumn<int>("convertCase");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        auto row = [](const char* name, int accept, int convertCase, const char* typed, const char* shown) {
            QTest::addRow("%s", name) << accept << convertCase << QString::fromLatin1(typed) << QString::fromLatin1(shown);
        };
        // convertCase 1 upper-cases and 2 lower-cases what is typed, and 0 leaves it. The number
        // row also drops the point, as decimal places are left at their default.
        row("letters refuse digits and blanks", HCText::AcceptLetters, 0, "a1 b", "ab");
        row("letters lower case", HCText::AcceptLetters, 2, "AbC", "abc");
        row("any text upper case", HCText::AcceptAnyText, 1, "a-b 1", "A-B 1");
        row("telephone digits only", HCText::AcceptTel, 0, "02-12a3", "02123");
        row("number refuses letters", HCText::AcceptNumber, 0, "1a2.", "12");
    }
    void charactersFilteredByKind()
    {
        QFETCH(int, accept);
        QFETCH(int, convertCase);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        ControlForm form;
        auto* t = form.add<HCText>();
        t->setAcceptType(accept);
        t->setConvertCase(convertCase);
        QVERIFY(form.open());
        t->setFocus();
        // Clears whatever the focus put in the field, such as the 0 of a number field, before
        // typing.
        PressKey(Qt::Key_Delete);
        TypeKeys(typed);
        QCOMPARE(t->hWnd()->text(), shown);
    }

    void windowMayChangeOrDropATypedCharacter()
    {
        ControlForm form;
        auto* t = form.add<HCText>();
        QVERIFY(form.open());
        // The handler gets a pointer to each typed character. Setting it to 0 drops the key and
        // any other value replaces it, so axyb becomes aZb.
        connect(t, &HCText::KeyPress, t, [](int* ch) {
            if (*ch == 'x') *ch = 0;
            else if (*ch == 'y') *ch = 'Z';
        });
        t->setFocus();
        TypeKeys(QStringLiteral("axyb"));
        QCOMPARE(t->Text(), QStringLiteral("aZb"));
        // A locked field takes no typing, so the handler's substitution has no effect either.
        t->setLocked(true);
        TypeKeys(QStringLiteral("yc"));
        QCOMPARE(t->Text(), QStringLiteral("aZb"));
    }

    void telephoneWrittenOutOnLeaving_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // Ten-digit 02 numbers split 2-4-4 and eleven-digit mobile numbers split 3-4-4. Numbers
        // too short for a pattern stay as typed, and no row raises a prompt.
        QTest::addRow("Seoul") << QStringLiteral("0212345678") << QStringLiteral("02-1234-5678");
        QTest::addRow("mobile") << QStringLiteral("01012345678") << QStringLiteral("010-1234-5678");
        QTest::addRow("Seoul, too short") << QStringLiteral("021234") << QStringLiteral("021234");
        QTest::addRow("0505, six digits") << QStringLiteral("050512") << QStringLiteral("050512");
        QTest::addRow("0505, seven digits") << QStringLiteral("0505123") << QStringLiteral("0505123");
        QTest::addRow("five digits") << QStringLiteral("12345") << QStringLiteral("12345");
    }
    void telephoneWrittenOutOnLeaving()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        ControlForm form;
        auto* t = form.add<HCText>();
        form.add<HCText>();
        t->setAcceptType(HCText::AcceptTel);
        QVERIFY(form.open());
        t->setFocus();
        TypeKeys(typed);
        PressKey(Qt::Key_Tab);
        QCOMPARE(t->Text(), shown);
        QVERIFY(prompter().prompts().isEmpty());
    }

    void hangulCutToByteLength()
    {
        ControlForm form;
        auto* t = form.add<HCText>();
        form.add<HCText>();
        t->setMaxLength(10);
        QVERIFY(form.open());
        t->setFocus();
        // Each syllable is committed as input-method text. With a limit of 10 at two per syllable,
        // the sixth would make 12 and is cut, leaving five.
        for (const QString& syllable : {QStringLiteral("가"), QStringLiteral("나"), QStringLiteral("다"), QStringLiteral("라"),
                                        QStringLiteral("마"), QStringLiteral("바")})
            CommitText(syllable, t->hWnd());
        QCOMPARE(t->Text(), QStringLiteral("가나다라마"));
        t->hWnd()->clear();
        TypeKeys(QStringLiteral("abcd가"));   // typed keys are cut as each key is released
        TypeKeys(QStringLiteral("efghij"));
        // abcd plus 가 counts 6, leaving room for four letters, so efgh fits and ij is cut.
        QCOMPARE(t->Text(), QStringLiteral("abcd가efgh"));
        QVERIFY(prompter().prompts().isEmpty());

        // A text written by the window is cut, with a message, when left.
        t->setText(QStringLiteral("가나다라마바"));
        PressKey(Qt::Key_Tab);
        QCOMPARE(prompter().prompts().size(), 1);
        const Prompt& p = prompter().prompts().first();
        QCOMPARE(p.caption, QStringLiteral("입력길이 초과"));
        QVERIFY(p.text.contains(QStringLiteral("현재 입력된 길이는 12 이며, 최대입력 길이는 10 입니다.")));
        // The message gives 12 for six syllables against the limit of 10, and the text is cut back
        // to the five that fit.
        QCOMPARE(t->Text(), QStringLiteral("가나다라마"));
    }

    void enterAndArrowsMoveBetweenFields()
    {
        ControlForm form;
        auto* a = form.add<HCText>();
        auto* b = form.add<HCText>();
        auto* c = form.add<HCDat1>();
        auto* d = form.add<HCText>();
        QVERIFY(form.open());
        a->setFocus();
        TypeKeys(QStringLiteral("x"));
        // Return and Down move forward and Up moves back, through text and date fields alike. The
        // date field, entered empty, takes today and so can be left.
        PressKey(Qt::Key_Return);
        QCOMPARE(Focused(), b->hWnd());
        QCOMPARE(a->Text(), QStringLiteral("x"));
        PressKey(Qt::Key_Down);
        QCOMPARE(Focused(), c->hWnd());
        PressKey(Qt::Key_Return);
        QCOMPARE(Focused(), d->hWnd());
        PressKey(Qt::Key_Up);
        QCOMPARE(Focused(), c->hWnd());
        PressKey(Qt::Key_Up);
        QCOMPARE(Focused(), b->hWnd());

        // With AutoTab off, Return and Down stay in the field and keep the typed text or shown
        // date.
        b->setAutoTab(false);
        c->setAutoTab(false);
        TypeKeys(QStringLiteral("y"));
        PressKey(Qt::Key_Return);
        PressKey(Qt::Key_Down);
        QCOMPARE(Focused(), b->hWnd());
        QCOMPARE(b->Text(), QStringLiteral("y"));
        PressKey(Qt::Key_Tab);
        const QString shown = c->Text();
        PressKey(Qt::Key_Return);
        PressKey(Qt::Key_Down);
        QCOMPARE(Focused(), c->hWnd());
        QCOMPARE(c->Text(), shown);
    }

    void changedFlagFollowsFocusAndText()
    {
        ControlForm form;
        auto* a = form.add<HCText>();
        auto* b = form.add<HCText>();
        QVERIFY(form.open());
        a->setFocus();
        // Entering clears the changed flag and typing sets it, and LostFocus still sees it set.
        // Coming back clears it again, while setText sets it without any focus.
        QVERIFY(!a->bChanged());
        bool changedWhenLeft = false;
        connect(a, &HCText::LostFocus, a, [&] { changedWhenLeft = a->bChanged(); });
        TypeKeys(QStringLiteral("k"));
        PressKey(Qt::Key_Tab);
        QVERIFY(changedWhenLeft);
        QCOMPARE(Focused(), b->hWnd());
        PressKey(Qt::Key_Backtab);
        QVERIFY(!a->bChanged());
        a->setText(QStringLiteral("written"));
        QVERIFY(a->bChanged());
    }

    void negativeDecimalPlacesRefused()
    {
        HCText t;
        t.setDecPlace(-1);
        // A negative count is refused with one prompt, and DecPlace reads 0 afterwards.
        QCOMPARE(t.DecPlace(), 0);
        QCOMPARE(prompter().texts(), QStringList{QStringLiteral("음수는 설정할 수 없습니다.")});
    }

    void inputModeMapsToInputMethodHints()
    {
        HCText t;
        // Mode 10 keeps input methods on without the Latin-only hint, 8 adds that hint, and 3
        // turns input methods off. A number field turns them off even under mode 10.
        t.setIMEMode(10);
        QCOMPARE(t.hWnd()->inputMethodHints() & Qt::ImhLatinOnly, Qt::ImhNone);
        QVERIFY(t.hWnd()->testAttribute(Qt::WA_InputMethodEnabled));
        t.setIMEMode(8);
        QVERIFY(t.hWnd()->inputMethodHints() & Qt::ImhLatinOnly);
        QVERIFY(t.hWnd()->testAttribute(Qt::WA_InputMethodEnabled));
        t.setIMEMode(3);
        QVERIFY(!t.hWnd()->testAttribute(Qt::WA_InputMethodEnabled));
        t.setIMEMode(10);
        t.setAcceptType(HCText::AcceptNumber);
        QVERIFY(!t.hWnd()->testAttribute(Qt::WA_InputMethodEnabled));
    }
};

QTEST_MAIN(TestHcText)
#include "tst_hc_text.moc"
