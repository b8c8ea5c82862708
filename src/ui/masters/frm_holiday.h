#pragma once
#include <QDialog>

class QCheckBox;
class QPushButton;
class SheetView;

// "휴일 관리": the holidays as a small code table. A date and a name typed
// into the empty last row add a holiday, overtyping renames it or moves it
// to another date; the weekday beside them is shown, not typed. F4
// deletes, F5 reloads, F7 prints, F8 exports, and the "잠금" box makes
// every change ask first. Every change is written at once.
class FrmHoliday : public QDialog {
    Q_OBJECT
public:
    explicit FrmHoliday(QWidget* parent = nullptr);

    void reload();
    void deleteActive();
    void print();
    void exportToExcel();

    SheetView* grid() const { return spList_; }
    QCheckBox* lockBox() const { return chkLock_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void edited(int col, int row, const QString& previous);
    bool saveDate(int row);
    bool saveName(int row);
    void addEntryRow();
    void showWeekday(int row);

    SheetView* spList_;
    QCheckBox* chkLock_;
    QPushButton* btnDelete_;
    QPushButton* btnPrint_;
    QPushButton* btnExcel_;
    QPushButton* btnClose_;
};
