/*
 * Tests FindCust, FindUser, FindProd and SplitCodeName against fake windows registered in
 * FindWindows for one kind at a time. FakePicker answers searches from test records made of
 * NUL-separated code and name, and counts how often it is shown. FakeEditor logs the mode, filter
 * and word it is opened with and returns a preset saved record. The environment's prompter hands
 * out queued answers and keeps every prompt, so each test checks when a question or message
 * appears, its caption and text, and which code and name the helper returns for each answer.
 */
#include "rules/find_register.h"
#include "support/test_env.h"

#include <QtTest>

namespace {

// A list window that knows its records and what the clerk does when it shows.
struct FakeList {
    QStringList records;          // "code\0name..." items
    QString picked;               // what the clerk picks when shown ("" closes)
    // How many times pick ran, that is, how often the list window was shown.
    int shown = 0;
    QString lastFilter;
    // Set only by the filter overload of FindRecords, so a test can tell which overload the helper
    // called.
    bool filterGiven = false;
};

// Works on a FakeList held by reference, so the test sees what was searched and shown.
class FakePicker : public RecordPicker {
public:
    explicit FakePicker(FakeList& list) : list_(list) {}
    int FindRecords(const QString& word) override { return find(word); }
    int FindRecords(const QString& word, const QString& filter) override
    {
        list_.filterGiven = true;
        list_.lastFilter = filter;
        return find(word);
    }
    // Each showing counts once and replaces the result with the test's preset pick.
    void pick(const FindPlace&) override
    {
        ++list_.shown;
        result_ = list_.picked;
    }
    QString Result() const override { return result_; }

private:
    // Matches word as a substring of the second NUL-separated field, the name; an empty word
    // matches every record. Exactly one hit becomes the result, so it can be taken without showing
    // pick; with several hits the result is left for pick to set.
    int find(const QString& word)
    {
        QStringList hits;
        for (const QString& r : list_.records)
            if (r.section(QChar(0), 1, 1).contains(word)) hits << r;
        if (hits.size() == 1) result_ = hits.first();
        return int(hits.size());
    }
    FakeList& list_;
    QString result_;
};

// Shared log of the editor: what SetFormMode received, how often edit ran, and the record it
// reports as saved.
struct FakeEditorLog {
    int mode = 0;
    QString filter;
    QString word;
    QString saves;   // what AddedRec gives ("" when the clerk closes)
    int shown = 0;
};

class FakeEditor : public RecordEditor {
public:
    explicit FakeEditor(FakeEditorLog& log) : log_(log) {}
    void SetFormMode(int mode, const QString& filter, const QString& word) override
    {
        log_.mode = mode;
        log_.filter = filter;
        log_.word = word;
    }
    void edit(const FindPlace&) override { ++log_.shown; }
    QString AddedRec() const override { return log_.saves; }

private:
    FakeEditorLog& log_;
};

// Joins code and name with a NUL, adding rest as a further NUL-separated part only when rest is
// not empty; for example code P1, name 양파 and rest 1kg give P1, NUL, 양파, NUL, 1kg.
QString item(const QString& code, const QString& name, const QString& rest = {})
{
    return code + QChar(0) + name + (rest.isEmpty() ? QString() : QChar(0) + rest);
}

} // namespace

class TestFindRegister : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    FakeList list;
    FakeEditorLog editor;

    // Clears every registered factory, then registers factories for kind only; each factory call
    // makes a new fake over this test's list and editor log.
    void install(FindKind kind)
    {
        FindWindows().clear();
        FindWindows().setPicker(kind, [this] { return std::make_unique<FakePicker>(list); });
        FindWindows().setEditor(kind, [this] { return std::make_unique<FakeEditor>(editor); });
    }

private Q_SLOTS:
    void init()
    {
        env = std::make_unique<TestEnv>(false);
        // The fakes' state lives in members that outlast a single test function, so init resets it
        // for every test.
        list = {};
        editor = {};
    }
    void cleanup()
    {
        // The factories capture this test object and are cleared before the environment goes.
        FindWindows().clear();
        env.reset();
    }

    void splitCodeName_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        // Only the first NUL splits: the code is what precedes it and everything after it is the
        // name. With no NUL, or with a NUL at position 0, both outputs keep their old values.
        QTest::addRow("code and name") << item("K1", "한빛초") << "K1" << "한빛초";
        QTest::addRow("further fields stay with the name") << item("P1", "양파", "1kg") << "P1" << QString("양파") + QChar(0) + "1kg";
        QTest::addRow("no NUL leaves both") << "K1 한빛초" << "old" << "old";
        QTest::addRow("NUL first leaves both") << QString(QChar(0)) + "x" << "old" << "old";
    }
    void splitCodeName()
    {
        QFETCH(QString, text);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QString c = QStringLiteral("old"), n = QStringLiteral("old");
        SplitCodeName(text, &c, &n);
        QCOMPARE(c, code);
        QCOMPARE(n, name);
    }

    void oneMatchIsTakenWithoutTheWindow()
    {
        install(FindKind::Customer);
        list.records = {item("K1", "한빛초등학교"), item("K2", "새솔중학교")};
        QString code;
        // Only one name contains 한빛, so the record is taken straight from the search without
        // showing the picker. The filter "1" reaches the filter overload, and no prompt appears
        // even with true passed.
        QCOMPARE(FindCust(QStringLiteral("한빛"), &code, QStringLiteral("1"), {}, true), QStringLiteral("한빛초등학교"));
        QCOMPARE(code, QStringLiteral("K1"));
        QCOMPARE(list.shown, 0);
        QVERIFY(list.filterGiven);
        QCOMPARE(list.lastFilter, QStringLiteral("1"));
        QVERIFY(env->prompter().prompts().isEmpty());
    }

    void severalMatchesShowThePicker()
    {
        install(FindKind::User);
        list.records = {item("01", "김철수"), item("02", "김영희")};
        list.picked = item("02", "김영희");
        QString code;
        // Both names contain 김, so the picker is shown and the pick decides both name and code;
        // with an empty filter the plain overload is used.
        QCOMPARE(FindUser(QStringLiteral("김"), &code, {}, false), QStringLiteral("김영희"));
        QCOMPARE(code, QStringLiteral("02"));
        QCOMPARE(list.shown, 1);
        QVERIFY(!list.filterGiven);

        // Closed without a pick: nothing chosen, nothing asked.
        list.picked.clear();
        code = QStringLiteral("x");
        // Closing the picker clears a code that held x and asks nothing, even with true passed.
        QCOMPARE(FindUser(QStringLiteral("김"), &code, {}, true), QString());
        QCOMPARE(code, QString());
        QVERIFY(env->prompter().prompts().isEmpty());
    }

    void noneWithoutRegistration_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        // The filter decides the caption: "1", "0", "0" NUL "1" and "2" each give their own
        // customer caption, and users have their own. An empty word with no records gives the 등록된
        // ... 없습니다 wording; otherwise the 검색한 ... 등록되어 있지 않습니다 wording is used.
        QTest::addRow("sales customer") << int(FindKind::Customer) << "1" << "없는곳" << "매출거래처 검색"
                                        << "검색한 매출거래처이(가) 등록되어 있지 않습니다.";
        QTest::addRow("supplier, empty word") << int(FindKind::Customer) << "0" << "" << "매입거래처 검색"
                                              << "등록된 매입거래처이(가) 없습니다.";
        QTest::addRow("outsourcing") << int(FindKind::Customer) << QString("0") + QChar(0) + "1" << "x" << "외주거래처 검색"
                                     << "검색한 외주거래처이(가) 등록되어 있지 않습니다.";
        QTest::addRow("all customers") << int(FindKind::Customer) << "2" << "x" << "거래처 검색"
                                       << "검색한 거래처이(가) 등록되어 있지 않습니다.";
        QTest::addRow("user") << int(FindKind::User) << "" << "x" << "담당자 검색" << "검색한 담당자이(가) 등록되어 있지 않습니다.";
    }
    void noneWithoutRegistration()
    {
        QFETCH(int, kind);
        QFETCH(QString, filter);
        QFETCH(QString, word);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        install(FindKind(kind));
        QString code = QStringLiteral("stale");
        // With false passed, a miss shows a message but asks no question, so the editor never
        // opens and the stale code is cleared.
        const QString name = kind == int(FindKind::User) ? FindUser(word, &code, {}, false)
                                                          : FindCust(word, &code, filter, {}, false);
        QCOMPARE(name, QString());
        QCOMPARE(code, QString());
        QCOMPARE(env->prompter().prompts().size(), 1);
        QCOMPARE(env->prompter().prompts().first().caption, caption);
        QCOMPARE(env->prompter().prompts().first().text, text);
        QCOMPARE(editor.shown, 0);
    }

    void noneRegistersThroughTheEditor()
    {
        install(FindKind::Customer);
        editor.saves = item("K9", "새봄유치원");
        env->prompter().queue(Answer::Yes);
        QString code;
        // Answering Yes opens the editor in mode 1 with the filter and the typed word, and the
        // record it saves, K9, becomes both the returned name and the code.
        const QString filter = QStringLiteral("0") + QChar(0) + QStringLiteral("1");
        QCOMPARE(FindCust(QStringLiteral("새봄"), &code, filter, {}, true), QStringLiteral("새봄유치원"));
        QCOMPARE(code, QStringLiteral("K9"));
        const Prompt& q = env->prompter().prompts().first();
        QCOMPARE(q.kind, PromptKind::Question);
        QCOMPARE(q.defaultAnswer, Answer::Yes);
        QCOMPARE(q.caption, QStringLiteral("외주거래처 검색"));
        // In the question the particle follows the word, as in 외주거래처가, whereas the plain message
        // keeps 이(가).
        QCOMPARE(q.text, QStringLiteral("검색한 외주거래처가 등록되어 있지 않습니다.\n신규 등록하겠습니까?"));
        QCOMPARE(editor.mode, 1);
        QCOMPARE(editor.filter, filter);
        QCOMPARE(editor.word, QStringLiteral("새봄"));

        // The editor closed without saving, or the question answered No.
        editor.saves.clear();
        env->prompter().queue(Answer::Yes);
        QCOMPARE(FindCust(QStringLiteral("새봄"), &code, QStringLiteral("1"), {}, true), QString());
        QCOMPARE(code, QString());
        // No skips the editor, so edit has run only for the two Yes answers.
        env->prompter().queue(Answer::No);
        QCOMPARE(FindCust(QStringLiteral("새봄"), &code, QStringLiteral("1"), {}, true), QString());
        QCOMPARE(editor.shown, 2);
    }

    void emptyUserListAsksWithItsParticle()
    {
        install(FindKind::User);
        env->prompter().queue(Answer::No);
        QString code;
        // An empty word against an empty user list asks with the 등록된 wording and picks the
        // particle 가 for 담당자.
        FindUser(QString(), &code, {}, true);
        QCOMPARE(env->prompter().prompts().first().text, QStringLiteral("등록된 담당자가 없습니다.\n신규 등록하겠습니까?"));
    }

    void productAnswers_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("returned");
        QTest::addRow("Yes registers") << int(Answer::Yes) << "P9" << "깐마늘(국내산)";
        // Products offer Cancel as well. Yes registers through the editor and returns name(spec)
        // with the saved code P9. No returns the typed name followed by a NUL, with code 000000.
        // Cancel returns an empty name and code.
        QTest::addRow("No carries the typed name") << int(Answer::No) << "000000" << QString("깐마늘") + QChar(0);
        QTest::addRow("Cancel chooses nothing") << int(Answer::Cancel) << "" << "";
    }
    void productAnswers()
    {
        QFETCH(int, answer);
        QFETCH(QString, code);
        QFETCH(QString, returned);
        install(FindKind::Product);
        // The saved record's third field, 국내산, is the spec that Yes shows in brackets after the
        // name.
        editor.saves = item("P9", "깐마늘", QStringLiteral("국내산") + QChar(0) + QChar(0) + "0" + QChar(0) + "kg" + QChar(0) + "1");
        env->prompter().queue(Answer(answer));
        QString got = QStringLiteral("stale");
        QCOMPARE(FindProd(QStringLiteral("깐마늘"), &got, {}, true), returned);
        QCOMPARE(got, code);
        const Prompt& q = env->prompter().prompts().first();
        QCOMPARE(q.kind, PromptKind::QuestionCancel);
        QCOMPARE(q.caption, QStringLiteral("상품 검색"));
        QCOMPARE(q.text, QStringLiteral("검색한 상품이 등록되어 있지 않습니다.\n신규 등록하겠습니까?\n\n"
                                        "상품 기초등록을 하고 전표를 등록하려면 [예]를\n"
                                        "기초등록을 하지 않고 전표를 등록하려면 [아니오]를\n"
                                        "등록을 취소하실려면 [취소]를 누르세요."));
    }

    void productFoundRawAndNamed()
    {
        install(FindKind::Product);
        // rest starts with the spec, followed by further NUL-separated fields. By default the
        // result is name(spec); passing true as the last argument returns the name with the whole
        // rest instead. A record with no rest, like 대파, returns the bare name.
        const QString rest = QStringLiteral("국내산 1kg") + QChar(0) + "880" + QChar(0) + "1800" + QChar(0) + "kg" + QChar(0);
        list.records = {item("P1", "양파", rest), item("P2", "대파")};
        QString code;
        QCOMPARE(FindProd(QStringLiteral("양"), &code, {}, false), QStringLiteral("양파(국내산 1kg)"));
        QCOMPARE(code, QStringLiteral("P1"));
        QCOMPARE(FindProd(QStringLiteral("양"), &code, {}, false, true), QStringLiteral("양파") + QChar(0) + rest);
        QCOMPARE(FindProd(QStringLiteral("대"), &code, {}, false), QStringLiteral("대파"));
    }
};

QTEST_GUILESS_MAIN(TestFindRegister)
#include "tst_find_register.moc"
