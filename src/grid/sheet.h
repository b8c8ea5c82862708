#pragma once
#include "grid/cell_style.h"
#include "grid/formula.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QList>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class RowSet;

// The grid every window shows: typed cells in plain vectors, shared styles,
// header rows, spans, hidden rows and columns, row heights, column widths,
// page breaks and formulas. It knows nothing of widgets; SheetView shows it,
// GridPrinter prints it and WorkbookWriter writes it.
//
// Addressing follows the grid control the windows were written against:
// (column, row) with both counted from 1; row 0 in the text calls is the
// first column-header row; -1 for a column or a row means all of them.
// Qt's model indexes are the same cells counted from 0 (row - 1, column - 1).
class Sheet : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role {
        ValueRole = Qt::UserRole + 1,   // number as double, text as QString, empty invalid
        CellTypeRole,                    // int(CellType)
        LockedRole,
        FormulaRole,                     // A1 text, empty when none
    };
    struct Span {
        int col = 0;
        int row = 0;
        int cols = 1;
        int rows = 1;
        bool contains(int c, int r) const { return c >= col && c < col + cols && r >= row && r < row + rows; }
        bool operator==(const Span&) const = default;
    };

    explicit Sheet(QObject* parent = nullptr);
    ~Sheet() override;

    // Size. insertRows grows the grid and deleteRows shrinks it, so no row
    // ever falls off the end.
    int maxCols() const { return cols_; }
    int maxRows() const { return rows_; }
    void setMaxCols(int count);
    void setMaxRows(int count);
    // The last row (column) that holds a value or a formula; 0 when none.
    int dataRowCount() const;
    int dataColCount() const;
    void insertRows(int row, int count = 1);
    void deleteRows(int row, int count = 1);
    void insertCols(int col, int count = 1);
    void deleteCols(int col, int count = 1);
    // Values and formulas of the block go; styles stay.
    void clearValues(int col, int row, int col2, int row2);

    // Values.
    // The value as text: numbers plain ("1234.5"), check boxes "1"/"0".
    QString text(int col, int row) const;
    // The text as the clerk sees it: number cells formatted with their
    // decimals and thousands separators, formula errors as "#REF!" and so on.
    QString displayText(int col, int row) const;
    QVariant value(int col, int row) const;
    // A number cell's value; a text read as a number (thousands separators
    // allowed), else its leading number; 0 when empty.
    double number(int col, int row) const;
    bool isChecked(int col, int row) const { return number(col, row) != 0; }
    bool isEmpty(int col, int row) const;
    // Text into a number cell becomes a number when it reads as one and is
    // kept as text otherwise, so nothing typed is ever lost.
    void setText(int col, int row, const QString& text);
    void setNumber(int col, int row, double value);
    void setValue(int col, int row, const QVariant& value);
    void setChecked(int col, int row, bool checked) { setNumber(col, row, checked ? 1 : 0); }
    // Replaces the cell's value by a formula; false (cell unchanged) when the
    // text is not a formula of the kind Formula reads.
    bool setFormula(int col, int row, const QString& formula, QString* error = nullptr);
    bool hasFormula(int col, int row) const;
    QString formula(int col, int row) const;          // A1 text without "="
    // The same with every row number raised by rowOffset (rows written above the grid's).
    QString formulaA1(int col, int row, int rowOffset) const;
    FormulaError formulaError(int col, int row) const;
    int formulaCount() const { return formulaCount_; }

    // Styles. Each setter takes grid addressing with -1 for all; a whole
    // column (row -1) also styles rows added later.
    const CellStyle& style(int col, int row) const;
    void modifyStyle(int col, int row, int col2, int row2, const std::function<void(CellStyle&)>& change);
    void setCellType(int col, int row, CellType type);
    CellType cellType(int col, int row) const { return style(col, row).type; }
    void setNumberCell(int col, int row, int decimals, bool vcenter = false, bool negativeRed = false,
                       double minimum = -999999999999.0, double maximum = 999999999999.0, bool thousands = true);
    void setLocked(int col, int row, bool locked);
    bool isLocked(int col, int row) const { return style(col, row).locked; }
    void setBackColor(int col, int row, const QColor& color);   // invalid colour: none of its own
    void setBlockBackColor(int col, int row, int col2, int row2, const QColor& color);
    QColor backColor(int col, int row) const;
    void setForeColor(int col, int row, const QColor& color);
    QColor foreColor(int col, int row) const;
    void setBold(int col, int row, bool bold);
    void setFontSize(int col, int row, double points);
    void setAlignment(int col, int row, Qt::Alignment alignment);
    Qt::Alignment alignment(int col, int row) const;
    void setBorders(int col, int row, int col2, int row2, quint8 borders);

    QFont defaultFont() const { return font_; }
    void setDefaultFont(const QFont& font);
    QFont font(int col, int row) const;
    // The size the clerk sees in cells (the default font's unless a cell has its own).
    double fontSize(int col, int row) const;

    // Column headers: one or more header rows, texts per column, spans.
    int headerRowCount() const { return int(header_.size()); }
    void setHeaderRowCount(int count);
    QString headerText(int col, int headerRow = 1) const;
    void setHeaderText(int col, const QString& text, int headerRow = 1);
    void setHeaderTexts(const QStringList& texts, int headerRow = 1);   // columns 1, 2, ...
    void addHeaderSpan(int col, int headerRow, int cols, int rows = 1);
    const QList<Span>& headerSpans() const { return headerSpans_; }
    std::optional<Span> headerSpanAt(int col, int headerRow) const;
    QFont headerFont() const { return headerFont_; }
    void setHeaderFontSize(double points);
    double headerRowHeight() const { return headerRowHeight_; }   // points, each header row
    void setHeaderRowHeight(double points);

    // Spans of data cells.
    void addSpan(int col, int row, int cols, int rows);
    void removeSpan(int col, int row);
    const QList<Span>& spans() const { return spans_; }
    std::optional<Span> spanAt(int col, int row) const;

    // Geometry: row heights in points, column widths in characters (the
    // spreadsheet's own width unit, so they export as they are).
    double rowHeight(int row) const;
    double defaultRowHeight() const { return defaultRowHeight_; }
    void setRowHeight(int row, double points);      // -1: every row, and the default
    double columnWidth(int col) const;
    void setColumnWidth(int col, double width);      // -1: every column
    bool isRowHidden(int row) const;
    void setRowHidden(int row, bool hidden);        // -1: every row
    bool isColumnHidden(int col) const;
    void setColumnHidden(int col, bool hidden);
    int hiddenRowCount() const;
    // A printed page (and an exported sheet's page) starts at this row.
    bool pageBreakBefore(int row) const;
    void setPageBreakBefore(int row, bool on);
    QList<int> pageBreaks() const;

    // Copies rows onto other existing rows: values, styles, formulas (their
    // relative references move along), heights, hidden flags, spans inside
    // the block. Rows that would fall outside the grid are skipped.
    void copyRows(int fromRow, int count, int toRow);
    // Sorts rows first..last (last -1: the data rows) by a column: numbers,
    // and texts that read as numbers, by value before other texts, texts
    // without regard to Latin case, empty cells last either way. Stable.
    void sortRows(int col, Qt::SortOrder order, int firstRow = 1, int lastRow = -1);

    // Fills the grid from a fetched row set, one column per field from
    // column firstCol on: numbers stay numbers. The grid gets exactly as
    // many rows as the set (or firstRow - 1 + that).
    void fillFromRowSet(const RowSet& rs, int firstCol = 1, int firstRow = 1);

    // With redraw off, cell changes are not announced one by one; turning it
    // on again announces them at once. Structure changes are always announced.
    void setRedraw(bool on);
    bool redraw() const { return redraw_; }

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

Q_SIGNALS:
    void rowHeightChanged(int row);        // -1: all rows
    void columnWidthChanged(int col);      // -1: all columns
    void rowHiddenChanged(int row);        // -1: all rows
    void columnHiddenChanged(int col);
    void spansChanged();
    void headerChanged();
    void redrawChanged(bool on);
    void defaultFontChanged();

private:
    enum Kind : quint8 { Empty, TextKind, NumberKind };
    struct Cell {
        QString text;
        double num = 0;
        quint32 style = 0;
        qint32 formula = -1;
        Kind kind = Empty;
    };
    struct RowInfo {
        float height = 0;      // 0: the default
        bool hidden = false;
        bool pageBreak = false;
    };
    struct ColInfo {
        double width = -1;     // < 0: the default
        bool hidden = false;
        quint32 style = 0;
    };
    struct FormulaSlot {
        Formula formula;
        bool used = false;
        mutable double value = 0;
        mutable FormulaError error = FormulaError::None;
        mutable quint8 state = 0;    // 0 pending, 1 visiting, 2 done
        mutable bool cyclic = false;
    };

    bool valid(int col, int row) const { return col >= 1 && col <= cols_ && row >= 1 && row <= rows_; }
    Cell& at(int col, int row) { return cells_[size_t(row - 1) * size_t(cols_) + size_t(col - 1)]; }
    const Cell& at(int col, int row) const { return cells_[size_t(row - 1) * size_t(cols_) + size_t(col - 1)]; }
    void setCell(int col, int row, Kind kind, const QString& text, double num);
    void dropFormula(Cell& c);
    int addFormula(Formula f);
    void ensureFormulas() const;
    void evaluateFrom(int slot) const;
    double cellNumber(int col, int row, FormulaError* error) const;
    double numericValue(const Cell& c, FormulaError* error) const;
    void cellsChanged(int col, int row, int col2, int row2);
    void formulasChanged();
    void resolve(int& c1, int& r1, int& c2, int& r2) const;
    std::vector<Cell> blankRow() const;

    int rows_ = 0;
    int cols_ = 0;
    std::vector<Cell> cells_;
    std::vector<RowInfo> rowInfo_;
    std::vector<ColInfo> colInfo_;
    StyleTable styles_;
    quint32 defaultStyle_ = 0;
    double defaultRowHeight_ = 15;
    double defaultColWidth_ = 9;
    double headerRowHeight_ = 17;
    std::vector<QStringList> header_;
    QList<Span> spans_;
    QList<Span> headerSpans_;
    QFont font_;
    QFont headerFont_;
    mutable std::vector<std::optional<QFont>> fontCache_;
    std::vector<FormulaSlot> formulas_;
    std::vector<int> freeFormulas_;
    int formulaCount_ = 0;
    mutable bool formulasDirty_ = false;
    bool redraw_ = true;
    bool pending_ = false;
};

// Screen and paper measures of the sheet's units.
int ColumnWidthToPixels(double width);     // characters -> pixels at 96 dpi
double PixelsToColumnWidth(int pixels);
int RowHeightToPixels(double points);      // points -> pixels at 96 dpi
double PixelsToRowHeight(int pixels);
// "#REF!", "#DIV/0!", "#CIRC!", "#ERR!" or "" for none.
QString FormulaErrorText(FormulaError error);
