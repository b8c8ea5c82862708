#pragma once
#include <QString>

class Database;

// The issuer's details of an office, printed on every delivery note.
namespace office_store {

struct OfficeInfo {
    int code = 0;
    QString compname;   // trade name
    QString ceoname;    // representative
    QString compsn;     // business registration number
    QString zipcode;
    QString addr1;
    QString addr2;
    QString telno1;
    QString fax;
};

// False when the office has no row. Throws DbError.
bool LoadOffice(Database& db, int code, OfficeInfo* info);
enum class SaveOutcome { Saved, NotWritten /* the office is gone */, NotAdministrator };
// The details are every delivery note's issuer: only the administrator
// changes them. Throws DbError.
SaveOutcome SaveOffice(Database& db, const OfficeInfo& info);

} // namespace office_store
