#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class Database;
class Sheet;

// Next month's order sheet of one kitchen, made by us in exactly the layout
// the import reads, so that the kitchen only types quantities: its own
// wording of every product it has a match for, the supplier's alias the
// check looks up, the price the import charges it now, and one column per
// day of the month. A sheet filled in and imported back finds every row.

struct OrderTemplateRow {
    QString supplierAlias;   // "" when the product's supplier has no alias of its own
    QString className;
    QString code;            // the kitchen's product code, else ours
    QString name;            // the kitchen's wording, as matched
    QString spec;
    QString unit;
    double price = 0;
    QString product;         // our product code
};

struct OrderTemplate {
    QString customer;
    QString month;           // "yyyy-mm"
    bool goodGrade = false;
    QString sheetName;       // "1월 한빛초(우수)"
    int days = 0;            // of the month
    QHash<int, QString> holidays;   // day of the month -> holiday name
    QList<OrderTemplateRow> rows;
    // A line per product whose supplier the check would not find, for the
    // clerk to mend before mailing the sheet.
    QStringList problems;

    enum class DayKind { Weekday, Saturday, Sunday, Holiday };
    DayKind dayKind(int day) const;
};

// The headers of the sheet, as the import reads them: 공급업체, 분류, 품번,
// 품명, 규격, 단위, 단가.
const QStringList& OrderTemplateHeaders();

// The sheet's name by the import's rule for the grade: the month, the
// kitchen's alias, "(우수)" or "(일반)"; never longer than a sheet name may be
// and without the characters a sheet name may not hold.
QString OrderTemplateSheetName(int month, const QString& alias, bool goodGrade);

// The template of the customer for the month ("yyyy-mm") at the office. The
// rows follow the kitchen's last imported sheet where it had them, the rest
// by supplier and name. Throws DbError.
OrderTemplate BuildOrderTemplate(Database& db, const QString& customer, const QString& month, bool goodGrade,
                                 int office);

// "<folder>/<sheet name>.xlsx", or with "_2", "_3"... before the extension
// when a file of that name is there already.
QString FreeOrderTemplatePath(const QString& folder, const QString& sheetName);

// The sheet as it is written: row 1 the headers, bold on grey, then the
// rows; the weekend and holiday columns shaded, widths for print.
void FillOrderTemplateSheet(const OrderTemplate& sheet, Sheet& out);

// Writes it as an .xlsx workbook ready to mail: Saturday, Sunday and holiday
// columns shaded (a holiday's name as a note on its header), the header
// frozen and printed on every page, landscape one page wide. False with
// `error` set when the file could not be written.
bool WriteOrderTemplate(const OrderTemplate& sheet, const QString& path, QString* error);
