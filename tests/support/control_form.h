#pragma once
// The small window and keys the control tests drive their fields with.
#include "core/dates.h"
#include "support/test_env.h"
#include "support/ui_driver.h"

#include <QAbstractItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

// A window of fields in tab order, shown and active, so that focus moves
// and focus events happen as they do for a clerk.
class ControlForm : public QWidget {
public:
    explicit ControlForm(const QString& name = QStringLiteral("FrmTest"))
    {
        setObjectName(name);
        new QVBoxLayout(this);
    }
    template <class W>
    W* add()
    {
        auto* w = new W(this);
        layout()->addWidget(w);
        return w;
    }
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

// Keys typed one by one; characters off the Latin keyboard (Hangul) come
// as key events carrying the character.
inline void TypeKeys(const QString& keys)
{
    for (QChar c : keys) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(Focused(), char(c.unicode()));
        } else {
            QTest::sendKeyEvent(QTest::Press, Focused(), Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, Focused(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

inline QString TodayText()
{
    return DateText(QDate::currentDate());
}

// The day cell of the month view showing this day number (unique for 15).
inline QRect DayCell(QTableView* view, int day)
{
    QAbstractItemModel* model = view->model();
    for (int r = 1; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->index(r, c).data().toString() == QString::number(day))
                return view->visualRect(model->index(r, c));
    return {};
}

// Put first in a test that installs a dialog hook of its own: the hook
// before it comes back when the test's widgets are gone.
class ModalHookRestorer {
public:
    ModalHookRestorer() : saved_(SetModalHook({})) { SetModalHook(saved_); }
    ~ModalHookRestorer() { SetModalHook(saved_); }
    ModalHookRestorer(const ModalHookRestorer&) = delete;
    ModalHookRestorer& operator=(const ModalHookRestorer&) = delete;

private:
    ModalHook saved_;
};

// The fixture of a control test, as its base class: a program folder of its
// own (no database), the scripted prompter cleared before each test, and no
// dialog opening that the test did not expect (closed at once and counted,
// so that the test fails instead of waiting for a clerk).
class ControlTest : public QObject {
    Q_OBJECT

protected:
    ScriptedPrompter& prompter() { return env_->prompter(); }

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

private:
    std::unique_ptr<TestEnv> env_;
};
