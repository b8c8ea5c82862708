#pragma once
#include "grid/find_in_sheet.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QLineEdit;
class SheetView;

// "찾기": searches the cells of a filled grid from its active cell. The search
// text, direction and whole-match choice last until the program ends.
class FrmFindInSpread : public QDialog {
    Q_OBJECT
public:
    explicit FrmFindInSpread(QWidget* parent = nullptr);
    ~FrmFindInSpread() override;

    // Binds the dialog to a grid, searched over all its columns.
    void SetFormInit(SheetView* grid);
    // "다음 찾기(&N)": true when a cell was found and made active.
    bool findNext();

    QLineEdit* textBox() const { return text_; }
    QComboBox* directionBox() const { return direction_; }
    QCheckBox* wholeMatchBox() const { return whole_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void remember();

    QPointer<SheetView> grid_;
    QLineEdit* text_;
    QComboBox* direction_;
    QCheckBox* whole_;
    int firstCol_ = 1;
    int lastCol_ = -1;
};
