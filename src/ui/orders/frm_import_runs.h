#pragma once
#include "orders/import_runs.h"

#include <QDialog>
#include <QList>

class QPushButton;
class SheetView;

// "가져오기 내역": the import runs of one customer, newest last, with their
// state; the chosen run is undone after a question. An undone run stays in
// the list, marked "취소됨".
class FrmImportRuns : public QDialog {
    Q_OBJECT
public:
    FrmImportRuns(const QString& customer, const QString& customerText, QWidget* parent = nullptr);
    SheetView* spList() const { return spList_; }
    QPushButton* btnUndo() const { return btnUndo_; }
    // Reads the runs again into the grid.
    void refresh();
    // Undoes the run of the grid's active row.
    void undoChosen();

private:
    QString customer_;
    QList<ImportRun> runs_;
    SheetView* spList_;
    QPushButton* btnUndo_;
    QPushButton* btnClose_;
};
