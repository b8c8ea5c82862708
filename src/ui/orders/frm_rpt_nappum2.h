#pragma once
#include "ui/grid/form_layout.h"

#include <QWidget>

class HCTerm;
class QCheckBox;
class QPushButton;
class Sheet;
class SheetView;
class ucFindBox;

// The delivery notes of a period: the clerk lists them, marks the ones to
// issue and prints or exports them. The notes are built by the note builder
// of core on a print sheet that is never shown.
class FrmRPT_nappum2 : public QWidget {
    Q_OBJECT
public:
    explicit FrmRPT_nappum2(QWidget* parent = nullptr);
    ~FrmRPT_nappum2() override;

    // The clerk's buttons and keys, also for driving the window headless.
    void listNotes();
    // Builds the marked notes; false (after telling the clerk) when none is marked.
    bool buildNotes();
    void printNotes();
    // The written workbook, "" when nothing was written.
    QString exportNotes();
    void toggleMark(int row);

    ucFindBox* customerBox() const { return fbCust_; }
    HCTerm* period() const { return hmDate_; }
    QCheckBox* allMarked() const { return chkAllSel_; }
    SheetView* list() const { return spList_; }
    const Sheet& printSheet() const { return *spPrintForm_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void setUpList();
    void markAll(bool marked);
    void clearList();

    ucFindBox* fbCust_ = nullptr;
    HCTerm* hmDate_ = nullptr;
    QCheckBox* chkAllSel_ = nullptr;
    QPushButton* btnQuery_ = nullptr;
    QPushButton* btnPrint_ = nullptr;
    QPushButton* btnExcel_ = nullptr;
    QPushButton* btnClose_ = nullptr;
    SheetView* spList_ = nullptr;
    Sheet* spPrintForm_ = nullptr;
    ChildFormPlace place_;
};
