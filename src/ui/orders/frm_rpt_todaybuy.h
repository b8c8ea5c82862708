#pragma once
#include "ui/grid/form_layout.h"

#include <QDate>
#include <QWidget>

class HCDate;
class QCheckBox;
class QPushButton;
class SheetView;

// The products to buy on one day: filled from the day's sales or loaded from
// the day's saved list, the stock typed in, saved by the button only. The
// list and its file live in core (purchase_list); the window keeps the
// modified flag and asks before anything would throw unsaved typing away.
class FrmRPT_todaybuy : public QWidget {
    Q_OBJECT
public:
    explicit FrmRPT_todaybuy(QWidget* parent = nullptr);
    ~FrmRPT_todaybuy() override;

    // The clerk's buttons and keys, also for driving the window headless.
    void copySales();
    void loadList();
    // False when the list could not be stored (the clerk was told).
    bool saveList();
    void deleteActiveRow();
    void printList();
    QString exportList();

    QDate day() const { return day_; }
    bool isModified() const { return modified_; }
    HCDate* dateBox() const { return hcDate_; }
    QCheckBox* buyOnly() const { return chkBuyOnly_; }
    SheetView* list() const { return spList_; }
    QPushButton* saveButton() const { return btnSave_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void dateChanged();
    void cellEdited(int col, int row, const QString& previousText);
    bool mayDropChanges(const QString& whatNext);
    void emptyList();

    HCDate* hcDate_ = nullptr;
    QCheckBox* chkBuyOnly_ = nullptr;
    QPushButton* btnQuery_ = nullptr;
    QPushButton* btnPrint_ = nullptr;
    QPushButton* btnExcel_ = nullptr;
    QPushButton* btnClose_ = nullptr;
    QPushButton* btnCopySale_ = nullptr;
    QPushButton* btnSave_ = nullptr;
    QPushButton* btnRecDel_ = nullptr;
    SheetView* spList_ = nullptr;
    QDate day_;
    bool modified_ = false;
    // The day's saved lines the clerk has seen or agreed to replace.
    QByteArray seen_;
    ChildFormPlace place_;
};
