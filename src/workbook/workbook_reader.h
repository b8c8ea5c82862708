#pragma once
#include "workbook/sheet_cells.h"

#include <QString>
#include <QStringList>
#include <memory>

// Whether a file is a workbook the reader can read.
enum class WorkbookProbe {
    NotWorkbook,   // not a spreadsheet, or a kind of spreadsheet not supported
    Readable,
    CannotOpen,    // a workbook, but damaged, cut short, locked by a password or too big
};

enum class WorkbookFormat { Unknown, Xls, Xlsx };

struct ProbeResult {
    WorkbookProbe outcome = WorkbookProbe::NotWorkbook;
    WorkbookFormat format = WorkbookFormat::Unknown;
    // Why it is not readable, in Korean, for the clerk; empty when readable.
    QString message;
    bool readable() const { return outcome == WorkbookProbe::Readable; }
};

class WorkbookBackend;

// Reads the sheets of a .xls (BIFF5/7 or BIFF8) or .xlsx (Office Open
// XML) workbook as text. The format is told by the file's first bytes, not
// by its name. A sheet's texts are what a clerk sees in the spreadsheet
// program, apart from number formats: numbers keep their full value ("3",
// "0.5", "12000" even where the sheet shows "12,000"), booleans read TRUE or
// FALSE, cells with a date format read "yyyy-mm-dd", with a date-and-time format
// "yyyy-mm-dd hh:mm:ss" and with a time format "hh:mm:ss", formulas read
// their last computed value, and the cells of a merged range other than
// its top-left one read empty.
//
// The reader keeps the file open between open() and close() (or its
// destruction), so that loading one sheet after another does not read the
// shared parts of the workbook again.
class WorkbookReader {
public:
    WorkbookReader();
    ~WorkbookReader();
    WorkbookReader(const WorkbookReader&) = delete;
    WorkbookReader& operator=(const WorkbookReader&) = delete;

    // Opens and closes the file again; the outcome of open().
    static ProbeResult probe(const QString& path);

    // Opens the workbook and reads its sheet list. With a log path, writes
    // the outcome there (the file, its format, every sheet name, or why it
    // could not be read), replacing an older log.
    ProbeResult open(const QString& path, const QString& logPath = {});
    void close();
    bool isOpen() const { return backend_ != nullptr; }
    WorkbookFormat format() const { return format_; }
    QString path() const { return path_; }

    // The worksheets in the order of the workbook's tabs (chart sheets are
    // left out). Indexes below count from 0 into this list.
    const QStringList& sheetNames() const { return names_; }
    // The index of a sheet by its exact name, or else by its name without
    // regard to the case of Latin letters (the spreadsheet program does not
    // allow two such names); -1 when there is none.
    int sheetIndex(const QString& name) const;

    // Reads one sheet into `cells` (cleared first). False with
    // errorMessage() when the sheet cannot be read; `cells` is then empty.
    bool loadSheet(int index, SheetCells* cells);
    bool loadSheet(const QString& name, SheetCells* cells);
    QString errorMessage() const { return error_; }

    // Refuses to load a sheet holding a non-empty cell past these bounds,
    // with the "too large" message naming the bounds and that cell. The
    // check costs nothing per cell past them: a sheet is refused as fast
    // as its file is read, and in no more memory than the cells within.
    // By default the spreadsheet program's own grid; kept by open().
    void setBounds(int maxRows, int maxColumns);

private:
    std::unique_ptr<WorkbookBackend> backend_;
    WorkbookFormat format_ = WorkbookFormat::Unknown;
    QString path_;
    QStringList names_;
    QString error_;
    int maxRows_ = sheet_grid::kMaxRows;
    int maxColumns_ = sheet_grid::kMaxColumns;
};
