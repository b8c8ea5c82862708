/*
 * Holds a grid as a table model: cells sit row-major in cells_, cols_ per row, addressed by
 * 1-based column and row that map to 0-based model indexes. Each cell points into styles_ by index
 * and, when it has a formula, into the slot pool formulas_, whose freed ids are reused from
 * freeFormulas_. Formula values are computed lazily: any change sets formulasDirty_, and
 * ensureFormulas recomputes every slot before a formula value is read. While redraw_ is off,
 * change signals are only noted in pending_, and setRedraw(true) then sends one full refresh.
 * Inserting, deleting, copying and sorting keep rowInfo_, colInfo_, header texts, spans and
 * formula references in step with the cells.
 */
#include "grid/sheet.h"

#include "core/text.h"
#include "db/database.h"
#include "db/options.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace {
// A text that reads wholly as a number, thousands separators allowed.
bool strictNumber(const QString& text, double* out)
{
    // The trimmed text is tried as is, and only when that fails and a comma is present, again with
    // every comma removed: " 1,234.5 " gives 1234.5 and "1,2,3" gives 123.
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    bool ok = false;
    double v = t.toDouble(&ok);
    if (!ok && t.contains(u',')) {
        QString plain = t;
        plain.remove(u',');
        v = plain.toDouble(&ok);
    }
    // A non-finite result is refused, so callers never store one.
    if (ok && std::isfinite(v)) {
        *out = v;
        return true;
    }
    return false;
}

QString plainNumber(double v)
{
    // Zero is spelled out, so -0.0 never shows as "-0".
    if (v == 0) return QStringLiteral("0");
    // Fifteen significant digits hide floating-point noise: 0.1 + 0.2 shows as 0.3.
    return QString::number(v, 'g', 15);
}
} // namespace

int ColumnWidthToPixels(double width)
{
    // Width in characters to pixels: 10 characters give 10 × 7 + 5 = 75 pixels; zero or negative
    // gives 0.
    return width <= 0 ? 0 : int(std::lround(width * 7 + 5));
}

double PixelsToColumnWidth(int pixels)
{
    // The inverse, rounded to hundredths: 75 pixels give 10 and 40 give 5; 5 pixels or fewer give
    // 0.
    return pixels <= 5 ? 0 : std::round((pixels - 5) / 7.0 * 100) / 100;
}

int RowHeightToPixels(double points)
{
    // Points to pixels at 4/3: 12 points give 16 pixels; zero or negative gives 0.
    return points <= 0 ? 0 : int(std::lround(points * 4 / 3));
}

double PixelsToRowHeight(int pixels)
{
    // 16 pixels give 12 points; unlike the other converters, zero or negative input is not
    // clamped.
    return std::round(pixels * 0.75 * 100) / 100;
}

QString FormulaErrorText(FormulaError error)
{
    switch (error) {
    case FormulaError::None: return {};
    case FormulaError::Ref: return QStringLiteral("#REF!");
    case FormulaError::DivZero: return QStringLiteral("#DIV/0!");
    case FormulaError::Cycle: return QStringLiteral("#CIRC!");
    // Parse breaks out to the generic "#ERR!" below, as does any value the switch does not list.
    case FormulaError::Parse: break;
    }
    return QStringLiteral("#ERR!");
}

Sheet::Sheet(QObject* parent) : QAbstractTableModel(parent)
{
    // A Windows PC has no NanumGothic; its own Korean fonts then stand in,
    // rather than whatever font the system picks first.
    static const bool substituted = [] {
        // The static initialiser runs this once per process, however many sheets are made.
        QFont::insertSubstitutions(QStringLiteral("NanumGothic"),
                                   {QStringLiteral("Malgun Gothic"), QStringLiteral("Gulim")});
        return true;
    }();
    Q_UNUSED(substituted);
    font_ = QFont(QStringLiteral("NanumGothic"));
    font_.setPointSizeF(9);
    headerFont_ = font_;
    // One header row exists from the start.
    header_.resize(1);
}

Sheet::~Sheet() = default;

// ---- size ----------------------------------------------------------------

std::vector<Sheet::Cell> Sheet::blankRow() const
{
    // New rows copy each column's style, so a column set to Number keeps that type in inserted
    // rows.
    std::vector<Cell> row(static_cast<size_t>(cols_));
    for (int c = 0; c < cols_; ++c) row[size_t(c)].style = colInfo_[size_t(c)].style;
    return row;
}

void Sheet::setMaxRows(int count)
{
    count = std::max(0, count);
    // Growing appends after the last row and shrinking cuts from the end, both through insertRows
    // and deleteRows, so signals, spans and formulas follow.
    if (count > rows_) insertRows(rows_ + 1, count - rows_);
    else if (count < rows_) deleteRows(count + 1, rows_ - count);
}

void Sheet::setMaxCols(int count)
{
    count = std::max(0, count);
    if (count > cols_) insertCols(cols_ + 1, count - cols_);
    else if (count < cols_) deleteCols(count + 1, cols_ - count);
}

void Sheet::insertRows(int row, int count)
{
    // Clamping comes first: row 0 inserts at the top and anything past rows_ + 1 appends; a
    // non-positive count then does nothing.
    row = std::clamp(row, 1, rows_ + 1);
    if (count <= 0) return;
    // Model rows are 0-based: 3 rows inserted at row 5 are announced as model rows 4 to 6.
    beginInsertRows(QModelIndex(), row - 1, row + count - 2);
    const std::vector<Cell> blank = blankRow();
    std::vector<Cell> block;
    block.reserve(size_t(count) * size_t(cols_));
    for (int i = 0; i < count; ++i) block.insert(block.end(), blank.begin(), blank.end());
    // With cols_ cells per row, the new block goes in at offset (row - 1) × cols_.
    cells_.insert(cells_.begin() + std::ptrdiff_t(row - 1) * cols_, std::make_move_iterator(block.begin()),
                  std::make_move_iterator(block.end()));
    rowInfo_.insert(rowInfo_.begin() + (row - 1), size_t(count), RowInfo{});
    rows_ += count;
    // Formula references are shifted so they keep pointing at the same cells; evaluation waits for
    // the dirty flag.
    if (formulaCount_ > 0) {
        for (FormulaSlot& s : formulas_)
            if (s.used) s.formula.rowsInserted(row, count);
        formulasDirty_ = true;
    }
    bool spanMoved = false;
    for (Span& s : spans_) {
        // A span at or below the insert point moves down; one starting above that reaches into it
        // grows: rows 3 to 5 with 2 rows inserted at 4 become 3 to 7.
        if (s.row >= row) {
            s.row += count;
            spanMoved = true;
        } else if (s.row + s.rows > row) {
            s.rows += count;
            spanMoved = true;
        }
    }
    endInsertRows();
    if (spanMoved) Q_EMIT spansChanged();
}

void Sheet::deleteRows(int row, int count)
{
    // An invalid start or non-positive count does nothing; the count is cut to the rows that
    // exist.
    if (row < 1 || row > rows_ || count <= 0) return;
    count = std::min(count, rows_ - row + 1);
    beginRemoveRows(QModelIndex(), row - 1, row + count - 2);
    // The removed cells' formulas are released before the cells go, so their slots return to the
    // free list.
    for (int r = row; r < row + count; ++r)
        for (int c = 1; c <= cols_; ++c) dropFormula(at(c, r));
    cells_.erase(cells_.begin() + std::ptrdiff_t(row - 1) * cols_,
                 cells_.begin() + std::ptrdiff_t(row - 1 + count) * cols_);
    rowInfo_.erase(rowInfo_.begin() + (row - 1), rowInfo_.begin() + (row - 1 + count));
    rows_ -= count;
    if (formulaCount_ > 0) {
        for (FormulaSlot& s : formulas_)
            if (s.used) s.formula.rowsRemoved(row, count);
        formulasDirty_ = true;
    }
    const qsizetype before = spans_.size();
    bool spanMoved = false;
    // Walking backwards lets removeAt drop a span without shifting the spans still to be visited.
    for (qsizetype i = spans_.size() - 1; i >= 0; --i) {
        Span& s = spans_[i];
        int lo = s.row, hi = s.row + s.rows - 1;
        const int end = row + count;
        // Deleting rows 5 and 6 (end 7) turns a span of rows 3 to 8 into 3 to 6 and one of rows 2
        // to 5 into 2 to 4.
        const int newLo = lo < row ? lo : (lo >= end ? lo - count : row);
        const int newHi = hi < row ? hi : (hi >= end ? hi - count : row - 1);
        // A span whose first row is deleted goes entirely, even if it reached past the deleted
        // block.
        if (newHi < newLo || (lo >= row && lo < end)) {
            spans_.removeAt(i);
            continue;
        }
        if (newLo != s.row || newHi - newLo + 1 != s.rows) spanMoved = true;
        s.row = newLo;
        s.rows = newHi - newLo + 1;
    }
    endRemoveRows();
    // The spans signal is sent only when a span moved, shrank or went.
    if (spanMoved || before != spans_.size()) Q_EMIT spansChanged();
}

void Sheet::insertCols(int col, int count)
{
    // Same clamping as insertRows: column 0 inserts at the left, anything past cols_ + 1 appends.
    col = std::clamp(col, 1, cols_ + 1);
    if (count <= 0) return;
    beginInsertColumns(QModelIndex(), col - 1, col + count - 2);
    const int newCols = cols_ + count;
    // A new column count changes the row stride, so the whole array is rebuilt rather than
    // inserted into.
    std::vector<Cell> cells(static_cast<size_t>(rows_) * size_t(newCols));
    for (int r = 0; r < rows_; ++r) {
        for (int c = 0; c < cols_; ++c) {
            const int nc = c < col - 1 ? c : c + count;
            cells[size_t(r) * newCols + nc] = std::move(cells_[size_t(r) * cols_ + c]);
        }
        // New columns take the default style, not a neighbour's.
        for (int c = col - 1; c < col - 1 + count; ++c) cells[size_t(r) * newCols + c].style = defaultStyle_;
    }
    cells_ = std::move(cells);
    colInfo_.insert(colInfo_.begin() + (col - 1), size_t(count), ColInfo{-1, false, defaultStyle_});
    for (QStringList& h : header_)
        for (int i = 0; i < count; ++i) h.insert(std::min<qsizetype>(col - 1, h.size()), QString());
    cols_ = newCols;
    if (formulaCount_ > 0) {
        for (FormulaSlot& s : formulas_)
            if (s.used) s.formula.columnsInserted(col, count);
        formulasDirty_ = true;
    }
    // Cell spans and header spans shift by the same rule as the rows do.
    for (QList<Span>* list : {&spans_, &headerSpans_})
        for (Span& s : *list) {
            if (s.col >= col) s.col += count;
            else if (s.col + s.cols > col) s.cols += count;
        }
    endInsertColumns();
    // Unlike the row operations, both signals are sent whether or not anything moved.
    Q_EMIT spansChanged();
    Q_EMIT headerChanged();
}

void Sheet::deleteCols(int col, int count)
{
    if (col < 1 || col > cols_ || count <= 0) return;
    count = std::min(count, cols_ - col + 1);
    beginRemoveColumns(QModelIndex(), col - 1, col + count - 2);
    for (int r = 1; r <= rows_; ++r)
        for (int c = col; c < col + count; ++c) dropFormula(at(c, r));
    const int newCols = cols_ - count;
    std::vector<Cell> cells(static_cast<size_t>(rows_) * size_t(newCols));
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < cols_; ++c) {
            // Cells of the deleted columns are skipped; the rest close up by count.
            if (c >= col - 1 && c < col - 1 + count) continue;
            const int nc = c < col - 1 ? c : c - count;
            cells[size_t(r) * newCols + nc] = std::move(cells_[size_t(r) * cols_ + c]);
        }
    cells_ = std::move(cells);
    colInfo_.erase(colInfo_.begin() + (col - 1), colInfo_.begin() + (col - 1 + count));
    // A header row shorter than the deleted range loses only the texts it has.
    for (QStringList& h : header_) h.remove(col - 1, std::min<qsizetype>(count, h.size() - (col - 1)));
    cols_ = newCols;
    if (formulaCount_ > 0) {
        for (FormulaSlot& s : formulas_)
            if (s.used) s.formula.columnsRemoved(col, count);
        formulasDirty_ = true;
    }
    for (QList<Span>* list : {&spans_, &headerSpans_})
        for (qsizetype i = list->size() - 1; i >= 0; --i) {
            Span& s = (*list)[i];
            const int end = col + count;
            const int lo = s.col, hi = s.col + s.cols - 1;
            const int newLo = lo < col ? lo : (lo >= end ? lo - count : col);
            const int newHi = hi < col ? hi : (hi >= end ? hi - count : col - 1);
            // The rule is the same as for rows: a span whose first column is deleted goes, one
            // clipped at its end shrinks.
            if (newHi < newLo || (lo >= col && lo < end)) {
                list->removeAt(i);
                continue;
            }
            s.col = newLo;
            s.cols = newHi - newLo + 1;
        }
    endRemoveColumns();
    Q_EMIT spansChanged();
    Q_EMIT headerChanged();
}

int Sheet::dataRowCount() const
{
    // Scans from the bottom; a cell with a formula counts as data even when its result is empty.
    for (int r = rows_; r >= 1; --r) {
        const Cell* row = &cells_[size_t(r - 1) * size_t(cols_)];
        for (int c = 0; c < cols_; ++c)
            if (row[c].kind != Empty || row[c].formula >= 0) return r;
    }
    return 0;
}

int Sheet::dataColCount() const
{
    int last = 0;
    // Each row only looks right of the best column found so far, so the scan gets cheaper once
    // last is large.
    for (int r = 1; r <= rows_; ++r)
        for (int c = cols_; c > last; --c)
            if (at(c, r).kind != Empty || at(c, r).formula >= 0) {
                last = c;
                break;
            }
    return last;
}

void Sheet::clearValues(int col, int row, int col2, int row2)
{
    resolve(col, row, col2, row2);
    // A range that resolve leaves empty sends no signal.
    if (col > col2 || row > row2) return;
    for (int r = row; r <= row2; ++r)
        for (int c = col; c <= col2; ++c) {
            Cell& cell = at(c, r);
            dropFormula(cell);
            cell.kind = Empty;
            cell.text.clear();
            cell.num = 0;
        }
    cellsChanged(col, row, col2, row2);
    // Formula cells are refreshed, since the cleared cells may have been their inputs.
    formulasChanged();
}

// ---- values --------------------------------------------------------------

bool Sheet::isEmpty(int col, int row) const
{
    if (!valid(col, row)) return true;
    const Cell& c = at(col, row);
    return c.kind == Empty && c.formula < 0;
}

QString Sheet::text(int col, int row) const
{
    // Row 0 reads the first header row.
    if (row == 0) return headerText(col, 1);
    if (!valid(col, row)) return {};
    const Cell& c = at(col, row);
    const CellStyle& st = styles_.at(c.style);
    // A formula shows its computed value in plain form, or its error mark, computing values first
    // when they are stale.
    if (c.formula >= 0) {
        ensureFormulas();
        const FormulaSlot& s = formulas_[size_t(c.formula)];
        return s.error != FormulaError::None ? FormulaErrorText(s.error) : plainNumber(s.value);
    }
    // A check box reads "1" only for a non-zero stored number; text or an empty cell reads "0".
    if (st.type == CellType::CheckBox) return c.kind == NumberKind && c.num != 0 ? QStringLiteral("1") : QStringLiteral("0");
    if (c.kind == NumberKind) return plainNumber(c.num);
    return c.text;
}

QString Sheet::displayText(int col, int row) const
{
    if (row == 0) return headerText(col, 1);
    if (!valid(col, row)) return {};
    const Cell& c = at(col, row);
    const CellStyle& st = styles_.at(c.style);
    // Check boxes show no text; CheckStateRole carries their state.
    if (st.type == CellType::CheckBox) return {};
    double v = c.num;
    if (c.formula >= 0) {
        ensureFormulas();
        const FormulaSlot& s = formulas_[size_t(c.formula)];
        if (s.error != FormulaError::None) return FormulaErrorText(s.error);
        v = s.value;
    } else if (c.kind != NumberKind) {
        return c.text;
    }
    // Number cells go through FormatDecimal with the style's decimals, thousands and zero
    // settings; numbers in other types show in plain form.
    if (st.type == CellType::Number) return FormatDecimal(v, st.decimals, st.thousands, !st.blankZero);
    return plainNumber(v);
}

QVariant Sheet::value(int col, int row) const
{
    if (!valid(col, row)) return {};
    const Cell& c = at(col, row);
    if (c.formula >= 0) {
        ensureFormulas();
        const FormulaSlot& s = formulas_[size_t(c.formula)];
        // A formula error gives an invalid QVariant rather than 0.
        return s.error == FormulaError::None ? QVariant(s.value) : QVariant();
    }
    if (c.kind == NumberKind) return c.num;
    if (c.kind == TextKind) return c.text;
    return {};
}

double Sheet::numericValue(const Cell& c, FormulaError* error) const
{
    if (c.formula >= 0) {
        const FormulaSlot& s = formulas_[size_t(c.formula)];
        // State 1 means the slot is still being visited, so reading it closes a cycle and yields 0
        // with a Cycle error.
        if (s.state == 1) {
            if (error) *error = FormulaError::Cycle;
            return 0;
        }
        if (error && s.error != FormulaError::None) *error = s.error;
        return s.value;
    }
    if (c.kind == NumberKind) return c.num;
    if (c.kind == TextKind) {
        double v = 0;
        // Text counts only when it reads wholly as a number; other text is 0.
        return strictNumber(c.text, &v) ? v : 0;
    }
    return 0;
}

double Sheet::number(int col, int row) const
{
    if (!valid(col, row)) return 0;
    const Cell& c = at(col, row);
    // The slot must be current before numericValue reads it.
    if (c.formula >= 0) ensureFormulas();
    if (c.kind == TextKind && c.formula < 0) {
        double v = 0;
        // Unlike numericValue, text that is not strictly numeric falls back to LenientNumber here.
        return strictNumber(c.text, &v) ? v : LenientNumber(c.text);
    }
    return numericValue(c, nullptr);
}

void Sheet::setCell(int col, int row, Kind kind, const QString& text, double num)
{
    if (!valid(col, row)) return;
    Cell& c = at(col, row);
    const bool hadFormula = c.formula >= 0;
    dropFormula(c);
    c.kind = kind;
    c.text = kind == TextKind ? text : QString();
    c.num = kind == NumberKind ? num : 0;
    cellsChanged(col, row, col, row);
    // Any existing formula may refer to this cell, and a formula dropped from it changes the pool,
    // so either case refreshes formula values.
    if (formulaCount_ > 0 || hadFormula) formulasChanged();
}

void Sheet::setText(int col, int row, const QString& text)
{
    if (row == 0) {
        setHeaderText(col, text, 1);
        return;
    }
    if (!valid(col, row)) return;
    const CellType type = styles_.at(at(col, row).style).type;
    if (text.isEmpty()) {
        // Emptying a check box stores the number 0, not Empty, so it stays definitely unchecked.
        setCell(col, row, type == CellType::CheckBox ? NumberKind : Empty, {}, 0);
        return;
    }
    if (type == CellType::Number || type == CellType::CheckBox) {
        double v = 0;
        if (strictNumber(text, &v)) {
            // Check boxes keep only 0 or 1: "5" stores 1.
            setCell(col, row, NumberKind, {}, type == CellType::CheckBox ? (v != 0 ? 1 : 0) : v);
            return;
        }
        if (type == CellType::CheckBox) {
            const QString t = text.trimmed().toLower();
            // Other check box text counts as ticked only for "true" in any case; "yes" stores 0.
            setCell(col, row, NumberKind, {}, t == QLatin1String("true") ? 1 : 0);
            return;
        }
    }
    setCell(col, row, TextKind, text, 0);
}

void Sheet::setNumber(int col, int row, double value)
{
    // Non-finite numbers are stored as 0.
    if (!std::isfinite(value)) value = 0;
    setCell(col, row, NumberKind, {}, value);
}

void Sheet::setValue(int col, int row, const QVariant& value)
{
    if (!value.isValid() || value.isNull()) {
        setCell(col, row, Empty, {}, 0);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        setNumber(col, row, value.toDouble());
        return;
    case QMetaType::Bool:
        setNumber(col, row, value.toBool() ? 1 : 0);
        return;
    default:
        // Strings, dates and other types go through setText and so follow the cell's type rules.
        setText(col, row, value.toString());
    }
}

// ---- formulas ------------------------------------------------------------

bool Sheet::setFormula(int col, int row, const QString& formula, QString* error)
{
    if (!valid(col, row)) {
        if (error) *error = QStringLiteral("cell outside the grid");
        return false;
    }
    // Parsing comes first, so a bad formula leaves the cell untouched; the parser is given the
    // owning cell.
    std::optional<Formula> f = Formula::parse(formula, col, row, error);
    if (!f) return false;
    Cell& c = at(col, row);
    dropFormula(c);
    // The cell's own value is cleared; its slot now supplies what it shows.
    c.kind = Empty;
    c.text.clear();
    c.num = 0;
    c.formula = addFormula(std::move(*f));
    cellsChanged(col, row, col, row);
    formulasChanged();
    return true;
}

bool Sheet::hasFormula(int col, int row) const
{
    return valid(col, row) && at(col, row).formula >= 0;
}

QString Sheet::formula(int col, int row) const
{
    return formulaA1(col, row, 0);
}

QString Sheet::formulaA1(int col, int row, int rowOffset) const
{
    if (!hasFormula(col, row)) return {};
    return formulas_[size_t(at(col, row).formula)].formula.toA1(rowOffset);
}

FormulaError Sheet::formulaError(int col, int row) const
{
    if (!hasFormula(col, row)) return FormulaError::None;
    ensureFormulas();
    // Errors are only known after evaluation.
    return formulas_[size_t(at(col, row).formula)].error;
}

int Sheet::addFormula(Formula f)
{
    int id;
    // A freed id is reused before formulas_ grows, so the pool only grows when the free list is
    // empty.
    if (!freeFormulas_.empty()) {
        id = freeFormulas_.back();
        freeFormulas_.pop_back();
    } else {
        id = int(formulas_.size());
        formulas_.emplace_back();
    }
    formulas_[size_t(id)].formula = std::move(f);
    formulas_[size_t(id)].used = true;
    ++formulaCount_;
    formulasDirty_ = true;
    return id;
}

void Sheet::dropFormula(Cell& c)
{
    if (c.formula < 0) return;
    FormulaSlot& s = formulas_[size_t(c.formula)];
    // The slot is emptied but kept, so other cells' ids into formulas_ stay valid.
    s.used = false;
    s.formula = Formula();
    freeFormulas_.push_back(c.formula);
    c.formula = -1;
    --formulaCount_;
    formulasDirty_ = true;
}

double Sheet::cellNumber(int col, int row, FormulaError* error) const
{
    if (!valid(col, row)) {
        // A reference outside the grid is a Ref error with the value 0.
        if (error) *error = FormulaError::Ref;
        return 0;
    }
    return numericValue(at(col, row), error);
}

void Sheet::ensureFormulas() const
{
    // Recomputation is all or nothing: every slot is reset to unvisited, then each used slot not
    // yet done is evaluated together with what it depends on.
    if (!formulasDirty_) return;
    for (const FormulaSlot& s : formulas_) {
        s.state = 0;
        s.cyclic = false;
    }
    for (size_t i = 0; i < formulas_.size(); ++i)
        if (formulas_[i].used && formulas_[i].state != 2) evaluateFrom(int(i));
    formulasDirty_ = false;
}

// Depth-first without recursion, so a chain of 50,000 formulas each
// referring to the one above cannot overflow the stack. A reference to a
// formula still being visited closes a cycle.
void Sheet::evaluateFrom(int start) const
{
    std::vector<int> stack{start};
    const Formula::CellReader reader = [this](int c, int r, FormulaError* e) { return cellNumber(c, r, e); };
    while (!stack.empty()) {
        const int id = stack.back();
        const FormulaSlot& s = formulas_[size_t(id)];
        if (s.state == 2) {
            stack.pop_back();
            continue;
        }
        // On the first visit the slot is marked in progress and its unvisited dependencies are
        // pushed; it stays on the stack and is evaluated on a later pass, after them.
        if (s.state == 0) {
            s.state = 1;
            bool pushed = false;
            s.formula.forEachReference([&](int c, int r) {
                if (!valid(c, r)) return true;
                const int dep = at(c, r).formula;
                if (dep < 0) return true;
                const FormulaSlot& d = formulas_[size_t(dep)];
                if (d.state == 0) {
                    stack.push_back(dep);
                    pushed = true;
                } else if (d.state == 1) {
                    // A dependency still in progress lies below on the stack: with A referring to
                    // B and B to A, starting at A pushes B, and B, seeing A in progress, is marked
                    // cyclic.
                    s.cyclic = true;
                }
                return true;
            });
            if (pushed) continue;
        }
        FormulaError err = FormulaError::None;
        // A broken reference skips evaluation; broken and cyclic errors then replace what evaluate
        // reported, and any error forces the value to 0.
        s.value = s.formula.hasBrokenReference() ? 0 : s.formula.evaluate(reader, &err);
        if (s.formula.hasBrokenReference()) err = FormulaError::Ref;
        if (s.cyclic) err = FormulaError::Cycle;
        s.error = err;
        if (err != FormulaError::None) s.value = 0;
        s.state = 2;
        stack.pop_back();
    }
}

void Sheet::formulasChanged()
{
    if (formulaCount_ == 0) return;
    formulasDirty_ = true;
    // With redraw off only pending_ is set; setRedraw later sends one full refresh.
    if (!redraw_) {
        pending_ = true;
        return;
    }
    // The signal covers the bounding box of every formula cell: formulas at column 2 row 3 and
    // column 5 row 10 refresh columns 2 to 5, rows 3 to 10.
    int c1 = cols_, r1 = rows_, c2 = 0, r2 = 0;
    for (const FormulaSlot& s : formulas_) {
        if (!s.used) continue;
        c1 = std::min(c1, s.formula.col());
        c2 = std::max(c2, s.formula.col());
        r1 = std::min(r1, s.formula.row());
        r2 = std::max(r2, s.formula.row());
    }
    if (c1 <= c2 && r1 <= r2 && valid(c1, r1) && valid(c2, r2))
        Q_EMIT dataChanged(index(r1 - 1, c1 - 1), index(r2 - 1, c2 - 1));
}

// ---- copying and sorting ---------------------------------------------------

void Sheet::copyRows(int fromRow, int count, int toRow)
{
    // A non-positive count, a row outside the grid or copying onto itself does nothing; the count
    // is cut to the rows from fromRow down.
    if (count <= 0 || fromRow < 1 || fromRow > rows_ || toRow < 1 || toRow > rows_ || fromRow == toRow) return;
    count = std::min(count, rows_ - fromRow + 1);
    const int dRow = toRow - fromRow;
    // Copy from a snapshot so overlapping blocks read the original rows.
    std::vector<Cell> source(cells_.begin() + std::ptrdiff_t(fromRow - 1) * cols_,
                             cells_.begin() + std::ptrdiff_t(fromRow - 1 + count) * cols_);
    // The source formulas are copied out too, because dropping a destination's formula in an
    // overlapping block would clear the slot a source cell points at.
    std::vector<std::optional<Formula>> sourceFormulas(source.size());
    for (size_t i = 0; i < source.size(); ++i)
        if (source[i].formula >= 0) sourceFormulas[i] = formulas_[size_t(source[i].formula)].formula;
    const std::vector<RowInfo> sourceInfo(rowInfo_.begin() + (fromRow - 1), rowInfo_.begin() + (fromRow - 1 + count));
    int last = toRow;
    for (int i = 0; i < count; ++i) {
        const int r = toRow + i;
        // Rows that would land past the end are dropped; last keeps the final row written, for the
        // change signal.
        if (r > rows_) break;
        last = r;
        for (int c = 1; c <= cols_; ++c) {
            const size_t si = size_t(i) * cols_ + size_t(c - 1);
            Cell& dst = at(c, r);
            dropFormula(dst);
            dst.text = source[si].text;
            dst.num = source[si].num;
            dst.kind = source[si].kind;
            dst.style = source[si].style;
            if (sourceFormulas[si]) {
                Formula f = *sourceFormulas[si];
                // Copying row 2 to row 5 moves the formula by 3 rows.
                f.moveBy(0, dRow);
                dst.formula = addFormula(std::move(f));
            }
        }
        RowInfo& info = rowInfo_[size_t(r - 1)];
        info.height = sourceInfo[size_t(i)].height;
        info.hidden = sourceInfo[size_t(i)].hidden;
    }
    QList<Span> copied;
    // Only spans lying wholly inside the source block and still fitting above the grid's end are
    // copied.
    for (const Span& s : spans_)
        if (s.row >= fromRow && s.row + s.rows <= fromRow + count && s.row + dRow + s.rows - 1 <= rows_)
            copied.append(Span{s.col, s.row + dRow, s.cols, s.rows});
    for (const Span& s : copied) addSpan(s.col, s.row, s.cols, s.rows);
    cellsChanged(1, toRow, cols_, last);
    formulasChanged();
    Q_EMIT rowHeightChanged(-1);
    Q_EMIT rowHiddenChanged(-1);
}

void Sheet::sortRows(int col, Qt::SortOrder order, int firstRow, int lastRow)
{
    if (col < 1 || col > cols_) return;
    // A negative lastRow means the last row with data; the range is then clamped to the grid, and
    // fewer than two rows need no sort.
    if (lastRow < 0) lastRow = dataRowCount();
    firstRow = std::max(firstRow, 1);
    lastRow = std::min(lastRow, rows_);
    const int n = lastRow - firstRow + 1;
    if (n < 2) return;
    // The keys read formula values, so they must be current.
    ensureFormulas();

    struct Key {
        quint8 rank;   // 0 number, 1 text, 2 empty
        double num;
        QString text;
    };
    std::vector<Key> keys(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const Cell& c = at(col, firstRow + i);
        Key& k = keys[size_t(i)];
        if (c.formula >= 0) {
            const FormulaSlot& s = formulas_[size_t(c.formula)];
            k = s.error == FormulaError::None ? Key{0, s.value, {}} : Key{1, 0, FormulaErrorText(s.error)};
        } else if (c.kind == NumberKind) {
            k = Key{0, c.num, {}};
        } else if (c.kind == TextKind) {
            double v = 0;
            // Text that reads as a number sorts among the numbers: "1,200" sorts as 1200.
            k = strictNumber(c.text, &v) ? Key{0, v, {}} : Key{1, 0, c.text};
        } else {
            k = Key{2, 0, {}};
        }
    }
    std::vector<int> perm(static_cast<size_t>(n));
    std::iota(perm.begin(), perm.end(), 0);
    const bool asc = order == Qt::AscendingOrder;
    // stable_sort keeps rows with equal keys in their original order.
    std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) {
        const Key& x = keys[size_t(a)];
        const Key& y = keys[size_t(b)];
        if (x.rank == 2 || y.rank == 2) return x.rank < y.rank;   // empty last either way
        // Between numbers and text the order flips with the direction: ascending puts numbers
        // first, descending puts text first.
        if (x.rank != y.rank) return asc ? x.rank < y.rank : x.rank > y.rank;
        if (x.rank == 0) return asc ? x.num < y.num : x.num > y.num;
        // Text compares without regard to case.
        const int cmp = x.text.compare(y.text, Qt::CaseInsensitive);
        return asc ? cmp < 0 : cmp > 0;
    });

    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<Cell> moved(static_cast<size_t>(n) * cols_);
    std::vector<RowInfo> movedInfo(static_cast<size_t>(n));
    std::vector<int> newRowOf(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int src = perm[size_t(i)];
        newRowOf[size_t(src)] = firstRow + i;
        for (int c = 0; c < cols_; ++c)
            moved[size_t(i) * cols_ + c] = std::move(cells_[size_t(firstRow - 1 + src) * cols_ + c]);
        movedInfo[size_t(i)] = rowInfo_[size_t(firstRow - 1 + src)];
        // Page breaks stay with the row position rather than travelling with the moved row, so the
        // range's page layout is kept.
        movedInfo[size_t(i)].pageBreak = rowInfo_[size_t(firstRow - 1 + i)].pageBreak;
    }
    std::move(moved.begin(), moved.end(), cells_.begin() + std::ptrdiff_t(firstRow - 1) * cols_);
    std::copy(movedInfo.begin(), movedInfo.end(), rowInfo_.begin() + (firstRow - 1));
    if (formulaCount_ > 0) {
        for (FormulaSlot& s : formulas_) {
            if (!s.used) continue;
            const int r = s.formula.row();
            // Formulas owned by moved rows are told their new row through newRowOf.
            if (r >= firstRow && r <= lastRow) s.formula.ownerRowMovedTo(newRowOf[size_t(r - firstRow)]);
        }
        formulasDirty_ = true;
    }
    const QModelIndexList persistent = persistentIndexList();
    QModelIndexList updated;
    updated.reserve(persistent.size());
    for (const QModelIndex& idx : persistent) {
        const int r = idx.row() + 1;
        // Persistent indexes inside the range follow their rows; those outside stay.
        updated << (r >= firstRow && r <= lastRow ? index(newRowOf[size_t(r - firstRow)] - 1, idx.column()) : idx);
    }
    changePersistentIndexList(persistent, updated);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    Q_EMIT rowHeightChanged(-1);
    Q_EMIT rowHiddenChanged(-1);
}

void Sheet::sort(int column, Qt::SortOrder order)
{
    // The model's 0-based column becomes the sheet's 1-based one, over the data rows.
    sortRows(column + 1, order);
}

// ---- filling -------------------------------------------------------------

void Sheet::fillFromRowSet(const RowSet& rs, int firstCol, int firstRow)
{
    // Redraw is paused so the fill ends in one full refresh; the earlier setting is restored
    // afterwards, not forced on.
    const bool wasRedraw = redraw_;
    setRedraw(false);
    const int n = rs.count();
    const int fields = rs.fieldCount();
    // Columns only grow to hold the fields, but the rows are set to exactly firstRow - 1 + n, so
    // rows below the data are deleted.
    if (cols_ < firstCol - 1 + fields) setMaxCols(firstCol - 1 + fields);
    setMaxRows(firstRow - 1 + n);
    const int lastCol = std::min(cols_, firstCol - 1 + fields);
    for (int r = 0; r < n; ++r) {
        // Cells are written directly rather than through setCell, so there is no signal per cell;
        // pending_ is set once afterwards.
        Cell* row = &cells_[size_t(firstRow - 1 + r) * size_t(cols_)];
        for (int c = firstCol; c <= lastCol; ++c) {
            Cell& cell = row[c - 1];
            if (cell.formula >= 0) dropFormula(cell);
            const QVariant& v = rs.at(r, c - firstCol);
            const int type = v.typeId();
            if (v.isNull()) {
                cell.kind = Empty;
                cell.text.clear();
            } else if (type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong
                       || type == QMetaType::UInt || type == QMetaType::ULongLong) {
                cell.kind = NumberKind;
                cell.num = v.toDouble();
                cell.text.clear();
            } else {
                cell.kind = TextKind;
                cell.text = v.toString();
            }
        }
    }
    pending_ = true;
    // The values may feed formulas, so any formula is recomputed on its next read.
    formulasDirty_ = formulaCount_ > 0;
    setRedraw(wasRedraw);
}

void Sheet::setRedraw(bool on)
{
    // A call that changes nothing returns without signals.
    if (on == redraw_) return;
    redraw_ = on;
    if (on && pending_) {
        pending_ = false;
        // Turning redraw back on with changes pending refreshes every cell and the header at once.
        if (rows_ > 0 && cols_ > 0) Q_EMIT dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
        if (cols_ > 0) Q_EMIT headerDataChanged(Qt::Horizontal, 0, cols_ - 1);
        Q_EMIT headerChanged();
    }
    Q_EMIT redrawChanged(on);
}

void Sheet::cellsChanged(int col, int row, int col2, int row2)
{
    if (!redraw_) {
        pending_ = true;
        return;
    }
    Q_EMIT dataChanged(index(row - 1, col - 1), index(row2 - 1, col2 - 1));
}

// ---- model ---------------------------------------------------------------

int Sheet::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int Sheet::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : cols_;
}

QVariant Sheet::data(const QModelIndex& index, int role) const
{
    const int col = index.column() + 1;
    const int row = index.row() + 1;
    if (!index.isValid() || !valid(col, row)) return {};
    const Cell& c = at(col, row);
    const CellStyle& st = styles_.at(c.style);
    switch (role) {
    case Qt::DisplayRole: return displayText(col, row);
    case Qt::EditRole:
        // A plain number in a Number cell goes to the editor as a number; everything else as
        // text().
        if (st.type == CellType::Number && c.kind == NumberKind && c.formula < 0) return c.num;
        return text(col, row);
    case Qt::CheckStateRole:
        if (st.type != CellType::CheckBox) return {};
        return c.kind == NumberKind && c.num != 0 ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole: return int(alignment(col, row));
    case Qt::FontRole:
        // Cells in the sheet's own font leave it to the view, which has it.
        if (st.fontSize <= 0 && !st.bold && !st.italic && !st.underline && st.fontFamily.isEmpty()) return {};
        return font(col, row);
    case Qt::BackgroundRole: return st.hasBack() ? QVariant(QColor(st.back)) : QVariant();
    case Qt::ForegroundRole:
        // negativeRed takes precedence over the style's own foreground for values below zero.
        if (st.negativeRed && number(col, row) < 0) return QColor(Qt::red);
        return st.hasFore() ? QVariant(QColor(st.fore)) : QVariant();
    case ValueRole: return value(col, row);
    case CellTypeRole: return int(st.type);
    case LockedRole: return st.locked;
    case FormulaRole: return formula(col, row);
    default: return {};
    }
}

bool Sheet::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int col = index.column() + 1;
    const int row = index.row() + 1;
    if (!index.isValid() || !valid(col, row)) return false;
    const CellStyle& st = styles_.at(at(col, row).style);
    // Locked and static text cells refuse every edit.
    if (st.locked || st.type == CellType::StaticText) return false;
    if (role == Qt::CheckStateRole) {
        if (st.type != CellType::CheckBox) return false;
        setNumber(col, row, value.toInt() == Qt::Checked ? 1 : 0);
        return true;
    }
    if (role != Qt::EditRole) return false;
    if (st.type == CellType::Number) {
        const QString t = value.toString().trimmed();
        if (t.isEmpty()) {
            setCell(col, row, Empty, {}, 0);
            return true;
        }
        double v = 0;
        // Number cells refuse text that is not strictly numeric or lies outside the style's
        // minimum to maximum, returning false so the edit is rejected.
        if (!strictNumber(t, &v) || v < st.minimum || v > st.maximum) return false;
        setNumber(col, row, v);
        return true;
    }
    // Other types take the value as a string, so setText applies the cell's type rules.
    setValue(col, row, value.typeId() == QMetaType::QString ? value : QVariant(value.toString()));
    return true;
}

Qt::ItemFlags Sheet::flags(const QModelIndex& index) const
{
    const int col = index.column() + 1;
    const int row = index.row() + 1;
    if (!index.isValid() || !valid(col, row)) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    const CellStyle& st = styles_.at(at(col, row).style);
    // Locked cells stay selectable but are neither editable nor checkable.
    if (st.locked) return f;
    if (st.type == CellType::CheckBox) return f | Qt::ItemIsUserCheckable;
    if (st.type != CellType::StaticText) f |= Qt::ItemIsEditable;
    return f;
}

QVariant Sheet::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        // Row headers number the rows from 1.
        if (role == Qt::DisplayRole) return section + 1;
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
        return {};
    }
    // The horizontal header shows the text of the last header row.
    if (role == Qt::DisplayRole) return headerText(section + 1, headerRowCount());
    if (role == Qt::FontRole) return headerFont_;
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    return {};
}
