// The desktop program: one running copy per user and program folder, the
// start-up questions, the login window, then the main window until the
// clerk ends the program.
//
//   tamarack [--screenshot FILE] [--main-screenshot FILE] [--open NAME ...] [--press KEY ...]
//
// The screenshot options are for looking at the windows under Xvfb: the
// first saves the login window once shown and ends; the second presses the
// login button once with what the window shows (the same as Enter, so a
// user with a password is not let in) and saves the main window. --open
// opens windows by their form names (FrmCust_sel, FrmTool_BatchSale2, FrmRPT_nappum2, ...) as
// child windows of the main window after the login, each after the
// authority its menu entry asks; --press then sends keys
// (F5, ...) to the last one opened, as the clerk would press them, so that a
// screenshot shows it at work.

#include "core/paths.h"
#include "core/prompter.h"
#include "db/backup.h"
#include "db/database.h"
#include "db/options.h"
#include "db/startup.h"
#include "rules/authority.h"
#include "ui/app/frm_login.h"
#include "ui/app/first_start.h"
#include "ui/app/frm_main.h"
#include "ui/app/named_windows.h"
#include "db/last_resort.h"
#include "ui/app/guarded_application.h"
#include "ui/app/korean_translations.h"
#include "ui/app/gui_prompter.h"
#include "ui/app/single_instance.h"
#include "ui/controls/uc_find_box.h"
#include "ui/masters/find_windows.h"
#include "ui/orders/import_windows.h"
#include "ui/orders/order_windows.h"

#include <QApplication>
#include <QDateTime>
#include <QCommandLineParser>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLocale>
#include <QScreen>
#include <QTimer>
#include <QToolBar>

namespace {
bool saveShot(QWidget* window, const QString& file)
{
    const bool ok = window->grab().save(file);
    if (!ok) qWarning("cannot write %s", qPrintable(file));
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    KeepNewFilesPrivate();
    InstallLastResortHandler();
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tamarack"));
    QApplication::setApplicationVersion(QStringLiteral(TAMARACK_VERSION));
    QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
    if (!InstallKoreanTranslations(app)) qWarning("qtbase_ko.qm not found: Qt's own buttons stay in English");
    if (QFontDatabase::families().contains(QStringLiteral("NanumGothic")))
        QApplication::setFont(QFont(QStringLiteral("NanumGothic"), 10));
    QApplication::setWindowIcon(ProgramIcon());

    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption loginShot(QStringLiteral("screenshot"), QStringLiteral("Save the login window and end."),
                                 QStringLiteral("FILE"));
    QCommandLineOption mainShot(QStringLiteral("main-screenshot"),
                                QStringLiteral("Log in with what the login window shows, save the main window, end."),
                                QStringLiteral("FILE"));
    QCommandLineOption open(QStringLiteral("open"), QStringLiteral("Open a window by its form name after the login."),
                            QStringLiteral("NAME"));
    parser.addOption(loginShot);
    parser.addOption(mainShot);
    QCommandLineOption press(QStringLiteral("press"), QStringLiteral("Press a key (F5, ...) in the last opened window."),
                             QStringLiteral("KEY"));
    parser.addOption(open);
    parser.addOption(press);
    parser.process(app);

    GuiPrompter prompter;
    ScopedPrompter scope(&prompter);

    SingleInstance instance;
    if (!instance.acquire()) {
        InfoMsg(kAlreadyRunningText);
        return 0;
    }

    const InitResult init = InitApp(true);
    if (!init.ok) {
        DestroyApp();
        return 1;
    }
    if (init.created) OfferDemoData();
    RegisterFindWindows();
    RegisterImportWindows();
    RegisterOrderWindows();

    // The login closing must not end the event loop the main window needs.
    QApplication::setQuitOnLastWindowClosed(false);
    bool shotFailed = false;
    int loginResult = 0;
    {
        FrmLogin login;
        if (parser.isSet(loginShot) || parser.isSet(mainShot)) {
            QTimer::singleShot(400, &login, [&] {
                if (parser.isSet(loginShot)) {
                    shotFailed = !saveShot(&login, parser.value(loginShot));
                    if (!parser.isSet(mainShot)) {
                        login.done(QDialog::Rejected);
                        return;
                    }
                }
                login.login();
            });
        }
        loginResult = login.exec();
    }
    if (loginResult != QDialog::Accepted) {
        DestroyApp();
        return shotFailed ? 1 : 0;
    }

    int rc = 0;
    {
        frmMain main;
        // Without a window manager (Xvfb) maximising does nothing; the
        // screen's working area is the same size.
        if (QScreen* screen = QGuiApplication::primaryScreen()) main.setGeometry(screen->availableGeometry());
        main.showMaximized();
        ucFindBox::setFindAnchor(main.toolBar());
        QWidget* lastOpened = nullptr;
        for (const QString& name : parser.values(open)) {
            // The backup window asks its own rule (the administrator's).
            if (name.compare(QLatin1String("FrmBackup"), Qt::CaseInsensitive) == 0) {
                if (QWidget* window = main.openBackupWindow()) lastOpened = window;
                continue;
            }
            if (!RuleOfWindow(name)) {
                qWarning("no window named %s (%s)", qPrintable(name),
                         qPrintable((MasterWindowNames() + OrderWindowNames()).join(u' ')));
                continue;
            }
            if (QWidget* window = OpenNamedWindow(main, name)) lastOpened = window;
        }
        for (const QString& keyName : parser.values(press)) {
            const QKeySequence sequence = QKeySequence::fromString(keyName);
            if (!lastOpened || sequence.isEmpty()) {
                qWarning("cannot press %s", qPrintable(keyName));
                continue;
            }
            const QKeyCombination key = sequence[0];
            QWidget* target = lastOpened->focusWidget() ? lastOpened->focusWidget() : lastOpened;
            QKeyEvent down(QEvent::KeyPress, key.key(), key.keyboardModifiers());
            QApplication::sendEvent(target, &down);
            QKeyEvent up(QEvent::KeyRelease, key.key(), key.keyboardModifiers());
            QApplication::sendEvent(target, &up);
        }
        if (parser.isSet(mainShot)) {
            QTimer::singleShot(600, &main, [&] {
                app.exit(saveShot(&main, parser.value(mainShot)) && !shotFailed ? 0 : 1);
            });
        } else {
            QApplication::setQuitOnLastWindowClosed(true);
        }
        rc = app.exec();
        // The day's backup comes after the quit question; whatever becomes
        // of it, the program ends.
        if (!parser.isSet(mainShot)) BackupAtProgramEnd(QDateTime::currentDateTime());
    }
    DestroyApp();
    return rc;
}
