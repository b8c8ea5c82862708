/*
 * Loads and saves one office's company name, owner, registration number, address, telephone and
 * fax. LoadOffice copies the SELECT's columns into the OfficeInfo through an array of pointers,
 * and SaveOffice lets only an administrator write, reporting whether any row matched the code.
 */
#include "masters/office_store.h"

#include "db/database.h"
#include "rules/login_user.h"

namespace office_store {

bool LoadOffice(Database& db, int code, OfficeInfo* info)
{
    const RowSet rs = db.select(QStringLiteral("SELECT compname, ceoname, compsn, zipcode, addr1, addr2, telno1, fax "
                                               "FROM office WHERE code = ")
                                + QString::number(code));
    if (rs.count() == 0) return false;
    info->code = code;
    QString* fields[] = {&info->compname, &info->ceoname, &info->compsn, &info->zipcode,
                         &info->addr1,    &info->addr2,   &info->telno1, &info->fax};
    // The pointer array must list the fields in the SELECT's column order; 8 is their count.
    for (int i = 0; i < 8; ++i) *fields[i] = rs.at(0, i).toString();
    return true;
}

SaveOutcome SaveOffice(Database& db, const OfficeInfo& info)
{
    // Checked before any statement runs, so a refusal writes nothing.
    if (!IsAdminCode(LoginUser().userCode)) return SaveOutcome::NotAdministrator;
    const int written = db.execPrepared(QStringLiteral("UPDATE office SET compname = ?, ceoname = ?, compsn = ?, zipcode = ?, "
                                          "addr1 = ?, addr2 = ?, telno1 = ?, fax = ? WHERE code = ?"),
                           {BoundText(info.compname), BoundText(info.ceoname), BoundText(info.compsn),
                            BoundText(info.zipcode), BoundText(info.addr1), BoundText(info.addr2),
                            BoundText(info.telno1), BoundText(info.fax), info.code});
    // Zero rows written means no office has that code.
    return written > 0 ? SaveOutcome::Saved : SaveOutcome::NotWritten;
}

} // namespace office_store
