#pragma once
#include "grid/list_query.h"
#include "rules/find_register.h"

#include <QDialog>
#include <vector>

class FrmFindFldList;
class HCLimit;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class SheetView;

// The pattern every master list window follows: a search bar (record
// limit, search word, search fields, select, add, edit, close) over a
// read-only grid of the matches. Created by the find-or-register prompts as
// a picker, or by the main window's master menu in management mode, where
// there is nothing to pick and Enter opens the editor instead.
//
// A list window adds its filters, its query and its columns; the search,
// the keys, the refusals, the picking and the layout are done here once.
class FrmListBase : public QDialog, public RecordPicker, public RecordSync {
    Q_OBJECT
public:
    FrmListBase(const QString& formName, const QString& caption, FindKind kind, QWidget* parent = nullptr);
    ~FrmListBase() override;

    // RecordPicker
    int FindRecords(const QString& word) override;
    int FindRecords(const QString& word, const QString& filter) override;
    void pick(const FindPlace& place) override;
    QString Result() const override { return result_; }
    // RecordSync: the saved record's row, read with the list's own query.
    void SyncUpdate(int mode, const QString& code) override;

    // Runs the window's query and fills the grid.
    virtual void Refresh_Sheet();
    // Management mode: no picking; Enter and a double click edit the row.
    void setManagementMode(bool on);
    bool managementMode() const { return management_; }

    SheetView* grid() const { return spList_; }
    QSize sizeHint() const override;
    QLineEdit* searchBox() const { return txtinput_; }
    HCLimit* recordLimit() const { return hclimit_; }
    FrmFindFldList* searchFields() const { return findFields_; }

    // The clerk's buttons, also for driving the window without a screen.
    void selectActiveRow();
    void addRecord();
    void editActiveRecord();
    void showSearchFields();

protected:
    // Called once by the subclass's constructor, after it added its own
    // controls: columns, search fields, settings and layout.
    void setUp();
    // The size the window opens with, also as a child of the main frame.
    void setPreferredSize(const QSize& size);
    // The window's query for the record limit's top clause and the search
    // condition ("" when there is no word or no field is ticked).
    virtual ListQuery buildQuery(const QString& top, const QString& search) const = 0;
    virtual const std::vector<ListColumn>& columns() const = 0;
    virtual const std::vector<ListSearchField>& searchFieldDefs() const = 0;
    // Reads the filter text of FindRecords into the filter members.
    virtual void applyFilter(const QString& filter) { Q_UNUSED(filter); }
    // The filter text handed to the editor (customers: the trade kind).
    virtual QString editorFilter() const { return {}; }
    virtual int codeColumn() const { return 1; }
    // The column of the record's own code, which the editor loads; the
    // shown code column may hold another code (products: a barcode).
    virtual int keyColumn() const { return codeColumn(); }
    // The code's field in the list's query, to read one record back.
    virtual QString codeField() const { return QStringLiteral("code"); }
    virtual int nameColumn() const { return 2; }
    // What a picked row is handed back as; by default code, NUL, name.
    virtual QString resultOf(int row) const;
    // After the grid was filled (styles, colours, pictures).
    virtual void afterFill() {}
    // Column widths and the popup menu: customer and product lists.
    virtual bool savesLayout() const { return false; }
    // The row wrap of the customer and product lists.
    virtual bool wrapsRows() const { return false; }
    // The layout file's suffix: one layout per mode (products: "0").
    virtual QString layoutSuffix() const { return {}; }
    // Asked before the editor opens for a new record, by F2 and by the
    // button alike; false when the clerk was told why not.
    virtual bool mayAddRecord() { return true; }
    // Where the focus goes when the window becomes active: the grid when
    // it has rows, else the search box.
    virtual QWidget* activationFocus() const;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void done(int result) override;

    QWidget* pnlTop_ = nullptr;
    QHBoxLayout* topBar_ = nullptr;   // subclasses add their controls here
    QVBoxLayout* mainLayout_ = nullptr;
    QWidget* pnlList_ = nullptr;
    QLabel* searchLabel_ = nullptr;
    QPushButton* btnSel_ = nullptr;
    QPushButton* btnRecAdd_ = nullptr;
    QPushButton* btnRecEdit_ = nullptr;
    QPushButton* btnClose_ = nullptr;

private:
    void searchFromBox();
    void openEditor(int mode, const QString& code);
    bool wrapRow(int key);
    int activeDataRow() const;

    FindKind kind_;
    QSize preferredSize_;
    QString result_;
    bool management_ = false;
    HCLimit* hclimit_ = nullptr;
    QLineEdit* txtinput_ = nullptr;
    QPushButton* btnShowFindFld_ = nullptr;
    SheetView* spList_ = nullptr;
    FrmFindFldList* findFields_ = nullptr;
};
