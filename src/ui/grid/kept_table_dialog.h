#pragma once
#include <QDialog>

class QCheckBox;
class QPushButton;
class SheetView;

// The frame of the windows that keep a small table in one grid: the
// "잠금" box and the buttons "삭제 F4", "인쇄 F7", "엑셀 F8", "닫기" over
// the grid. F4 deletes, F5 reloads, F7 prints, F8 exports, and the table
// is read when the window is first shown. Each table says how it loads and
// deletes its rows.
class KeptTableDialog : public QDialog {
    Q_OBJECT
public:
    virtual void reload() = 0;
    virtual void deleteActive() = 0;
    void print();
    void exportToExcel();

    SheetView* grid() const { return spList_; }
    QCheckBox* lockBox() const { return chkLock_; }

protected:
    KeptTableDialog(const QString& name, QWidget* parent);
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

    SheetView* spList_;
    QCheckBox* chkLock_;
    QPushButton* btnDelete_;
    QPushButton* btnPrint_;
    QPushButton* btnExcel_;
    QPushButton* btnClose_;
};
