// The desktop program's prompter as the clerk meets it.
#include "core/prompter.h"
#include "support/real_input.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QtTest>

class TestGuiPrompter : public QObject {
    Q_OBJECT

    static QLabel* floatingNotice(const QString& text)
    {
        // Scans every top-level widget for a visible QLabel whose text matches exactly. It returns
        // null once the notice is hidden or destroyed, and the timed wait below polls for that
        // null.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* label = qobject_cast<QLabel*>(w); label && label->isVisible() && label->text() == text) return label;
        return nullptr;
    }

private Q_SLOTS:
    // A floating notice is a glance: half a second, then it is gone.
    void floatingNoticeLastsHalfASecond()
    {
        real_input::RealPrompter real;
        QWidget window;
        window.resize(300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QElapsedTimer shown;
        shown.start();
        MyFloatMsg(QStringLiteral("자료가 저장되었습니다."));
        QVERIFY(floatingNotice(QStringLiteral("자료가 저장되었습니다.")));
        QTRY_VERIFY_WITH_TIMEOUT(!floatingNotice(QStringLiteral("자료가 저장되었습니다.")), 3000);
        // The timer starts just before the notice is shown. The wait may run up to 3000 ms, but
        // the elapsed time must then fall between 450 and 999 ms, so a notice lasting half a
        // second passes and one lasting a full second fails.
        QVERIFY2(shown.elapsed() >= 450 && shown.elapsed() < 1000, qPrintable(QString::number(shown.elapsed())));
    }
};

QTEST_MAIN(TestGuiPrompter)
#include "tst_gui_prompter.moc"
