#pragma once
#include "db/location.h"
#include "masters/zip_store.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class SheetView;

// "우편번호 검색": the list of zip codes an editor's zip button opens when
// its word finds several (or is empty). The query and the pick rules are
// ZipSearch's; the window shows them and passes on the clerk's keys.
class frmZipcode : public QDialog {
    Q_OBJECT
public:
    // Opens the zip codes of the database at `main` (the main connection's
    // by default); when they cannot be opened the clerk has been told and
    // isReady() is false.
    explicit frmZipcode(QWidget* parent = nullptr, const DbLocation& main = MainDb().location());
    bool isReady() const { return search_.isOpen(); }

    // 0 nothing found, 1 exactly one row taken, 2 the window must be shown.
    int InitForm(const QString& word);
    QString Post() const { return search_.post(); }
    QString Addr() const { return search_.addr(); }

    QLineEdit* txtInput() const { return txtInput_; }
    QCheckBox* chkFastFind() const { return chkFastFind_; }
    SheetView* spList() const { return spList_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showRows();
    // Enter in the search box and F5.
    void searchTyped();
    // btnSel, Enter in the grid, a double click.
    void pickActiveRow();

    ZipSearch search_;
    QLineEdit* txtInput_;
    QCheckBox* chkFastFind_;
    QPushButton* btnSel_;
    QPushButton* btnClose_;
    SheetView* spList_;
};
