/*
 * Lists the main database's backups with their time, size, kind and file name, and makes a manual
 * backup or restores the chosen one, refreshing the list after each. Row n of the sheet shows
 * backups_ entry n-1, and restoreChosen relies on that pairing. BackupWindowAllowed is the gate:
 * the authority check, then administrators only.
 */
#include "ui/app/frm_backup.h"

#include "core/prompter.h"
#include "db/backup.h"
#include "rules/authority.h"
#include "rules/login_user.h"
#include "ui/controls/form_style.h"
#include "ui/grid/sheet_view.h"
#include "ui/grid/spread_ops.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Numbered from 1 like the sheet's columns; Count is one past the last, so the sheet has 4
// columns.
enum class Col { Taken = 1, Size, Kind, File, Count };

QString sizeText(qint64 bytes)
{
    // Rounds up to whole kilobytes: 1 byte and 1024 bytes show 1 KB, 1025 bytes 2 KB, 0 bytes 0
    // KB, with the locale's digit grouping.
    return QLocale().toString((bytes + 1023) / 1024) + QStringLiteral(" KB");
}

// A window of the frame other than this one: it may hold what the restore
// is about to replace.
bool otherWindowsOpen(const QWidget* self)
{
    const QMdiArea* area = nullptr;
    // Walks up the parents to the MDI area; outside one, nothing blocks the restore.
    for (const QWidget* w = self; w && !area; w = w->parentWidget()) area = qobject_cast<const QMdiArea*>(w);
    if (!area) return false;
    // Only visible subwindows count, and the one holding this widget is skipped.
    for (const QMdiSubWindow* sub : area->subWindowList())
        if (sub->isVisible() && sub->widget() != self) return true;
    return false;
}

// The destructor restores the cursor even when the wrapped call throws.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};
} // namespace

bool BackupWindowAllowed()
{
    // The authority check comes first; the admin check and its box only follow when it passes.
    if (!PassAuthority(QStringLiteral("FrmBackup"), QStringLiteral("백업 및 복원"))) return false;
    if (IsAdminCode(LoginUser().userCode)) return true;
    InfoMsg(QStringLiteral("백업 및 복원은 관리자만 사용할 수 있습니다."));
    return false;
}

FrmBackup::FrmBackup(QWidget* parent)
    : QWidget(parent),
      lblFolder_(new QLabel(this)),
      spList_(new SheetView(this)),
      btnBackup_(new QPushButton(QStringLiteral("지금 백업(&N)"), this)),
      btnRestore_(new QPushButton(QStringLiteral("복원(&R)"), this)),
      btnClose_(new QPushButton(QStringLiteral("닫기 &C"), this))
{
    setObjectName(QStringLiteral("FrmBackup"));
    setWindowTitle(QStringLiteral("백업 및 복원"));
    lblFolder_->setObjectName(QStringLiteral("lblFolder"));
    lblFolder_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    spList_->setObjectName(QStringLiteral("spList"));
    btnBackup_->setObjectName(QStringLiteral("btnBackup"));
    btnRestore_->setObjectName(QStringLiteral("btnRestore"));
    btnClose_->setObjectName(QStringLiteral("btnClose"));

    Sheet* sheet = spList_->sheet();
    const int columns = int(Col::Count) - 1;
    sheet->setMaxCols(columns);
    sheet->setHeaderTexts({QStringLiteral("일시"), QStringLiteral("크기"), QStringLiteral("종류"), QStringLiteral("파일")});
    // Widths in Col order, read as widths[col - 1].
    const double widths[] = {17, 11, 12, 48};
    for (int col = 1; col <= columns; ++col) sheet->setColumnWidth(col, widths[col - 1]);
    CommonSpreadDesign(spList_, {.sortable = false});

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnBackup_);
    buttons->addStretch(1);
    buttons->addWidget(btnRestore_);
    buttons->addWidget(btnClose_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblFolder_);
    layout->addWidget(spList_, 1);
    layout->addLayout(buttons);
    resize(900, 420);

    connect(btnBackup_, &QPushButton::clicked, this, &FrmBackup::backupNow);
    connect(btnRestore_, &QPushButton::clicked, this, &FrmBackup::restoreChosen);
    connect(btnClose_, &QPushButton::clicked, this, &QWidget::close);
    refresh();
}

void FrmBackup::keyPressEvent(QKeyEvent* event)
{
    // Only a bare Escape closes; with a modifier the key goes to QWidget.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FrmBackup::refresh()
{
    const QString folder = BackupFolder();
    lblFolder_->setText(QStringLiteral("백업 폴더: ") + QDir::toNativeSeparators(folder));
    backups_.clear();
    QList<BackupTier> tiers;
    // With no open database the list stays empty and Restore is disabled.
    if (MainDb().isOpen()) {
        backups_ = ListBackups(folder, BackupBaseName(MainDb().location()), MainDb().engine());
        // tiers runs parallel to backups_ and is indexed by the same i.
        tiers = RotationTiers(backups_);
    }
    Sheet* sheet = spList_->sheet();
    sheet->setMaxRows(int(backups_.size()));
    for (int i = 0; i < backups_.size(); ++i) {
        const BackupFile& b = backups_.at(i);
        const int row = i + 1;
        sheet->setText(int(Col::Taken), row, b.taken.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
        sheet->setText(int(Col::Size), row, sizeText(b.size));
        sheet->setAlignment(int(Col::Size), row, Qt::AlignRight | Qt::AlignVCenter);
        sheet->setText(int(Col::Kind), row, BackupKindText(b, tiers.at(i)));
        sheet->setText(int(Col::File), row, QFileInfo(b.path).fileName());
    }
    btnRestore_->setEnabled(!backups_.isEmpty());
    if (!backups_.isEmpty()) spList_->setActiveCell(1, 1);
}

void FrmBackup::backupNow()
{
    BackupOutcome out;
    {
        // The cursor's scope ends before refresh and the message box, so the box shows the normal
        // cursor.
        WaitCursor wait;
        out = MakeBackup(MainDb(), BackupKind::Manual, QDateTime::currentDateTime());
    }
    refresh();
    if (out.ok) InfoMsg(QStringLiteral("백업하였습니다.\n") + QDir::toNativeSeparators(out.file));
    else WarnMsg(out.message);
}

void FrmBackup::restoreChosen()
{
    const int row = spList_->activeRow();
    // Covers an empty list and an active cell outside the rows.
    if (row < 1 || row > backups_.size()) {
        InfoMsg(QStringLiteral("복원할 백업을 선택하세요."));
        return;
    }
    // Checked before the question, so the clerk is never asked for a restore that cannot run.
    if (otherWindowsOpen(this)) {
        InfoMsg(QStringLiteral("다른 창을 모두 닫은 뒤에 복원하세요."));
        return;
    }
    // Copied, since refresh after the restore replaces backups_.
    const BackupFile chosen = backups_.at(row - 1);
    // Default button No.
    if (!AskYesNo(RestoreQuestionText(chosen.taken), QStringLiteral("복원"), false)) return;
    RestoreOutcome out;
    {
        WaitCursor wait;
        out = RestoreMainDatabase(chosen.path, QDateTime::currentDateTime());
    }
    refresh();
    if (out.ok) InfoMsg(QStringLiteral("복원하였습니다.\n복원 전의 자료: ") + QDir::toNativeSeparators(out.savedFile));
    else WarnMsg(out.message);
}
