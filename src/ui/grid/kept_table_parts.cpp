/*
 * Supplies the pieces shared by the kept-table windows: the lock box backed by a Config setting,
 * the top panel layout, and DeleteKeptRow. DeleteKeptRow asks the clerk, checks use and deletes
 * through functions the caller passes in, all inside GuardDb.
 */
#include "ui/grid/kept_table_parts.h"

#include "core/prompter.h"
#include "core/settings.h"
#include "db/database.h"
#include "db/db_guard.h"
#include "ui/controls/form_style.h"
#include "ui/grid/sheet_view.h"
#include "ui/grid/spread_ops.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>

namespace {
const QString kLockKey = QStringLiteral("CommEdit_Lock");
} // namespace

QCheckBox* CodeTableLockBox(QWidget* window)
{
    auto* box = new QCheckBox(QStringLiteral("잠금"), window);
    box->setObjectName(QStringLiteral("chkLock"));
    box->setToolTip(QStringLiteral("잠글경우 수정할때 마다 물어보게 되어 실수로 인한 수정을 막아줍니다."));
    // Anything but the stored text "1", including a missing key read as "0", leaves the box
    // unticked.
    box->setChecked(Settings::get(QStringLiteral("Config"), kLockKey, QStringLiteral("0")) == QLatin1String("1"));
    QObject::connect(box, &QCheckBox::toggled, window, [window](bool on) {
        // Changes made while the window is hidden are not saved.
        if (window->isVisible())
            Settings::save(QStringLiteral("Config"), kLockKey, on ? QStringLiteral("1") : QStringLiteral("0"));
    });
    return box;
}

QFrame* KeptTableTopPanel(QWidget* window, QCheckBox* lockBox, const QList<QWidget*>& middle,
                          const QList<QPushButton*>& buttons)
{
    QFrame* top = TopPanel(window);
    auto* bar = new QHBoxLayout(top);
    bar->setContentsMargins(6, 4, 6, 4);
    bar->addWidget(lockBox);
    if (!middle.isEmpty()) bar->addSpacing(12);
    for (QWidget* w : middle) bar->addWidget(w);
    bar->addStretch();
    for (QPushButton* b : buttons) {
        // With autoDefault off, pressing Enter while a button has focus does not make that button
        // the dialog's default action.
        b->setAutoDefault(false);
        bar->addWidget(b);
    }
    return top;
}

bool DeleteKeptRow(SheetView* grid, int row, int keyColumn, const std::function<QString()>& usedBy,
                   const std::function<int()>& remove)
{
    SetBlockBackColor(grid, 1, row, 2, row, QColor(255, 220, 220));
    const bool yes = AskYesNo(QStringLiteral("선택된 자료를 정말로 삭제 하시겠습니까?"), {}, true);
    SetBlockBackColor(grid, 1, row, 1, row, QColor());
    LockSpreadColumn(grid, keyColumn);
    // The key column is locked again even when the clerk answers No.
    if (!yes) return false;
    const QString failed = QStringLiteral("자료를 삭제 할 수 없습니다.\n\n이미 삭제되었거나, 삭제할 수 없는 경우가 발생했습니다.");
    bool deleted = false;
    GuardDb(
        [&] {
            // usedBy runs first, and a non-empty screen name stops the delete before remove is
            // called.
            const QString screen = usedBy();
            if (!screen.isEmpty()) {
                InfoMsg(QStringLiteral("해당 데이터가 「") + screen + QStringLiteral("」에서 사용중이기 때문에 삭제할 수 없습니다."));
                return;
            }
            // Zero affected rows means the row is already gone or cannot be deleted, and shows the
            // same failure text as a database error, without the error's number and description.
            if (remove() == 0) {
                WarnMsg(failed);
                return;
            }
            deleted = true;
        },
        [&](const DbError& e) { ErrorMsg(failed, e.number, e.description); });
    return deleted;
}
