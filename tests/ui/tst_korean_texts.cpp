/*
 * Checks the Korean texts of Qt's own widgets once the program's translations are installed: the
 * standard buttons of message boxes and button boxes, a calendar heading that reads year first,
 * and the file dialog's folder type and time column. One helper strips mnemonics from button text;
 * the other joins the calendar's visible heading buttons from left to right. The file dialog test
 * uses the real prompter and reads the dialog from a timer, because the modal dialog holds the
 * call until it closes.
 */
#include "support/real_input.h"
#include "support/test_env.h"
#include "ui/app/korean_translations.h"
#include "ui/controls/frm_calendar.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QAbstractProxyModel>
#include <QTemporaryDir>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTreeView>
#include <QToolButton>
#include <QtTest>
#include <algorithm>

namespace {
// A button's text as the clerk reads it: without the mnemonic mark.
QString shown(const QAbstractButton* button)
{
    QString text = button ? button->text() : QStringLiteral("(no button)");
    // The pattern removes a bracketed mnemonic such as (&Y) as a whole, and otherwise any lone
    // ampersand, so a button compares as its plain label.
    static const QRegularExpression mnemonic(QStringLiteral("\\(&.\\)|&"));
    return text.remove(mnemonic).trimmed();
}

// The calendar's heading as it reads from left to right.
QString heading(const QCalendarWidget* calendar)
{
    // Qt's internal navigation bar is found by its object name. Of its tool buttons, only visible
    // ones with text and no icon are kept, which leaves out the arrows, and sorting by x gives the
    // reading order.
    auto* bar = calendar->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"));
    QList<QToolButton*> buttons;
    for (QToolButton* b : bar->findChildren<QToolButton*>())
        if (b->isVisible() && !b->text().isEmpty() && b->icon().isNull()) buttons << b;
    std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
    QStringList parts;
    for (QToolButton* b : buttons) parts << b->text();
    return parts.join(u' ');
}
} // namespace

// What a clerk reads on Qt's own parts: standard buttons in Korean, and the
// calendar heading year first.
class TestKoreanTexts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Translations are installed once for all tests; if this fails, the whole run stops.
    void initTestCase() { QVERIFY(InstallKoreanTranslations(*qApp)); }

    void standardButtonsSpeakKorean()
    {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Tamarack"), QStringLiteral("저장하시겠습니까?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(shown(box.button(QMessageBox::Yes)), QStringLiteral("예"));
        QCOMPARE(shown(box.button(QMessageBox::No)), QStringLiteral("아니오"));
        QCOMPARE(shown(box.button(QMessageBox::Cancel)), QStringLiteral("취소"));

        QDialogButtonBox buttons(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Ok);
        QCOMPARE(shown(buttons.button(QDialogButtonBox::Yes)), QStringLiteral("예"));
        QCOMPARE(shown(buttons.button(QDialogButtonBox::No)), QStringLiteral("아니오"));
        QCOMPARE(shown(buttons.button(QDialogButtonBox::Ok)), QStringLiteral("확인"));
    }

    void calendarHeadingReadsYearThenMonth()
    {
        FrmCalendar calendar;
        calendar.setText(QStringLiteral("2026-12-05"));
        calendar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&calendar));
        // The heading shows the year before the month, and the next-month button then carries it
        // across into the next year.
        QCOMPARE(heading(calendar.calendar()), QStringLiteral("2026년 12월"));

        QTest::mouseClick(calendar.calendar()->findChild<QToolButton*>(QStringLiteral("qt_calendar_nextmonth")),
                          Qt::LeftButton);
        QCOMPARE(heading(calendar.calendar()), QStringLiteral("2027년 1월"));

        // A year typed into the year editor: the calendar goes there and the
        // heading keeps its form.
        auto* yearButton = calendar.calendar()->findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton"));
        QTest::mouseClick(yearButton, Qt::LeftButton);
        auto* yearEdit = calendar.calendar()->findChild<QSpinBox*>(QStringLiteral("qt_calendar_yearedit"));
        QVERIFY(yearEdit->isVisible());
        // The spin box value takes effect with Return; after that, both yearShown and the heading
        // follow it.
        yearEdit->setValue(2030);
        QTest::keyClick(yearEdit, Qt::Key_Return);
        QCOMPARE(calendar.calendar()->yearShown(), 2030);
        QCOMPARE(heading(calendar.calendar()), QStringLiteral("2030년 1월"));
    }

    // The file dialog as "..." opens it: a folder is a 폴더 and the times
    // are written as the program writes dates.
    void fileDialogSpeaksKorean()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("주문서")));
        real_input::RealPrompter real;
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QString kind, modified;
        // chooseOpenFile does not return while its modal dialog is open, so a 20 ms timer polls
        // for the dialog. Once the model has loaded the folder with a modification time, it reads
        // the folder's row and closes the dialog with Escape.
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            auto* details = dialog ? dialog->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
            auto* files = dialog ? dialog->findChild<QFileSystemModel*>() : nullptr;
            if (!details || !files) return;
            const QModelIndex folder = files->index(dir.filePath(QStringLiteral("주문서")));
            if (!folder.isValid() || !files->lastModified(folder).isValid()) return;
            // What the dialog's detail view shows for the folder.
            QAbstractItemModel* shown = details->model();
            // The detail view may show a proxy over the file system model, so the folder's index
            // is mapped through it when there is one; columns 2 and 3 give the type and the
            // modification time.
            auto* proxy = qobject_cast<QAbstractProxyModel*>(shown);
            auto at = [&](int column) {
                const QModelIndex source = folder.siblingAtColumn(column);
                return shown->data(proxy ? proxy->mapFromSource(source) : source).toString();
            };
            kind = at(2);
            modified = at(3);
            poll.stop();
            QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
        });
        poll.start();
        const QString chosen = CurrentPrompter().chooseOpenFile(QStringLiteral("엑셀파일 선택"), dir.path(),
                                                                QStringLiteral("ExcelFiles (*.xls *.xlsx)"));
        // Escape cancels, so no file is chosen; the time must have the form year-month-day
        // hour:minute.
        QCOMPARE(chosen, QString());
#ifdef Q_OS_WIN
        QCOMPARE(kind, QStringLiteral("파일 폴더"));   // as Windows' own Explorer names it
#else
        QCOMPARE(kind, QStringLiteral("폴더"));
#endif
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}$")).match(modified).hasMatch(),
                 qPrintable(modified));
    }
};

QTEST_MAIN(TestKoreanTexts)
#include "tst_korean_texts.moc"
