#pragma once
#include <QList>
#include <QString>

class Sheet;

// Writes a Sheet as an .xlsx workbook of one worksheet through libxlsxwriter:
// an optional first row holding a single blank, the sheet's column-header
// rows bold and centred both ways, then every row up to the last that holds
// data, with every column. Numbers are written as numbers with the number
// format of their cell, formulas as formulas together with their computed
// values, hidden rows and columns stay hidden, and column widths, row
// heights, spans, page breaks, fonts, colours and borders go along.
// The sheet itself is only read.
class WorkbookWriter {
public:
    // A note (comment) on a cell, shown when the pointer rests on it.
    struct Note {
        int col = 1;
        int row = 1;   // a grid row, as the sheet counts them
        QString text;
    };
    struct Layout {
        bool leadingBlankRow = true;
        bool headerRows = true;
        // The worksheet's top rows and left columns kept in view while
        // scrolling, and the top rows printed again on every page.
        int frozenRows = 0;
        int frozenCols = 0;
        int repeatedRows = 0;
        bool landscape = false;
        bool fitToPageWidth = false;   // as many pages down as it takes
        bool printGridlines = false;
        QString footer;                // an Excel header/footer text ("&P / &N")
        QList<Note> notes;
    };
    struct Stats {
        int rows = 0;          // worksheet rows written, header rows included
        int cols = 0;
        int cells = 0;
        int formulas = 0;
        int hiddenRows = 0;
        int hiddenCols = 0;
        int pageBreaks = 0;
    };

    explicit WorkbookWriter(QString path) : path_(std::move(path)) {}
    // False with errorText() set when the workbook could not be written; no
    // partial file is left behind.
    bool write(const Sheet& sheet, const QString& sheetName, const Layout& layout);
    bool write(const Sheet& sheet, const QString& sheetName) { return write(sheet, sheetName, Layout{}); }
    const QString& errorText() const { return error_; }
    const Stats& stats() const { return stats_; }

private:
    QString path_;
    QString error_;
    Stats stats_;
};
