#pragma once
#include "db/backup_folder.h"

#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;
class SheetView;

// "백업 및 복원": the backups of the database in use, newest first, with
// their date, size and kind; "지금 백업" makes one by hand, "복원" brings
// the chosen one back after a question naming its date. Esc closes it as
// "닫기" does.
class FrmBackup : public QWidget {
    Q_OBJECT
public:
    explicit FrmBackup(QWidget* parent = nullptr);
    SheetView* spList() const { return spList_; }
    QPushButton* btnBackup() const { return btnBackup_; }
    QPushButton* btnRestore() const { return btnRestore_; }
    const QList<BackupFile>& backups() const { return backups_; }
    void refresh();
    void backupNow();
    // Restores the backup of the grid's active row.
    void restoreChosen();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QList<BackupFile> backups_;
    QLabel* lblFolder_;
    SheetView* spList_;
    QPushButton* btnBackup_;
    QPushButton* btnRestore_;
    QPushButton* btnClose_;
};

// The menu authority of "백업 및 복원", then the administrator: true to open
// it. A refusal has told the clerk why.
bool BackupWindowAllowed();
