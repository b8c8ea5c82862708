/*
 * Drives the custom form controls through real QtTest key and mouse events in a shown, active
 * window, then checks their text, cursor, focus and the prompts they raise. Each test builds a
 * Form, adds controls in tab order and opens it. The free helpers always send keys to whichever
 * widget holds focus, so focus moves made by a control carry later keys along. Prompts are
 * collected by the ScriptedPrompter of one TestEnv shared by the whole case and cleared before
 * each test. Modal dialogs pass through a hook that counts unplanned ones for cleanup to check;
 * tests expecting a calendar or period dialog install a PlayDialog hook, and a HookReset puts the
 * counting hook back.
 */
#include "core/dates.h"
#include "core/ini_file.h"
#include "core/paths.h"
#include "rules/choice_lists.h"
#include "support/test_env.h"
#include "support/ui_driver.h"
#include "ui/controls/form_helpers.h"
#include "ui/controls/frm_calendar.h"
#include "ui/controls/frm_easy_date.h"
#include "ui/controls/hc_combo.h"
#include "ui/controls/hc_date.h"
#include "ui/controls/hc_limit.h"
#include "ui/controls/hc_term.h"
#include "ui/controls/hc_text.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A window of fields in tab order, shown and active, so that focus moves
// and focus events happen as they do for a clerk.
class Form : public QWidget {
public:
    // The object name is what per-window settings and CloseOtherForms compare against, so tests
    // that need a particular window pass one; the rest share the default.
    explicit Form(const QString& name = QStringLiteral("FrmTest"))
    {
        setObjectName(name);
        // The layout is parented to the form, so add() reaches it through layout(), and widgets
        // added in order also get that tab and arrow order.
        new QVBoxLayout(this);
    }
    // W needs a constructor taking a parent widget; the form owns what it adds and deletes it with
    // itself.
    template <class W>
    W* add()
    {
        auto* w = new W(this);
        layout()->addWidget(w);
        return w;
    }
    // Returns whether the window became active, so callers wrap it in QVERIFY; it is called again
    // on an open form to win back activation after a popup closes.
    bool open()
    {
        // Away from the screen's edges, which would move a window placed
        // beside one of its controls back onto the screen.
        move(200, 150);
        show();
        activateWindow();
        return QTest::qWaitForWindowActive(this);
    }
};

// Each key helper asks for the focus widget at every key rather than once, so a field that moves
// focus mid-string sends the following characters to the new field.
QWidget* focused()
{
    return QApplication::focusWidget();
}

// Keys typed one by one; characters off the Latin keyboard (Hangul) come
// as key events carrying the character.
void type(const QString& keys)
{
    // Characters are sent one at a time so that filters and cuts done per key see each one
    // separately.
    for (QChar c : keys) {
        // Below 0x80 the character has a key code, and keyClick's char overload sends press and
        // release; anything else has no key code, so press and release go out separately as
        // Qt::Key_unknown carrying only the text.
        if (c.unicode() < 0x80) {
            QTest::keyClick(focused(), char(c.unicode()));
        } else {
            QTest::sendKeyEvent(QTest::Press, focused(), Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, focused(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

// Modifiers go with the key, as for Ctrl+V when pasting.
void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(focused(), key, mods);
}

// Built from the clock at each call and formatted by the same DateText the fields use, so the
// expected "today" matches what an emptied date field fills in.
QString today()
{
    return DateText(QDate::currentDate());
}

// The day cell of the month view showing this day number (unique for 15).
QRect dayCell(QTableView* view, int day)
{
    // Searches the calendar's internal table model for the cell whose text is the day number and
    // returns its rectangle in viewport coordinates for a mouse click.
    QAbstractItemModel* model = view->model();
    // Row 0 is skipped, so matching starts in the second row of the model.
    for (int r = 1; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->index(r, c).data().toString() == QString::number(day))
                return view->visualRect(model->index(r, c));
    // An empty rectangle when no cell matches; the click then misses and the test fails on the
    // compared date instead of here.
    return {};
}

// A dialog that a test did not expect is closed at once and remembered, so
// that the test fails instead of waiting for a clerk.
int g_unexpectedDialogs = 0;

// The hook only counts; cleanup compares the count with zero, so any modal dialog a test did not
// plan for fails that test.
void closeUnexpectedDialogs()
{
    SetModalHook([](QDialog&) { ++g_unexpectedDialogs; });
}

// Restores the counting hook when the test's scope ends, also when a failed QCOMPARE returns
// early, so a PlayDialog hook never leaks into later tests.
struct HookReset {
    ~HookReset() { closeUnexpectedDialogs(); }
};

} // namespace

// QtTest runs the private slots in declaration order, with init before and cleanup after each one.
class TestControls : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env_;

    // Prompts land here instead of in message boxes, so tests read back each caption and text a
    // clerk would have seen.
    ScriptedPrompter& prompter() { return env_->prompter(); }

private Q_SLOTS:
    void initTestCase()
    {
        // One environment serves every test, so state carried between tests has to be reset by
        // hand: the prompts in init, the record-limit ini file in its own test.
        env_ = std::make_unique<TestEnv>(false);
    }
    void init()
    {
        // Prompts are cleared and the counting hook reinstalled before the counter is zeroed, so
        // each test starts with no prompts and no counted dialogs.
        prompter().clear();
        closeUnexpectedDialogs();
        g_unexpectedDialogs = 0;
    }
    void cleanup()
    {
        // A failure here is reported against the test that just ran, naming a dialog it opened
        // without a PlayDialog hook.
        QCOMPARE(g_unexpectedDialogs, 0);
    }

    // HCText

    void numberShowsSeparatorsWhileTyped()
    {
        Form form;
        auto* t = form.add<HCText>();
        t->setAcceptType(HCText::AcceptNumber);
        t->setShowSeparate(true);
        QVERIFY(form.open());
        t->setFocus();
        // On focus the field also selects this 0, so the first typed digit replaces it instead of
        // following it.
        QCOMPARE(t->hWnd()->text(), QStringLiteral("0"));   // an empty number field shows 0
        const QStringList shown{QStringLiteral("1"), QStringLiteral("12"), QStringLiteral("123"), QStringLiteral("1,234"),
                                QStringLiteral("12,345")};
        // Types the digits 1 to 5 one per pass; after "1234" the field already reads "1,234" with
        // the cursor at 5, the end, so separators are inserted as the clerk types, not on leaving.
        for (int i = 0; i < shown.size(); ++i) {
            type(QString::number(i + 1));
            QCOMPARE(t->hWnd()->text(), shown[i]);
            QCOMPARE(t->hWnd()->cursorPosition(), int(shown[i].size()));
        }
        // Text() gives the digits without separators.
        QCOMPARE(t->Text(), QStringLiteral("12345"));
        // Backspace at the end removes the 5 and the separators are laid out again: "12,345"
        // becomes "1,234", read back by Value() as 1234.
        press(Qt::Key_Backspace);
        QCOMPARE(t->hWnd()->text(), QStringLiteral("1,234"));
        QCOMPARE(t->Value(), 1234.0);
    }

    void decimalPointKeyMovesIntoTheDecimals()
    {
        Form form;
        auto* t = form.add<HCText>();
        t->setAcceptType(HCText::AcceptNumber);
        t->setShowSeparate(true);
        t->setDecPlace(2);
        QVERIFY(form.open());
        t->setFocus();
        press(Qt::Key_Delete);   // the focus selected "0.00"; clear it
        type(QStringLiteral("1"));
        // With two decimal places the field pads to "1.00" while the cursor stays right after the
        // 1, at position 1.
        QCOMPARE(t->hWnd()->text(), QStringLiteral("1.00"));
        QCOMPARE(t->hWnd()->cursorPosition(), 1);
        // The point key adds no second point; it moves the cursor past the one already there, from
        // 1 to 2.
        press(Qt::Key_Period);
        QCOMPARE(t->hWnd()->text(), QStringLiteral("1.00"));
        QCOMPARE(t->hWnd()->cursorPosition(), 2);
        // Digits in the decimals type over the padding zeros: 5 replaces the first, giving "1.50",
        // and 7 the second, giving "1.57".
        type(QStringLiteral("5"));
        QCOMPARE(t->hWnd()->text(), QStringLiteral("1.50"));
        type(QStringLiteral("7"));
        QCOMPARE(t->hWnd()->text(), QStringLiteral("1.57"));
        QCOMPARE(t->Text(), QStringLiteral("1.57"));
        // Text set by code is laid out the same way: separators added and decimals padded; Text()
        // drops the separators but keeps the padding, "1234.50".
        t->setText(QStringLiteral("1234.5"));
        QCOMPARE(t->hWnd()->text(), QStringLiteral("1,234.50"));
        QCOMPARE(t->Text(), QStringLiteral("1234.50"));
    }

    void decimalPointTypedWithoutSeparators()
    {
        Form form;
        auto* t = form.add<HCText>();
        t->setAcceptType(HCText::AcceptNumber);
        t->setDecPlace(2);
        QVERIFY(form.open());
        t->setFocus();
        type(QStringLiteral("1.5"));
        // Without separators the field does no padding and shows "1.5" as typed.
        QCOMPARE(t->hWnd()->text(), QStringLiteral("1.5"));
        press(Qt::Key_Home);
        type(QStringLiteral("2.3"));   // a second point moves behind the first
        // Trace: Home puts the cursor at 0, "2" gives "21.5" with the cursor at 1, "." jumps past
        // the existing point to 3, and "3" is inserted there, giving "21.35".
        QCOMPARE(t->hWnd()->text(), QStringLiteral("21.35"));
        QCOMPARE(t->Text(), QStringLiteral("21.35"));
    }

    void minusOnlyInFrontOfANumber()
    {
        Form form;
        auto* t = form.add<HCText>();
        auto* next = form.add<HCText>();
        t->setAcceptType(HCText::AcceptNumber);
        t->setShowSeparate(true);
        QVERIFY(form.open());
        t->setFocus();
        // A minus anywhere but in front is dropped: "1-2" becomes "12".
        type(QStringLiteral("1-2"));
        QCOMPARE(t->hWnd()->text(), QStringLiteral("12"));
        press(Qt::Key_Home);
        // At Home the first minus is taken and the second refused because the number already has
        // its sign, giving "-12".
        type(QStringLiteral("--"));
        QCOMPARE(t->hWnd()->text(), QStringLiteral("-12"));
        QCOMPARE(t->Text(), QStringLiteral("-12"));

        // Pasted text is held to the same rule.
        t->hWnd()->selectAll();
        // The paste replaces the selection; the minus not in front, the letter and the currency
        // sign are dropped and separators re-applied, so "3-4,000원" shows "34,000".
        QApplication::clipboard()->setText(QStringLiteral("3-4,000원"));
        press(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(t->hWnd()->text(), QStringLiteral("34,000"));

        // A lone minus never reads as a number and is not left behind.
        t->hWnd()->selectAll();
        // The lone minus stays on screen while typing, but Text() reads it as 0.
        type(QStringLiteral("-"));
        QCOMPARE(t->hWnd()->text(), QStringLiteral("-"));
        QCOMPARE(t->Text(), QStringLiteral("0"));
        // On leaving, the field writes the 0 back in place of the minus.
        press(Qt::Key_Tab);
        QCOMPARE(focused(), next->hWnd());
        QCOMPARE(t->hWnd()->text(), QStringLiteral("0"));
    }

    void charactersFilteredByKind_data()
    {
        QTest::addColumn<int>("accept");
        QTest::addColumn<int>("convertCase");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // Each row names the test case and gives the accept type, the case conversion, the keys
        // typed and the text expected in the field.
        auto row = [](const char* name, int accept, int convertCase, const char* typed, const char* shown) {
            QTest::addRow("%s", name) << accept << convertCase << QString::fromLatin1(typed) << QString::fromLatin1(shown);
        };
        // The rows show convertCase 1 giving upper case, 2 lower case and 0 leaving case alone.
        row("letters refuse digits and blanks", HCText::AcceptLetters, 0, "a1 b", "ab");
        row("letters lower case", HCText::AcceptLetters, 2, "AbC", "abc");
        row("any text upper case", HCText::AcceptAnyText, 1, "a-b 1", "A-B 1");
        row("telephone digits only", HCText::AcceptTel, 0, "02-12a3", "02123");
        // With no decimal places set, the trailing point is dropped as well as the letter.
        row("number refuses letters", HCText::AcceptNumber, 0, "1a2.", "12");
    }
    void charactersFilteredByKind()
    {
        QFETCH(int, accept);
        QFETCH(int, convertCase);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        Form form;
        auto* t = form.add<HCText>();
        t->setAcceptType(accept);
        t->setConvertCase(convertCase);
        QVERIFY(form.open());
        t->setFocus();
        // Clears whatever the field selected on focus, such as the 0 of a number field, so only
        // the typed keys are compared.
        press(Qt::Key_Delete);
        type(typed);
        QCOMPARE(t->hWnd()->text(), shown);
    }

    void windowMayChangeOrDropATypedCharacter()
    {
        Form form;
        auto* t = form.add<HCText>();
        QVERIFY(form.open());
        // The handler gets a pointer to the character: setting it to 0 drops the key and any other
        // value replaces it, so "axyb" leaves "aZb".
        connect(t, &HCText::KeyPress, t, [](int* ch) {
            if (*ch == 'x') *ch = 0;
            else if (*ch == 'y') *ch = 'Z';
        });
        t->setFocus();
        type(QStringLiteral("axyb"));
        QCOMPARE(t->Text(), QStringLiteral("aZb"));
        // A locked field takes no typed keys at all, not even ones the handler would rewrite.
        t->setLocked(true);
        type(QStringLiteral("yc"));
        QCOMPARE(t->Text(), QStringLiteral("aZb"));
    }

    void telephoneWrittenOutOnLeaving_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // Rows whose digit count fits a known pattern are split with dashes; the short ones and
        // the 0505 ones stay exactly as typed.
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
        Form form;
        auto* t = form.add<HCText>();
        form.add<HCText>();
        t->setAcceptType(HCText::AcceptTel);
        QVERIFY(form.open());
        t->setFocus();
        type(typed);
        press(Qt::Key_Tab);
        QCOMPARE(t->Text(), shown);
        // Writing the number out raises no prompt, not even for the rows left as typed.
        QVERIFY(prompter().prompts().isEmpty());
    }

    void hangulCutToByteLength()
    {
        Form form;
        auto* t = form.add<HCText>();
        form.add<HCText>();
        // The limit counts bytes, with each Hangul syllable taking two: six syllables measure 12
        // in the message below.
        t->setMaxLength(10);
        QVERIFY(form.open());
        t->setFocus();
        // CommitText delivers each syllable as an input method would; five fill the 10 bytes, so
        // the sixth is dropped.
        for (const QString& syllable : {QStringLiteral("가"), QStringLiteral("나"), QStringLiteral("다"), QStringLiteral("라"),
                                        QStringLiteral("마"), QStringLiteral("바")})
            CommitText(syllable, t->hWnd());
        QCOMPARE(t->Text(), QStringLiteral("가나다라마"));
        t->hWnd()->clear();
        type(QStringLiteral("abcd가"));   // typed keys are cut as each key is released
        // "abcd가" already takes 4 + 2 = 6 bytes, so only "efgh" of these six letters fit the
        // remaining 4.
        type(QStringLiteral("efghij"));
        QCOMPARE(t->Text(), QStringLiteral("abcd가efgh"));
        QVERIFY(prompter().prompts().isEmpty());

        // A text written by the window is cut, with a message, when left.
        t->setText(QStringLiteral("가나다라마바"));
        // Text set by code is not cut at once; leaving the field raises one prompt giving the
        // current and maximum lengths, and then cuts to 10 bytes.
        press(Qt::Key_Tab);
        QCOMPARE(prompter().prompts().size(), 1);
        const Prompt& p = prompter().prompts().first();
        QCOMPARE(p.caption, QStringLiteral("입력길이 초과"));
        QVERIFY(p.text.contains(QStringLiteral("현재 입력된 길이는 12 이며, 최대입력 길이는 10 입니다.")));
        QCOMPARE(t->Text(), QStringLiteral("가나다라마"));
    }

    void enterAndArrowsMoveBetweenFields()
    {
        Form form;
        auto* a = form.add<HCText>();
        auto* b = form.add<HCText>();
        auto* c = form.add<HCDat1>();
        auto* d = form.add<HCText>();
        QVERIFY(form.open());
        a->setFocus();
        type(QStringLiteral("x"));
        // Return and Down move to the next field and Up to the previous one, across the date field
        // as well, without losing what was typed.
        press(Qt::Key_Return);
        QCOMPARE(focused(), b->hWnd());
        QCOMPARE(a->Text(), QStringLiteral("x"));
        press(Qt::Key_Down);
        QCOMPARE(focused(), c->hWnd());
        press(Qt::Key_Return);
        QCOMPARE(focused(), d->hWnd());
        press(Qt::Key_Up);
        QCOMPARE(focused(), c->hWnd());
        press(Qt::Key_Up);
        QCOMPARE(focused(), b->hWnd());

        // With auto-tab off, Return and Down stay in the field and leave its text alone, while Tab
        // still moves on.
        b->setAutoTab(false);
        c->setAutoTab(false);
        type(QStringLiteral("y"));
        press(Qt::Key_Return);
        press(Qt::Key_Down);
        QCOMPARE(focused(), b->hWnd());
        QCOMPARE(b->Text(), QStringLiteral("y"));
        press(Qt::Key_Tab);
        // The date text is taken after entering the field, since entering an empty date fills in
        // today.
        const QString shown = c->Text();
        press(Qt::Key_Return);
        press(Qt::Key_Down);
        QCOMPARE(focused(), c->hWnd());
        QCOMPARE(c->Text(), shown);
    }

    void changedFlagFollowsFocusAndText()
    {
        Form form;
        auto* a = form.add<HCText>();
        auto* b = form.add<HCText>();
        QVERIFY(form.open());
        a->setFocus();
        QVERIFY(!a->bChanged());
        bool changedWhenLeft = false;
        // LostFocus is read while leaving, when the flag still shows the typed "k".
        connect(a, &HCText::LostFocus, a, [&] { changedWhenLeft = a->bChanged(); });
        type(QStringLiteral("k"));
        press(Qt::Key_Tab);
        QVERIFY(changedWhenLeft);
        QCOMPARE(focused(), b->hWnd());
        // Coming back into the field clears the flag, and text set by code sets it again.
        press(Qt::Key_Backtab);
        QVERIFY(!a->bChanged());
        a->setText(QStringLiteral("written"));
        QVERIFY(a->bChanged());
    }

    void negativeDecimalPlacesRefused()
    {
        HCText t;
        // A negative count is refused with a prompt and the decimal places stay at 0.
        t.setDecPlace(-1);
        QCOMPARE(t.DecPlace(), 0);
        QCOMPARE(prompter().texts(), QStringList{QStringLiteral("음수는 설정할 수 없습니다.")});
    }

    void inputModeMapsToInputMethodHints()
    {
        HCText t;
        // The checks below map mode 10 to input method on without Latin-only, 8 to Latin-only with
        // it on, and 3 to input method off.
        t.setIMEMode(10);
        QCOMPARE(t.hWnd()->inputMethodHints() & Qt::ImhLatinOnly, Qt::ImhNone);
        QVERIFY(t.hWnd()->testAttribute(Qt::WA_InputMethodEnabled));
        t.setIMEMode(8);
        QVERIFY(t.hWnd()->inputMethodHints() & Qt::ImhLatinOnly);
        QVERIFY(t.hWnd()->testAttribute(Qt::WA_InputMethodEnabled));
        t.setIMEMode(3);
        QVERIFY(!t.hWnd()->testAttribute(Qt::WA_InputMethodEnabled));
        t.setIMEMode(10);
        // The number accept type turns the input method off even when the mode would keep it on.
        t.setAcceptType(HCText::AcceptNumber);
        QVERIFY(!t.hWnd()->testAttribute(Qt::WA_InputMethodEnabled));
    }

    // Date fields

    void onlyRealDaysLeaveTheField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        // The rows cover a day past the month's end, the leap day of 2004, the same day in 2003
        // which is not a leap year, and a month 13.
        QTest::addRow("30 February") << QStringLiteral("20040230") << false;
        QTest::addRow("leap day") << QStringLiteral("20040229") << true;
        QTest::addRow("no leap day") << QStringLiteral("20030229") << false;
        QTest::addRow("month 13") << QStringLiteral("20041301") << false;
    }
    void onlyRealDaysLeaveTheField()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        Form form;
        auto* date = form.add<HCDat1>();
        auto* next = form.add<HCText>();
        QVERIFY(form.open());
        date->setFocus();
        QCOMPARE(date->Text(), today());   // entered empty: today
        type(typed);                       // digits type over the mask
        // Typed digits are shown with dashes as typed, impossible or not: "20040230" reads
        // "2004-02-30"; validity is checked only on leaving.
        const QString shown = typed.left(4) + QLatin1Char('-') + typed.mid(4, 2) + QLatin1Char('-') + typed.mid(6);
        QCOMPARE(date->Text(), shown);
        press(Qt::Key_Tab);
        // An impossible date keeps focus and raises one prompt; a real one moves on silently.
        QCOMPARE(focused(), accepted ? next->hWnd() : date->hWnd());
        if (accepted) {
            QVERIFY(prompter().prompts().isEmpty());
        } else {
            QCOMPARE(prompter().prompts().size(), 1);
            QCOMPARE(prompter().prompts().first().caption, QStringLiteral("날짜입력 확인"));
            QCOMPARE(prompter().prompts().first().text,
                     QStringLiteral("날짜의 입력형식이 잘못 되었거나,          \n존재하지 않는 날짜입니다."));
            // Enter goes through the same check as Tab, so it adds a second prompt and focus
            // stays.
            press(Qt::Key_Return);   // Enter is refused the same way
            QCOMPARE(focused(), date->hWnd());
            QCOMPARE(prompter().prompts().size(), 2);
        }
    }

    void dateLeftByMouseComesBack()
    {
        Form form;
        auto* date = form.add<HCDat1>();
        auto* other = form.add<HCText>();
        QVERIFY(form.open());
        date->setFocus();
        type(QStringLiteral("20040230"));
        // The click takes focus away for a moment and the field pulls it back, hence QTRY; one
        // prompt is shown and the typed text kept.
        QTest::mouseClick(other->hWnd(), Qt::LeftButton);
        QTRY_COMPARE(focused(), date->hWnd());
        QCOMPARE(prompter().prompts().size(), 1);
        QCOMPARE(date->Text(), QStringLiteral("2004-02-30"));   // kept for the clerk to correct
    }

    void emptyDateField()
    {
        Form form;
        auto* required = form.add<HCDat1>();
        auto* optional = form.add<HCDat1>();
        auto* last = form.add<HCText>();
        optional->setAllowEmpty(true);
        // Code may set dates with slashes and unpadded parts: "2004/1/5" becomes "2004-01-05".
        required->setText(QStringLiteral("2004/1/5"));
        QCOMPARE(required->Text(), QStringLiteral("2004-01-05"));
        // An impossible date set by code empties the field without any prompt, as the empty prompt
        // list checked after the tabs shows.
        required->setText(QStringLiteral("2004-02-30"));
        QCOMPARE(required->Text(), QString());
        QVERIFY(form.open());
        // A required date fills in today on entry; one allowing empty stays empty.
        required->setFocus();
        QCOMPARE(required->Text(), today());
        press(Qt::Key_Tab);
        QCOMPARE(focused(), optional->hWnd());
        QCOMPARE(optional->Text(), QString());
        press(Qt::Key_Tab);
        QCOMPARE(focused(), last->hWnd());
        QVERIFY(prompter().prompts().isEmpty());
        // Cleared completely, a required field cannot be left.
        press(Qt::Key_Backtab);
        press(Qt::Key_Backtab);
        // Cleared completely, the required field refuses Tab and raises one prompt.
        required->hWnd()->selectAll();
        press(Qt::Key_Delete);
        QCOMPARE(required->Text(), QString());
        press(Qt::Key_Tab);
        QCOMPARE(focused(), required->hWnd());
        QCOMPARE(prompter().prompts().size(), 1);
    }

    void upDownButtonsStepOneDay_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("result");
        QTest::addRow("up across the year")
            << QStringLiteral("2004-12-31") << QStringLiteral("cmdUp") << QStringLiteral("2005-01-01");
        QTest::addRow("down into a leap day")
            << QStringLiteral("2004-03-01") << QStringLiteral("cmdDown") << QStringLiteral("2004-02-29");
        // On an empty field the up button gives today itself, not the next day.
        QTest::addRow("empty becomes today") << QString() << QStringLiteral("cmdUp") << today();
    }
    void upDownButtonsStepOneDay()
    {
        QFETCH(QString, start);
        QFETCH(QString, button);
        QFETCH(QString, result);
        Form form;
        auto* date = form.add<HCDateAdv>();
        QVERIFY(form.open());
        date->setText(start);
        QTest::mouseClick(date->findChild<QToolButton*>(button), Qt::LeftButton);
        QCOMPARE(date->Text(), result);
    }

    void upDownLeavesAPartlyTypedDate()
    {
        Form form;
        auto* date = form.add<HCDateAdv>();
        QVERIFY(form.open());
        date->setFocus();
        date->hWnd()->selectAll();
        press(Qt::Key_Delete);
        type(QStringLiteral("2004"));
        // A date typed only partly, still showing the "__" mask, is not stepped at all.
        QTest::mouseClick(date->findChild<QToolButton*>(QStringLiteral("cmdUp")), Qt::LeftButton);
        QCOMPARE(date->Text(), QStringLiteral("2004-__-__"));
    }

    void calendarPicksADay()
    {
        // Declared first, so it is destroyed last and restores the counting hook after the form
        // and any dialog are gone.
        HookReset reset;
        Form form;
        auto* date = form.add<HCDate>();
        QVERIFY(form.open());
        date->setText(QStringLiteral("2004-02-10"));
        QPoint openedAt;
        // PlayDialog runs the lambda on the calendar when it opens modally; Right moves from the
        // 10th to the 11th and Return picks it.
        SetModalHook(PlayDialog<FrmCalendar>([&](FrmCalendar& calendar) {
            openedAt = calendar.pos();
            QCOMPARE(calendar.windowTitle(), QStringLiteral("날짜 선택"));
            auto* view = calendar.calendar()->findChild<QTableView*>();
            QTest::keyClick(view, Qt::Key_Right);
            QTest::keyClick(view, Qt::Key_Return);
        }));
        // The picked day is written back and focus returns to the date field.
        QTest::mouseClick(date->findChild<QToolButton*>(QStringLiteral("cmdCalendar")), Qt::LeftButton);
        QCOMPARE(date->Text(), QStringLiteral("2004-02-11"));
        QCOMPARE(focused(), date->hWnd());
        // The calendar opens with its left edge on the field's left edge and lower down than the
        // field's top.
        const QPoint field = date->field()->mapToGlobal(QPoint(0, 0));
        QCOMPARE(openedAt.x(), field.x());
        QVERIFY(openedAt.y() > field.y());

        // A click on a day, with the calendar opened from the keyboard.
        SetModalHook(PlayDialog<FrmCalendar>([](FrmCalendar& calendar) {
            auto* view = calendar.calendar()->findChild<QTableView*>();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, dayCell(view, 15).center());
        }));
        // F4 in the focused field opens the calendar too; here the mouse picks day 15, whose cell
        // dayCell finds.
        press(Qt::Key_F4);
        QCOMPARE(date->Text(), QStringLiteral("2004-02-15"));
    }

    void calendarLeftWithEscapeChangesNothing()
    {
        HookReset reset;
        Form form;
        auto* date = form.add<HCDate>();
        // With empty allowed, the untouched field stays empty when Escape closes the calendar.
        date->setAllowEmpty(true);
        QVERIFY(form.open());
        // Escape closes without a pick, so both an empty field and a set date are left as they
        // were.
        SetModalHook(PlayDialog<FrmCalendar>([](FrmCalendar& calendar) {
            QTest::keyClick(calendar.calendar()->findChild<QTableView*>(), Qt::Key_Escape);
        }));
        QTest::mouseClick(date->findChild<QToolButton*>(QStringLiteral("cmdCalendar")), Qt::LeftButton);
        QCOMPARE(date->Text(), QString());
        date->setText(QStringLiteral("2004-02-10"));
        QTest::mouseClick(date->findChild<QToolButton*>(QStringLiteral("cmdCalendar")), Qt::LeftButton);
        QCOMPARE(date->Text(), QStringLiteral("2004-02-10"));
    }

    // Period control and quick-period dialog

    void periodButtonFillsBothDates_data()
    {
        QTest::addColumn<int>("index");
        // Each row is named after the period caption; QuickPeriod computes the expected dates from
        // the same index.
        for (int i : {2, 6, 9, 11, 17, 26})
            QTest::addRow("%s", qPrintable(FrmEasyDate::periodCaption(i).trimmed())) << i;
    }
    void periodButtonFillsBothDates()
    {
        QFETCH(int, index);
        HookReset reset;
        Form form;
        auto* term = form.add<HCTerm>();
        QVERIFY(form.open());
        QDate dialogToday;
        SetModalHook(PlayDialog<FrmEasyDate>([&](FrmEasyDate& dialog) {
            // The dialog's own today is taken, so the expected dates match what the dialog used.
            dialogToday = dialog.today();
            QTest::mouseClick(dialog.periodButton(index), Qt::LeftButton);
        }));
        QTest::mouseClick(term->findChild<QPushButton*>(QStringLiteral("cmdEasyDate")), Qt::LeftButton);
        // The expected period comes from the dialog's own today, which keeps the check correct
        // even if the date changes between the click and the comparison.
        const Period expected = QuickPeriod(index, dialogToday);
        QCOMPARE(term->Text1(), DateText(expected.from));
        QCOMPARE(term->Text2(), DateText(expected.to));
        QCOMPARE(focused(), term->fromField()->hWnd());
    }

    void arrowsShiftThePeriodShown()
    {
        HookReset reset;
        Form form;
        auto* term = form.add<HCTerm>();
        // Right-aligned, the dialog's right frame edge is expected on the period control's right
        // edge, checked at the end.
        term->setEasyDateShowPos(HCTerm::ShowRightAligned);
        QVERIFY(form.open());
        form.move(450, 150);   // room on the left for the dialog right-aligned with the period
        term->setText1(QStringLiteral("2004-03-15"));
        term->setText2(QStringLiteral("2004-03-20"));
        QStringList seen;
        int rightEdge = -1;
        // Starting from 2004-03-15 to 2004-03-20, a month back gives all of February 2004; a year
        // forward then gives all of February 2005, with the end on the 28th since 2005 has no leap
        // day.
        SetModalHook(PlayDialog<FrmEasyDate>([&](FrmEasyDate& dialog) {
            rightEdge = dialog.frameGeometry().right();
            QTest::mouseClick(dialog.arrowButton(4), Qt::LeftButton);   // month back
            seen << dialog.Text1() + QLatin1Char('~') + dialog.Text2();
            QTest::mouseClick(dialog.arrowButton(7), Qt::LeftButton);   // year forward from 29 February
            seen << dialog.Text1() + QLatin1Char('~') + dialog.Text2();
            QVERIFY(dialog.isVisible());
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
        }));
        press(Qt::Key_F4);   // from the focused date field
        // The arrows left the dialog open, and OK copied its last period into the control.
        QCOMPARE(seen, (QStringList{QStringLiteral("2004-02-01~2004-02-29"), QStringLiteral("2005-02-01~2005-02-28")}));
        QCOMPARE(term->Text1(), QStringLiteral("2005-02-01"));
        QCOMPARE(term->Text2(), QStringLiteral("2005-02-28"));
        // frameGeometry().right() is inclusive, hence width() - 1 on the control's side.
        QCOMPARE(rightEdge, term->mapToGlobal(QPoint(term->width() - 1, 0)).x());
    }

    void quickPeriodDialogClosedLeavesThePeriod()
    {
        HookReset reset;
        Form form;
        auto* term = form.add<HCTerm>();
        QVERIFY(form.open());
        term->setText1(QStringLiteral("2004-03-15"));
        term->setText2(QStringLiteral("2004-03-20"));
        // Starts true so the check below proves that OK() turned false after Escape.
        bool ok = true;
        SetModalHook(PlayDialog<FrmEasyDate>([&](FrmEasyDate& dialog) {
            QTest::mouseClick(dialog.arrowButton(1), Qt::LeftButton);
            QTest::keyClick(&dialog, Qt::Key_Escape);
            // The arrow already changed the dialog's dates; Escape throws that away and the
            // control keeps its period.
            ok = dialog.OK();
        }));
        QTest::mouseClick(term->findChild<QPushButton*>(QStringLiteral("cmdEasyDate")), Qt::LeftButton);
        QVERIFY(!ok);
        QCOMPARE(term->Text1(), QStringLiteral("2004-03-15"));
        QCOMPARE(term->Text2(), QStringLiteral("2004-03-20"));
    }

    void arrowWithoutDatesDoesNotFail()
    {
        FrmEasyDate dialog;
        // The dialog is used without being shown, with its from date emptied before an arrow is
        // pressed.
        dialog.findChild<HCDateAdv*>(QStringLiteral("dtFrom"))->setText(QString());
        dialog.setText2(QStringLiteral("2004-03-20"));
        // With no from date the arrow changes nothing: the from date stays empty and the to date
        // is kept.
        QTest::mouseClick(dialog.arrowButton(5), Qt::LeftButton);
        QCOMPARE(dialog.Text1(), QString());
        QCOMPARE(dialog.Text2(), QStringLiteral("2004-03-20"));
    }

    // Combo

    void comboKeepsHiddenCodesAndItemData()
    {
        Form form;
        auto* combo = form.add<HCCombo>();
        QVERIFY(form.open());
        int clicks = 0;
        connect(combo, &HCCombo::Click, combo, [&] { ++clicks; });
        // An index of -1 appends, and 0 inserts in front; the last AddItem puts "처음" at 0, which
        // moves the first three to indexes 1 to 3.
        combo->AddItem(QStringLiteral("12"), -1, QStringLiteral("A1"));
        combo->AddItem(QStringLiteral("0 면세"), -1, QStringLiteral("a1"));
        combo->addItem(QStringLiteral("과세"), QStringLiteral("A1"), 7);
        combo->AddItem(QStringLiteral("처음"), 0, QStringLiteral("B"));
        // Adding items selects none and fires no Click; NewIndex gives the index of the item added
        // last.
        QCOMPARE(combo->ListIndex(), -1);
        QCOMPARE(combo->NewIndex(), 0);
        QCOMPARE(clicks, 0);
        // After the shift, index 1 holds "12" and its data reads 12, index 2 holds "0 면세" with 0,
        // and index 3 has the 7 passed to addItem.
        QCOMPARE(combo->ItemData(1), 12);
        QCOMPARE(combo->ItemData(2), 0);
        QCOMPARE(combo->ItemData(3), 7);
        QCOMPARE(combo->FindItemData(7), 3);
        // FindItemData only returns the index; the selection stays at -1.
        QCOMPARE(combo->ListIndex(), -1);
        QCOMPARE(combo->FindCODE(QStringLiteral("A1")), 1);   // the first of two
        QCOMPARE(combo->FindCODE(QStringLiteral("b")), -1);   // letter case counts
        // With true the match is also selected, which sets Text and Text2 and fires the first
        // Click.
        QCOMPARE(combo->FindCODE(QStringLiteral("a1"), true), 2);
        QCOMPARE(combo->Text(), QStringLiteral("0 면세"));
        QCOMPARE(combo->Text2(), QStringLiteral("a1"));
        QCOMPARE(clicks, 1);
        // Selecting by index fires Click as well.
        combo->setListIndex(2);
        QCOMPARE(clicks, 2);
        // Index -1 clears both texts, and data asked for at an index out of range reads 0.
        combo->setListIndex(-1);
        QCOMPARE(combo->Text2(), QString());
        QCOMPARE(combo->Text(), QString());
        QCOMPARE(combo->ItemData(-2), 0);
    }

    void choiceListsFillBothKindsOfCombo()
    {
        ChoiceList list;
        list.items = {{QStringLiteral("전체"), QString(), 0}, {QStringLiteral("본사"), QStringLiteral("1"), 1},
                      {QStringLiteral("지점"), QStringLiteral("2"), 2}};
        list.selected = 2;
        // The list's height setting must leave more than one row visible in the drop-down.
        list.listHeight = 3000;
        Form form;
        auto* system = form.add<HCCombo>();
        auto* plain = form.add<QComboBox>();
        QVERIFY(form.open());
        int clicks = 0;
        connect(system, &HCCombo::Click, system, [&] { ++clicks; });
        // Fill selects list.selected, index 2, which fires Click once.
        system->Fill(list);
        QCOMPARE(system->listcount(), 3);
        QCOMPARE(system->Text(), QStringLiteral("지점"));
        QCOMPARE(system->Text2(), QStringLiteral("2"));
        QCOMPARE(system->ItemData(1), 1);
        QCOMPARE(clicks, 1);
        QVERIFY(system->maxVisibleItems() > 1);

        // The same list fills a plain QComboBox through the free helpers, with item data and
        // current index as in the system combo.
        CmbFill(plain, list);
        QCOMPARE(CmbGetItemData(plain), 2);
        // Without the flag the helper only returns the index and the current item stays at 2.
        QCOMPARE(CmbFindItemData(plain, 1), 1);
        QCOMPARE(plain->currentIndex(), 2);
        // With true the match is also selected, so the current text becomes that of item 1.
        QCOMPARE(CmbFindItemData(plain, 1, true), 1);
        QCOMPARE(plain->currentText(), QStringLiteral("본사"));
        QCOMPARE(CmbFindItemData(plain, 9), -1);
        plain->setCurrentIndex(-1);
        // With no current item the helper returns the default it was given, here -5.
        QCOMPARE(CmbGetItemData(plain, -5), -5);
    }

    void comboDropsDownAndMovesOn()
    {
        Form form;
        auto* before = form.add<HCText>();
        auto* combo = form.add<HCCombo>();
        auto* after = form.add<HCText>();
        // Each item's code is the first two characters of its name, so "제2창고" has code "제2".
        for (const char* name : {"본사창고", "제2창고", "냉동창고"})
            combo->addItem(QString::fromUtf8(name), QString::fromUtf8(name).left(2));
        combo->setListIndex(0);
        QVERIFY(form.open());
        before->setFocus();
        // Return moves into the combo and drops its list; the popup shows later, hence QTRY.
        press(Qt::Key_Return);
        QCOMPARE(focused(), combo);
        QTRY_VERIFY(combo->view()->isVisible());
        // Down and Return in the list pick the second item, close the list and move focus on to
        // the next field.
        QTest::keyClick(combo->view(), Qt::Key_Down);
        QTest::keyClick(combo->view(), Qt::Key_Return);
        QVERIFY(!combo->view()->isVisible());
        QTRY_COMPARE(form.focusWidget(), after->hWnd());
        QCOMPARE(combo->Text(), QStringLiteral("제2창고"));
        QCOMPARE(combo->Text2(), QStringLiteral("제2"));
        // The offscreen platform does not hand the activation back after a
        // popup closes, as a desktop does.
        QVERIFY(form.open());

        // Up from the next field comes back into the combo and drops the list again; Escape closes
        // it and focus stays in the combo.
        press(Qt::Key_Up);   // back into the combo from the text field
        QCOMPARE(focused(), combo);
        QTRY_VERIFY(combo->view()->isVisible());
        QTest::keyClick(combo->view(), Qt::Key_Escape);
        QVERIFY(!combo->view()->isVisible());
        QVERIFY(form.open());
        QCOMPARE(focused(), combo);
        QVERIFY(!combo->view()->isVisible());   // coming back does not drop it again
        // Left and Right move out of the combo to the previous and next fields instead of changing
        // the selection.
        press(Qt::Key_Left);
        QCOMPARE(focused(), before->hWnd());
        press(Qt::Key_Tab);
        QTRY_VERIFY(combo->view()->isVisible());
        QTest::keyClick(combo->view(), Qt::Key_Escape);
        QVERIFY(form.open());
        press(Qt::Key_Right);
        QCOMPARE(focused(), after->hWnd());

        // With auto-show off, entering the combo leaves the list closed and Down steps the
        // selection instead, from "제2창고" to "냉동창고".
        combo->setAutoShowItem(false);
        press(Qt::Key_Backtab);
        QCOMPARE(focused(), combo);
        // Gives a delayed popup time to appear before checking that none did.
        QTest::qWait(20);
        QVERIFY(!combo->view()->isVisible());
        press(Qt::Key_Down);   // moves through the list
        QCOMPARE(combo->Text(), QStringLiteral("냉동창고"));
    }

    // Record limit

    void recordLimitRememberedPerWindow()
    {
        // The ini file is removed first so the window starts unchecked whatever earlier runs
        // stored.
        QFile::remove(LimitRecIniPath());
        {
            Form customers(QStringLiteral("FrmCust_sel"));
            auto* limit = customers.add<HCLimit>();
            QVERIFY(customers.open());
            QCOMPARE(limit->CheckLimit(), 0);
            QCOMPARE(limit->GetSQLTop(), QString());
            QTest::mouseClick(limit->checkBox(), Qt::LeftButton);
            // Checked, the limit starts at 50 and gives the prefix with a trailing space.
            QCOMPARE(limit->GetSQLTop(), QStringLiteral("TOP 50 "));
            limit->numberBox()->setFocus();
            // A leading zero is dropped, so "050" still reads 50.
            type(QStringLiteral("050"));
            QCOMPARE(limit->GetSQLTop(), QStringLiteral("TOP 50 "));
            limit->numberBox()->selectAll();
            // A limit of 0 gives no prefix at all, even with the box checked.
            type(QStringLiteral("0"));
            QCOMPARE(limit->GetSQLTop(), QString());
            limit->numberBox()->setValue(100);
            // One step up from 100 gives 150, a step of 50.
            limit->numberBox()->stepBy(1);
            QCOMPARE(limit->GetSQLTop(), QStringLiteral("TOP 150 "));
        }
        // Destroying the window at the scope's end has stored the check state under the window's
        // name.
        QCOMPARE(IniFile(LimitRecIniPath()).read(QStringLiteral("RecentCheckVal"), QStringLiteral("FrmCust_sel")),
                 QStringLiteral("1"));
        {
            Form products(QStringLiteral("FrmProd_sel"));
            auto* limit = products.add<HCLimit>();
            QVERIFY(products.open());
            // Another window name has its own entry, so the products window starts unchecked.
            QCOMPARE(limit->CheckLimit(), 0);
        }
        {
            Form customers(QStringLiteral("FrmCust_sel"));
            auto* limit = customers.add<HCLimit>();
            QVERIFY(customers.open());
            QCOMPARE(limit->CheckLimit(), 1);
            // Reopened, the customers window is checked again, but its number shows 50, not the
            // 150 last set.
            QCOMPARE(limit->numberBox()->value(), 50);
            QTest::mouseClick(limit->checkBox(), Qt::LeftButton);
        }
        // Unchecking before closing stores 0 for the same name.
        QCOMPARE(IniFile(LimitRecIniPath()).read(QStringLiteral("RecentCheckVal"), QStringLiteral("FrmCust_sel")),
                 QStringLiteral("0"));
    }

    // Form helpers

    void checkRequiredNamesTheField()
    {
        Form form;
        auto* first = form.add<HCText>();
        auto* price = form.add<HCText>();
        price->setAcceptType(HCText::AcceptNumber);
        QVERIFY(form.open());
        first->setFocus();
        // Without the third argument the untouched number field passes with no prompt; with it the
        // same field is reported, one prompt names the field, and focus moves there.
        QVERIFY(!CheckRequired(price, QStringLiteral("단가")));
        QVERIFY(CheckRequired(price, QStringLiteral("단가"), true));
        QCOMPARE(prompter().prompts().size(), 1);
        QCOMPARE(prompter().prompts().first().caption, QStringLiteral("필수입력"));
        QCOMPARE(prompter().prompts().first().text, QStringLiteral("[단가]은(는) 필수 입력 사항입니다."));
        QCOMPARE(focused(), price->hWnd());
        // An empty name gives the general message instead of one naming the field.
        QVERIFY(CheckRequired(first, QString()));
        QCOMPARE(prompter().prompts().last().text, QStringLiteral("필수 입력사항을 입력하지 않았습니다."));
    }

    void placeFormAtCorners()
    {
        Form form;
        auto* anchor = form.add<QLabel>();
        anchor->setFixedSize(120, 24);
        QVERIFY(form.open());
        QWidget popup(nullptr, Qt::Tool);
        popup.resize(200, 80);
        // Right-aligned above: the popup's bottom-right corner lands on the anchor's top-right;
        // the +1 offsets the inclusive bottomRight.
        PlaceFormAt(&popup, anchor, PlaceRightAligned, PlaceAbove);
        const QPoint a = anchor->mapToGlobal(QPoint(0, 0));
        QCOMPARE(popup.frameGeometry().bottomRight() + QPoint(1, 1), a + QPoint(anchor->width(), 0));
        // Centred below with offsets 5 and 7: x = a.x - (200 - 120) / 2 + 5 = a.x - 35, and y =
        // a.y + 24 + 7 = a.y + 31.
        PlaceFormAt(&popup, anchor, PlaceCentredH, PlaceBelow, 5, 7);
        QCOMPARE(popup.pos(), a + QPoint(-(200 - 120) / 2 + 5, anchor->height() + 7));
    }

    void closeOtherFormsKeepsTheNamedOne()
    {
        Form main(QStringLiteral("frmMain"));
        Form list(QStringLiteral("FrmCust_sel"));
        Form editor(QStringLiteral("FrmCust_save"));
        for (Form* f : {&main, &list, &editor}) f->show();
        // The name is compared ignoring case, so "FRMMAIN" keeps "frmMain" while the other two are
        // hidden.
        CloseOtherForms(QStringLiteral("FRMMAIN"));
        QVERIFY(main.isVisible());
        QVERIFY(!list.isVisible());
        QVERIFY(!editor.isVisible());
    }

    void navKeysOfListsAndEditors()
    {
        Form form;
        auto* a = new QLineEdit(&form);
        auto* b = new QLineEdit(&form);
        form.layout()->addWidget(a);
        form.layout()->addWidget(b);
        QVERIFY(form.open());
        a->setFocus();
        // An editor does not take Down as a move but does take Right; a list takes Up to go back
        // and Return to go forward.
        QVERIFY(!EditNavKey(Qt::Key_Down));
        QVERIFY(EditNavKey(Qt::Key_Right));
        QCOMPARE(focused(), b);
        QVERIFY(ListNavKey(Qt::Key_Up));
        QCOMPARE(focused(), a);
        QVERIFY(ListNavKey(Qt::Key_Return));
        QCOMPARE(focused(), b);
        a->setText(QStringLiteral("abc"));
        // Left from the second editor returns to the first, and SelectActiveText selects all of
        // the focused field's text.
        QVERIFY(EditNavKey(Qt::Key_Left));
        SelectActiveText();
        QCOMPARE(a->selectedText(), QStringLiteral("abc"));
    }
};

// QTEST_MAIN creates the application object the widgets need, and the moc include compiles the
// Q_OBJECT class declared in this file.
QTEST_MAIN(TestControls)
#include "tst_controls.moc"
