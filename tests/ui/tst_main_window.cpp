/*
 * Drives the main frame window through its public calls and checks the caption, status panels,
 * function entries, child-window handling, close question and background settings. It also checks
 * the form-decoration and colour helpers the frame relies on. TestEnv is built once and shared.
 * Before each test, init resets the database and settings, clears the ScriptedPrompter and logs in
 * as user code "00". The prompter records each message box, colour or file request the code raises
 * and hands back answers queued in advance. cleanup unregisters the two window factories that
 * tests install.
 */
#include "support/test_env.h"

#include "core/settings.h"
#include "db/startup.h"
#include "rules/authority.h"
#include "rules/login.h"
#include "ui/app/frm_main.h"
#include "ui/controls/choose_dialogs.h"
#include "ui/controls/window_registry.h"
#include "ui/grid/panel_color.h"
#include "ui/grid/sheet_view.h"
#include "ui/orders/frm_rpt_nappum2.h"
#include "ui/orders/order_windows.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

namespace {
// A child window with unsaved changes whose clerk keeps them: it refuses
// to close while `dirty`.
class EditorWindow : public QWidget {
public:
    // The name becomes both object name and title, so tests can tell children apart. A factory may
    // pass an empty name and leave the naming to the frame.
    explicit EditorWindow(const QString& name, bool dirty = false) : dirty(dirty)
    {
        setObjectName(name);
        setWindowTitle(name);
        resize(300, 200);
    }
    bool dirty;
protected:
    void closeEvent(QCloseEvent* e) override
    {
        // Ignoring the event keeps the window open, which makes QWidget::close on it, and a close
        // of the frame that reaches it, report false.
        if (dirty) e->ignore();
        else e->accept();
    }
};

const QString kNappum = QStringLiteral("FrmRPT_nappum2");
const QString kTodaybuy = QStringLiteral("FrmRPT_todaybuy");

QString bgSetting(const QString& key)
{
    return Settings::getIn(QStringLiteral("Velora공통"), QStringLiteral("메인배경"), key, QStringLiteral("<absent>"));
}

void loginAs(const QString& code, const QString& officeName = QStringLiteral("본사"))
{
    LoginUserInfo u;
    u.loginId = code == QLatin1String("00") ? QStringLiteral("ADMIN") : QStringLiteral("KIM");
    u.userCode = code;
    u.userName = QStringLiteral("관리자");
    u.officeName = officeName;
    SetLoginUser(u);
}

// Counts only subwindows that are shown, so a subwindow still listed by the MDI area but hidden
// does not count as open.
int visibleChildren(frmMain& w)
{
    int n = 0;
    for (QMdiSubWindow* sub : w.mdiArea()->subWindowList())
        if (sub->isVisible()) ++n;
    return n;
}
} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    ScriptedPrompter& prompter() { return env->prompter(); }

private Q_SLOTS:
    // One environment serves every test; per-test state is reset in init rather than by rebuilding
    // it.
    void initTestCase() { env = std::make_unique<TestEnv>(); }
    void init()
    {
        // The database is reset before the login, so the user set by loginAs is the one every test
        // starts with.
        env->resetDatabase();
        env->clearSettings();
        prompter().clear();
        loginAs(QStringLiteral("00"));
    }
    void cleanup()
    {
        // Factories installed by tests capture locals by reference (functionOpensOnce counts into
        // a stack variable). Removing them here keeps a later test from calling a lambda whose
        // captures are gone.
        SetWindowFactory(kNappum, nullptr);
        SetWindowFactory(kTodaybuy, nullptr);
    }

    // The window opened after the login: caption, status panels in order,
    // the name panel, and the three functions disabled while their windows
    // do not exist.
    void opensWithUserAndCaption()
    {
        // LogIn with an empty password must succeed here. It replaces the user set in init, and
        // the status panels below read that login.
        QVERIFY(LogIn(QStringLiteral("admin"), QString()));
        frmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // No address is set: none in the title, and the web entries say so.
        QCOMPARE(w.windowTitle(), QStringLiteral("Norvale(Tamarack연동) Ver.1.0.0"));
        // Clears the prompts left by the login and show, so the list holds exactly the two
        // web-entry messages.
        prompter().clear();
        w.openHomePage();
        w.openRemoteSupport();
        // Each entry raises the same message once, hence a list of two identical texts.
        QCOMPARE(prompter().texts(),
                 QStringList(2, QStringLiteral("설정된 주소가 없습니다.\n환경설정(Config)의 「홈페이지주소」, 「원격지원주소」에 주소를 넣으세요.")));
        Settings::save(QStringLiteral("Config"), QStringLiteral("홈페이지주소"), QStringLiteral("https://norvale.kr"));
        QCOMPARE(frmMain::captionText(), QStringLiteral("Norvale(Tamarack연동) Ver.1.0.0           홈페이지 - https://norvale.kr"));
        // Writes the address back empty, so the caption and later checks see no address again.
        Settings::save(QStringLiteral("Config"), QStringLiteral("홈페이지주소"), QString());
        prompter().clear();
        const QList<QLabel*>& p = w.statusPanels();
        // Eight panels, in this order: date, weekday, a non-empty panel, an empty panel, database
        // location, user code, login id, user name.
        QCOMPARE(p.size(), 8);
        QCOMPARE(p.at(0)->text(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(p.at(1)->text(), QLocale().toString(QDate::currentDate(), QStringLiteral("dddd")));
        QVERIFY(!p.at(2)->text().isEmpty());
        QCOMPARE(p.at(3)->text(), QString());
        QCOMPARE(p.at(4)->text(), StoredDbLocation().display());
        QCOMPARE(p.at(5)->text(), QStringLiteral("00"));
        QCOMPARE(p.at(6)->text(), QStringLiteral("ADMIN"));
        QCOMPARE(p.at(7)->text(), LoginUser().userName);
        QCOMPARE(w.nameLabel()->text(), LoginUser().officeName);
        for (const QString& name : {QStringLiteral("FrmTool_BatchSale2"), kNappum, QStringLiteral("FrmRPT_todaybuy")}) {
            QVERIFY2(w.functionAction(name), qPrintable(name));
            QVERIFY(!w.functionAction(name)->isEnabled());
            QVERIFY(!w.openFunction(name));
        }
        QVERIFY(prompter().prompts().isEmpty());
    }

    void namePanel_data()
    {
        QTest::addColumn<QString>("office");
        QTest::addColumn<int>("pointSize");
        // With plain-text format the ampersand is shown as written and is not taken as a shortcut
        // marker.
        QTest::newRow("ampersand shown") << QStringLiteral("A&B 식자재") << 16;
        // Seven Hangul syllables at two bytes each plus three ASCII letters make 14 + 3 = 17
        // bytes, the largest name still drawn at 16 points.
        QTest::newRow("17 bytes") << QStringLiteral("한국식자재유통ABC") << 16;
        // Ten syllables make 20 bytes, past the 17-byte limit, so the font drops to 12 points.
        QTest::newRow("longer than 17 bytes") << QStringLiteral("한국식자재유통주식회사") << 12;
    }
    void namePanel()
    {
        QFETCH(QString, office);
        QFETCH(int, pointSize);
        loginAs(QStringLiteral("00"), office);
        frmMain w;
        QCOMPARE(w.nameLabel()->text(), office);
        QCOMPARE(w.nameLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(w.nameLabel()->font().pointSize(), pointSize);
        QVERIFY(w.nameLabel()->font().bold());
    }

    // A function with a window goes through the authority check, opens one
    // window and brings it back to the front on a second request.
    void functionOpensOnce()
    {
        int made = 0;
        // Counting the factory calls shows whether the second request built a new window or reused
        // the first.
        SetWindowFactory(kNappum, [&] {
            ++made;
            return new EditorWindow(QString());
        });
        frmMain w;
        w.show();
        QVERIFY(w.functionAction(kNappum)->isEnabled());
        w.functionAction(kNappum)->trigger();
        // The second trigger finds the existing window and brings it forward, so made stays 1.
        w.functionAction(kNappum)->trigger();
        QCOMPARE(made, 1);
        QCOMPARE(visibleChildren(w), 1);
        // The factory passed an empty name, so the object name kNappum was set by the frame.
        QCOMPARE(w.mdiArea()->subWindowList().first()->widget()->objectName(), kNappum);
        // After the authority check, the function's app_menu row carries this description. The
        // refusal message in functionRefusedWithoutRight names the same text.
        QCOMPARE(ExecScalar(QStringLiteral("SELECT bigo FROM app_menu WHERE menuname = 'FRMRPT_NAPPUM2'")),
                 QStringLiteral("납품서(Norvale전용)"));
    }

    // The order windows of the program fill the two report functions: both
    // entries enabled, each window opening at the top of the client area,
    // centred across it.
    void orderWindowsFillTheirFunctions()
    {
        frmMain w;
        w.resize(1200, 800);
        w.show();
        // Without the order windows registered, the purchase-list function has nothing to open.
        QVERIFY(!w.functionAction(kTodaybuy)->isEnabled());
        // Registering after the frame exists must still enable its already-built actions, which
        // the loop checks first.
        RegisterOrderWindows();
        for (const QString& name : {kNappum, kTodaybuy}) {
            QVERIFY(w.functionAction(name)->isEnabled());
            QWidget* window = w.openFunction(name);
            QVERIFY(window);
            QCOMPARE(window->objectName(), name);
            QWidget* frame = window->parentWidget();
            // Placed once the showing is over.
            QTRY_VERIFY2(qAbs(frame->x() * 2 + frame->width() - frame->parentWidget()->width()) <= 1,
                         qPrintable(QStringLiteral("frame %1,%2 %3x%4 in %5 (%6)").arg(frame->x()).arg(frame->y())
                                        .arg(frame->width()).arg(frame->height()).arg(frame->parentWidget()->width())
                                        .arg(frame->parentWidget()->objectName())));
            // At 15 twips per pixel, 10575 / 15 = 705 and 11430 / 15 = 762.
            QCOMPARE(frame->width(), name == kNappum ? 705 : 762);   // 10575 and 11430 twips
            QCOMPARE(frame->y(), 0);
        }
        QVERIFY(qobject_cast<FrmRPT_nappum2*>(w.openFunction(kNappum)));
        QCOMPARE(w.functionAction(kTodaybuy)->text(), QStringLiteral("구매할 상품 목록"));
        QCOMPARE(visibleChildren(w), 2);
    }

    void functionRefusedWithoutRight()
    {
        SetWindowFactory(kNappum, [] { return new EditorWindow(QString()); });
        loginAs(QStringLiteral("01"));
        frmMain w;
        // User "01" lacks the right, so no window is made. The only prompt is the no-authority
        // text built from the menu description.
        QVERIFY(!w.openFunction(kNappum));
        QCOMPARE(prompter().texts(), QStringList{NoAuthorityText(QStringLiteral("납품서(Norvale전용)"))});
        QCOMPARE(visibleChildren(w), 0);
    }

    void closeAllWindows()
    {
        frmMain w;
        w.show();
        w.addChildWindow(new EditorWindow(QStringLiteral("FrmA")));
        w.addChildWindow(new EditorWindow(QStringLiteral("FrmB")));
        QCOMPARE(visibleChildren(w), 2);
        // The window menu rebuilds its entries when about to show, so the signal is emitted by
        // hand before counting them.
        emit w.windowMenu()->aboutToShow();
        QCOMPARE(w.windowMenu()->actions().size(), 4);   // two windows, separator, close all
        // Close-all closes the children only; the frame stays visible.
        w.windowsAllCloseAction()->trigger();
        QCOMPARE(visibleChildren(w), 0);
        QVERIFY(w.isVisible());
    }

    // The close question: No leaves every window open; Yes closes the
    // children and the frame.
    void closeAsks_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }
    void closeAsks()
    {
        QFETCH(bool, yes);
        frmMain w;
        w.show();
        w.addChildWindow(new EditorWindow(QStringLiteral("FrmA")));
        // The answer is queued before close, because the frame asks during its close event and
        // close returns whether that event was accepted.
        prompter().queue(yes ? Answer::Yes : Answer::No);
        QCOMPARE(w.close(), yes);
        QCOMPARE(prompter().prompts().size(), 1);
        QCOMPARE(prompter().prompts().first().text, QStringLiteral("프로그램을 종료하시겠습니까?"));
        QCOMPARE(prompter().prompts().first().caption, QStringLiteral("프로그램 종료"));
        // Yes is the default answer, so plain Enter in the real box ends the program.
        QCOMPARE(prompter().prompts().first().defaultAnswer, Answer::Yes);
        QCOMPARE(w.isVisible(), !yes);
        QCOMPARE(visibleChildren(w), yes ? 0 : 1);
    }

    // A child that keeps unsaved changes stops the program from ending:
    // the frame stays, with that child in front; the others are closed.
    // Once the child lets go, the program closes.
    void childRefusingCancelsClose()
    {
        frmMain w;
        w.show();
        auto* editor = new EditorWindow(QStringLiteral("FrmCust_edit"), true);
        w.addChildWindow(new EditorWindow(QStringLiteral("FrmA")));
        // The refusing editor sits between two ordinary children, so the test shows that the
        // children around it are still closed.
        w.addChildWindow(editor);
        w.addChildWindow(new EditorWindow(QStringLiteral("FrmB")));
        prompter().queue(Answer::Yes);
        // Yes was answered, but the editor ignored its close event. The frame then cancels its own
        // close, leaving only the editor, activated.
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
        QCOMPARE(visibleChildren(w), 1);
        QCOMPARE(w.mdiArea()->activeSubWindow()->widget(), editor);
        // Once the editor accepts closing, the same question answered Yes closes everything.
        editor->dirty = false;
        prompter().queue(Answer::Yes);
        QVERIFY(w.close());
        QVERIFY(!w.isVisible());
    }

    // The background keys and actions, the tiling notice depending on the
    // layout alone.
    void backgroundActions()
    {
        frmMain w;
        QCOMPARE(bgSetting(QStringLiteral("배경색상")), QStringLiteral("<absent>"));
        // With no stored colour the area uses the default grey.
        QCOMPARE(w.mdiArea()->backgroundColor(), QColor(241, 241, 241));
        QVERIFY(w.mdiArea()->logo().isNull());   // the default logo file does not exist

        // No logo, tiled layout: the colour still tells about tiling.
        prompter().queueColor(QColor(10, 20, 30));
        w.bgChangeColor();
        // The colour is stored as red + green*256 + blue*65536. Here 10 + 5120 + 1966080 =
        // 1971210.
        QCOMPARE(bgSetting(QStringLiteral("배경색상")), QString::number(10 + 20 * 256 + 30 * 65536));
        // Two prompts: the colour request, then the tiling notice, raised because the layout is
        // still tiled even without a logo.
        QCOMPARE(prompter().prompts().size(), 2);
        QCOMPARE(prompter().prompts().at(0).kind, PromptKind::Color);
        QCOMPARE(prompter().prompts().at(0).caption, QStringLiteral("배경색상 선택"));
        QCOMPARE(prompter().prompts().at(1).text, QStringLiteral("로고가 타일형으로 배치되어 있으면 배경색이 적용되지 않습니다.\n\n"
                                                                 "가운데 배치 또는 로고를 없앨 경우만 적용됩니다."));
        QCOMPARE(w.mdiArea()->backgroundColor(), QColor(10, 20, 30));

        prompter().clear();
        w.bgCentre();
        // The centred layout is stored as "1". With it the default colour raises no notice.
        QCOMPARE(bgSetting(QStringLiteral("로고배치형태")), QStringLiteral("1"));
        w.bgDefaultColor();
        QVERIFY(prompter().prompts().isEmpty());   // centred: no notice
        // 241 + 241*256 + 241*65536 = 15856113, the default grey.
        QCOMPARE(bgSetting(QStringLiteral("배경색상")), QStringLiteral("15856113"));

        // A cancelled colour choice writes nothing.
        w.bgChangeColor();
        QCOMPARE(bgSetting(QStringLiteral("배경색상")), QStringLiteral("15856113"));

        const QString picture = env->home() + QStringLiteral("/logo.png");
        QPixmap pm(20, 10);
        pm.fill(Qt::red);
        QVERIFY(pm.save(picture));
        prompter().clear();
        prompter().queueFile(picture);
        // The chosen file is stored and loaded at once. The centred layout set earlier is kept.
        w.bgChangePicture();
        QCOMPARE(prompter().prompts().first().caption, QStringLiteral("메인 Logo이미지 선택"));
        QCOMPARE(bgSetting(QStringLiteral("로고파일경로")), picture);
        QCOMPARE(w.mdiArea()->logo().size(), QSize(20, 10));
        QVERIFY(w.mdiArea()->logoCentred());

        w.bgNoLogo();
        QCOMPARE(bgSetting(QStringLiteral("로고파일경로")), QString());
        QVERIFY(w.mdiArea()->logo().isNull());
        w.bgDefaultPicture();
        // The default-picture action stores the default file's path, even though that file is
        // absent in this environment.
        QCOMPARE(bgSetting(QStringLiteral("로고파일경로")), MainBgSettings::defaultLogoFile());

        // A picture file that is no picture: the error box, then no logo.
        QFile bad(env->home() + QStringLiteral("/bad.jpg"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a picture");
        bad.close();
        prompter().clear();
        prompter().queueFile(bad.fileName());
        w.bgChangePicture();
        // Two prompts: the file request, then the load error, whose text names LoadMainBG.
        QCOMPARE(prompter().prompts().size(), 2);
        QVERIFY(prompter().texts().last().contains(QStringLiteral("LoadMainBG")));
        QVERIFY(w.mdiArea()->logo().isNull());

        // Built without a parent, the menu is owned here and deleted at the end of the test.
        std::unique_ptr<QMenu> menu(w.createBackgroundMenu(nullptr));
        QStringList texts;
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) texts << a->text() + (a->isChecked() ? QStringLiteral("*") : QString());
        QCOMPARE(texts, (QStringList{QStringLiteral("Logo 타일형 배치"), QStringLiteral("Logo 가운데 배치*"),
                                     QStringLiteral("Logo 이미지 변경"), QStringLiteral("Logo 없애기"),
                                     QStringLiteral("Logo 기본 이미지"), QStringLiteral("배경색 변경"),
                                     QStringLiteral("기본 배경색"), QStringLiteral("메    뉴      닫    기")}));
    }

    void calculatorMissing()
    {
        const QByteArray path = qgetenv("PATH");
        // PATH points at the test home, where no calculator exists. It is restored right after the
        // call, before any check can fail and return early.
        qputenv("PATH", env->home().toLocal8Bit());
        frmMain w;
        w.startCalculator();
        qputenv("PATH", path);
        QCOMPARE(prompter().texts(), QStringList{QStringLiteral("계산기 파일을 찾을 수 없습니다.")});
        QCOMPARE(prompter().prompts().first().kind, PromptKind::Warning);
    }

    void decorateForm()
    {
        QWidget form;
        auto* required = new QLabel(QStringLiteral("*거래처명"), &form);
        auto* plain = new QLabel(QStringLiteral("비고"), &form);
        auto* other = new QLabel(QStringLiteral("다른 색"), &form);
        for (QLabel* l : {required, plain, other}) {
            l->setAutoFillBackground(true);
            QPalette pal = l->palette();
            // Both the required and the plain label start teal. The third label gets a colour
            // DecorateForm must leave alone.
            pal.setColor(l->backgroundRole(), l == other ? QColor(1, 2, 3) : QColor(0, 128, 128));
            l->setPalette(pal);
        }
        auto* button = new QPushButton(QStringLiteral("저장"), &form);
        button->setCursor(Qt::PointingHandCursor);
        DecorateForm(&form, true);
        // A label starting with "*" gets the green background and blue text. The plain label only
        // gets dark green text.
        QCOMPARE(required->palette().color(required->backgroundRole()), QColor(185, 220, 185));
        QCOMPARE(required->palette().color(required->foregroundRole()), QColor(3, 55, 150));
        QCOMPARE(plain->palette().color(plain->foregroundRole()), QColor(3, 55, 6));
        QCOMPARE(other->palette().color(other->backgroundRole()), QColor(1, 2, 3));
        // DecorateForm resets the pointing-hand cursor on buttons to the arrow.
        QCOMPARE(button->cursor().shape(), Qt::ArrowCursor);
        QVERIFY(!form.windowIcon().isNull());
    }

    void panelColor()
    {
        QWidget form;
        auto* raised = new QFrame(&form);
        raised->setFrameStyle(QFrame::Panel | QFrame::Raised);
        auto* sunken = new QFrame(&form);
        sunken->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        auto* grid = new SheetView(&form);
        SetPanelColor(&form, QColor(200, 210, 220));
        QCOMPARE(raised->palette().color(QPalette::Window), QColor(200, 210, 220));
        // Only raised panels take the colour; the sunken one keeps its own.
        QVERIFY(sunken->palette().color(QPalette::Window) != QColor(200, 210, 220));
        QCOMPARE(grid->headerBackColor(), QColor(200, 210, 220));
    }

    void storedColours_data()
    {
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<QColor>("color");
        QTest::newRow("default grey") << qint64(15856113) << QColor(241, 241, 241);
        // Red lies in the low byte of the stored integer and blue in the third byte, matching the
        // background setting encoding above.
        QTest::newRow("red is the low byte") << qint64(255) << QColor(255, 0, 0);
        QTest::newRow("blue is the high byte") << qint64(255 * 65536) << QColor(0, 0, 255);
    }
    void storedColours()
    {
        QFETCH(qint64, stored);
        QFETCH(QColor, color);
        // Each row is checked in both directions, so the two conversions must be exact inverses
        // for these values.
        QCOMPARE(ColorFromStored(stored), color);
        QCOMPARE(ColorToStored(color), stored);
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
