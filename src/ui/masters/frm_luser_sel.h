#pragma once
#include "masters/user_store.h"
#include "ui/masters/frm_list_base.h"

// "담당자 검색": the users, who are also the persons in charge.
class FrmLUser_sel : public FrmListBase {
    Q_OBJECT
public:
    explicit FrmLUser_sel(QWidget* parent = nullptr);

protected:
    ListQuery buildQuery(const QString& top, const QString& search) const override
    {
        return user_store::Query(top, search);
    }
    const std::vector<ListColumn>& columns() const override { return user_store::Columns(); }
    const std::vector<ListSearchField>& searchFieldDefs() const override { return user_store::SearchFields(); }
};
