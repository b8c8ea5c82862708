#pragma once
#include "orders/order_import.h"

#include <QDialog>

class QPushButton;
class SheetView;

// "미등록 자료": every unknown supplier alias and unmatched product of a
// sheet with its rows, from one run over the sheet. The unmatched products
// go to the matching window of the customer in one step.
class FrmUnmatchedList : public QDialog {
    Q_OBJECT
public:
    FrmUnmatchedList(const UnmatchedReport& report, const QString& customer, QWidget* parent = nullptr);
    SheetView* spList() const { return spList_; }
    QPushButton* btnSendMatch() const { return btnSendMatch_; }
    // Adds the unmatched products as mappings without a product and opens
    // the matching window on them.
    void sendToMatching();

private:
    UnmatchedReport report_;
    QString customer_;
    SheetView* spList_;
    QPushButton* btnSendMatch_;
    QPushButton* btnClose_;
};
