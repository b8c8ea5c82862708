/*
 * Declares the customer search list. FrmListBase supplies the window, and the overrides here
 * supply customer_store's columns, search fields and query, the code column and its field, and the
 * name column that the check box switches. The editor is passed the filter's trade kind as a
 * number. Layout saving and row wrapping are switched on.
 */
#pragma once
#include "masters/customer_store.h"
#include "ui/masters/frm_list_base.h"

class QCheckBox;
class QComboBox;

// "거래처 검색": customers of one trade kind (suppliers, sales customers or
// all), grouped by customer group, with the company name or the alias shown.
class FrmCust_sel : public FrmListBase {
    Q_OBJECT
public:
    explicit FrmCust_sel(QWidget* parent = nullptr);

    customer_store::Filter filter() const { return filter_; }
    QComboBox* orderBox() const { return cmbOrderBy_; }
    QCheckBox* companyNameBox() const { return chkViewCName_; }

protected:
    ListQuery buildQuery(const QString& top, const QString& search) const override;
    const std::vector<ListColumn>& columns() const override { return customer_store::Columns(); }
    const std::vector<ListSearchField>& searchFieldDefs() const override { return customer_store::SearchFields(); }
    void applyFilter(const QString& filter) override;
    QString editorFilter() const override { return QString::number(filter_.kind); }
    int codeColumn() const override { return customer_store::kColCode; }
    QString codeField() const override { return QStringLiteral("c.code"); }
    int nameColumn() const override;
    void afterFill() override;
    bool savesLayout() const override { return true; }
    bool wrapsRows() const override { return true; }

private:
    void showNameColumn();

    // Starts with the login user's office, set in the constructor.
    customer_store::Filter filter_;
    QComboBox* cmbOrderBy_;
    QCheckBox* chkViewCName_;
};
