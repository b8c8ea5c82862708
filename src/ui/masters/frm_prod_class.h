#pragma once
#include <QDialog>

class QCheckBox;
class QPushButton;
class SheetView;

// "상품 분류": the large, middle and small product classes side by side, each
// kept like a code table: typing a name into a level's empty last row adds a
// class under the class chosen on its left, overtyping renames, F4 deletes
// the active class of the focused level unless products or lower classes
// use it. Choosing a class shows its lower classes. Every change is written
// at once.
class FrmProdClass : public QDialog {
    Q_OBJECT
public:
    explicit FrmProdClass(QWidget* parent = nullptr);

    // The level's grid: 0 large, 1 middle, 2 small.
    SheetView* grid(int level) const { return grids_[level]; }
    QCheckBox* lockBox() const { return chkLock_; }

    // Fills the large classes and, below the chosen ones, the other levels.
    void reload();
    // Deletes the active class of the level that last had the focus.
    void deleteActive();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillLevel(int level);
    // The path of the class chosen at a level ("" for none or the entry row).
    QString chosenPath(int level) const;
    void edited(int level, int col, int row, const QString& previous);
    void addEntryRow(int level);

    SheetView* grids_[3] = {};
    int focusedLevel_ = 0;
    QCheckBox* chkLock_;
    QPushButton* btnDelete_;
    QPushButton* btnClose_;
};
