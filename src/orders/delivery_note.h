#pragma once
#include <QList>
#include <QString>

class Database;
class Sheet;
struct GridPrintSettings;

// One delivery note: the lines of one delivery day, customer and grade.
struct DeliveryNoteRow {
    QString dealDate;       // "yyyy-mm-dd", as the order book keeps it
    QString customerCode;
    QString customerName;
    QString grade;          // "우수" or "일반" (anything else prints as 일반)
    int lineCount = 0;
    double amount = 0;      // ordered quantity x price over the lines
};

struct DeliveryNoteLine {
    QString name;
    QString remark;         // printed in the specification column
    double quantity = 0;    // delivered
    QString unit;
    double price = 0;
};

// The company that issues the notes: the logged-in user's office.
struct IssuingCompany {
    QString regNo;
    QString name;
    QString ceo;
    QString address;
    QString phoneFax;
};
// Throws DbError; an office without a row gives empty texts.
IssuingCompany IssuingCompanyOf(Database& db, int office);

// The notes of a period (both days included) of one office, optionally of
// one customer, in the order they are listed. Throws DbError.
QList<DeliveryNoteRow> ListDeliveryNotes(Database& db, int office, const QString& from, const QString& to,
                                         const QString& customer = {});
// The lines one note prints. They are filtered by the office and the order
// book part exactly as the list is, so a note's total equals its amount in
// the list. Throws DbError.
QList<DeliveryNoteLine> DeliveryNoteLines(Database& db, int office, const DeliveryNoteRow& note);

// The list grid: column 1 the mark ("1" or empty, its header the number of
// marked rows), then date, customer name, grade, line count, amount and
// customer code.
namespace NoteListCol {
enum : int { Mark = 1, Date, Customer, Grade, Count, Amount, Code, Columns = Code };
}
void SetupNoteList(Sheet& list);
// Fills the list with every row marked.
void FillNoteList(Sheet& list, const QList<DeliveryNoteRow>& notes);
// Marks or unmarks a row, keeping the header count and the row colour.
void SetNoteMarked(Sheet& list, int row, bool marked);
int MarkedNoteCount(const Sheet& list);
QList<DeliveryNoteRow> MarkedNotes(const Sheet& list);

// The print sheet: nine columns, rows 1 to 47 the note template (hidden).
inline constexpr int kNoteTemplateRows = 47;
inline constexpr int kNoteFirstLineRow = 10;
inline constexpr int kNoteLastLineRow = 42;
inline constexpr int kNoteLinesPerPage = kNoteLastLineRow - kNoteFirstLineRow + 1;
void SetupNoteTemplate(Sheet& print, const IssuingCompany& company);

// How the notes go to paper: the print sheet as it stands, without column
// headers, grid lines or page numbers (every note carries its own frame).
GridPrintSettings DeliveryNotePrintSettings();

// Cuts the print sheet back to its template and appends one 47-row block
// per page of every note, in order, each page after the first starting with
// a page break. A note of more than 33 lines goes on over further blocks,
// its line numbers running on; every block of a note shows the note's
// total, the sum of all its lines. Returns the number of blocks (pages).
// Throws DbError.
int BuildDeliveryNotes(Database& db, Sheet& print, int office, const QList<DeliveryNoteRow>& notes);
// The same from lines already read, one list per note.
int BuildDeliveryNotesFrom(Sheet& print, const QList<DeliveryNoteRow>& notes,
                           const QList<QList<DeliveryNoteLine>>& lines);

// The sheet row of block row `blockRow` (1..47) of block `block` (from 0).
inline int NoteSheetRow(int block, int blockRow)
{
    return kNoteTemplateRows * (block + 1) + blockRow;
}
