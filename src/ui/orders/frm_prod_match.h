#pragma once
#include "orders/name_similarity.h"
#include "ui/grid/form_layout.h"

#include <QRect>
#include <QWidget>
#include <optional>

class QListWidget;
class QPushButton;
class SheetView;
class ucFindBox;

// "외부데이터 상품매치": one customer's mappings from its own product
// wording to the company's products, in a grid where every change of a cell
// is saved at once and the last row is an empty entry row for a new one.
class FrmProd_match : public QWidget {
    Q_OBJECT
public:
    enum Column { ExtCode = 1, ExtName, ExtSpec, ExtUnit, Product, ProductName, ProductSpec, ProductUnit, RowKey };

    explicit FrmProd_match(QWidget* parent = nullptr);
    ~FrmProd_match() override;

    // Puts the customer into the box and lists its mappings.
    void showCustomer(const QString& code);
    // "조회 F5": lists the mappings of the customer in the box.
    void listMappings();
    // "삭제 F4": deletes the mapping of the active row after asking.
    void deleteMapping();

    ucFindBox* fbCust() const { return fbCust_; }
    SheetView* spList() const { return spList_; }
    QPushButton* btnQuery() const { return btnQuery_; }
    QPushButton* btnRecDel() const { return btnRecDel_; }
    QPushButton* btnClose() const { return btnClose_; }
    // The likeliest products for a row without one, shown under its
    // product name cell; hidden otherwise.
    QListWidget* lstSuggest() const { return lstSuggest_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void cellEdited(int col, int row, const QString& previousText);
    // The product prompt for column 6; false when nothing was chosen.
    bool chooseProduct(int row, const QString& typed);
    bool recSave(int col, int row);
    void addEntryRow();
    void customerFound(bool found);
    void activeCellChanged(int col, int row);
    void showSuggestions(int row);
    void takeSuggestion();
    bool gridKey(QObject* watched, QKeyEvent* key);
    // Writes the chosen product into columns 5 to 8 of the row.
    void putProduct(int row, const QString& code, const QString& name, const QString& spec, const QString& unit);
    void savedProduct(int row);

    ucFindBox* fbCust_;
    QPushButton* btnQuery_;
    QPushButton* btnRecDel_;
    QPushButton* btnClose_;
    SheetView* spList_;
    QListWidget* lstSuggest_;
    int suggestRow_ = 0;
    std::optional<ProductSuggester> suggester_;
    ChildFormPlace place_;
};
