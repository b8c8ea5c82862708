#pragma once
#include "masters/product_store.h"
#include "ui/masters/frm_list_base.h"

class HCCombo;
class ProductPictures;
class QCheckBox;
class QComboBox;

// "상품 검색": products browsed by class (large and middle class lists, the
// small classes in a grid) or over all products, with three code kinds, the
// columns that can be hidden and the product pictures.
class FrmProd_sel : public FrmListBase {
    Q_OBJECT
public:
    explicit FrmProd_sel(QWidget* parent = nullptr);

    // An empty word opens the window on the remembered class (it returns at
    // least 2); a word searches all products.
    int FindRecords(const QString& word) override;
    int FindRecords(const QString& word, const QString& filter) override;
    // The products of a small class, or of all when "전체상품(&L)" is ticked.
    void Refresh_SheetP(const QString& classCode);
    void Refresh_Sheet() override;

    HCCombo* largeClasses() const { return largeClass_; }
    HCCombo* middleClasses() const { return middleClass_; }
    SheetView* classGrid() const { return spCList_; }
    QComboBox* codeKindBox() const { return cmbCodeType_; }
    QCheckBox* allProductsBox() const { return chkAllPList_; }
    QCheckBox* hidePriceBox() const { return chkHidePrice_; }
    QCheckBox* hideImageBox() const { return chkHideImage_; }
    ProductPictures* pictures() const { return pictures_; }

protected:
    ListQuery buildQuery(const QString& top, const QString& search) const override;
    const std::vector<ListColumn>& columns() const override { return product_store::Columns(); }
    const std::vector<ListSearchField>& searchFieldDefs() const override { return product_store::SearchFields(); }
    int codeColumn() const override;
    int keyColumn() const override { return product_store::kColCode; }
    // A product added from the list goes into the active small class.
    QString editorFilter() const override { return activeClassCode(); }
    QString codeField() const override { return QStringLiteral("p.code"); }
    int nameColumn() const override { return product_store::kColName; }
    QString resultOf(int row) const override;
    void afterFill() override;
    bool savesLayout() const override { return true; }
    bool wrapsRows() const override { return true; }
    QString layoutSuffix() const override { return QStringLiteral("0"); }
    bool mayAddRecord() override;
    QWidget* activationFocus() const override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void fillLargeClasses();
    void fillMiddleClasses();
    void fillClassGrid();
    QString activeClassCode() const;
    void showCodeColumn();
    void applyHidePrice();
    void applyHideImage();
    void applyAllProducts();
    void loadActivePictures();
    bool classesByName() const;

    HCCombo* largeClass_;
    HCCombo* middleClass_;
    SheetView* spCList_;
    QWidget* classZone_;
    ProductPictures* pictures_;
    QComboBox* cmbOrderBy_;
    QComboBox* cmbCodeType_;
    QCheckBox* chkAllPList_;
    QCheckBox* chkHidePrice_;
    QCheckBox* chkHideImage_;
    QString currentClass_;
    bool loading_ = true;
};
