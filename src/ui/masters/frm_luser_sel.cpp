/*
 * Builds the user search list, then sets its preferred window size.
 */
#include "ui/masters/frm_luser_sel.h"

FrmLUser_sel::FrmLUser_sel(QWidget* parent)
    : FrmListBase(QStringLiteral("FrmLUser_sel"), QStringLiteral("담당자 검색"), FindKind::User, parent)
{
    setUp();
    setPreferredSize(QSize(820, 460));
}
