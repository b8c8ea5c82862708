/*
 * Keeps each cell's look as an id into a shared style table and changes it copy-on-write:
 * modifyStyle copies each distinct style once, applies the change and interns the result, so cells
 * that shared a style before still share one afterwards. Style readers fall back from a cell to
 * its column's style (for row -1) and then to the sheet default, and font() turns a style id into
 * a QFont memoised per id. Headers, spans, heights, widths, hidden flags and page breaks are plain
 * per-row or per-column records, and most setters report a change through a signal; some setters
 * accept -1 to mean every row or column.
 */
#include "grid/sheet.h"

#include <QHash>
#include <algorithm>
#include <cmath>

// The looks and the geometry of a Sheet: cell styles (shared through the
// style table), fonts, header rows, spans, row heights, column widths,
// hidden rows and columns and page breaks.

// ---- styles --------------------------------------------------------------

void Sheet::resolve(int& c1, int& r1, int& c2, int& r2) const
{
    // A -1 at either end of a pair widens it to the full extent. The ends are then ordered and
    // clipped: on a 10-column, 20-row sheet, columns 12 and 0 with rows 7 and 2 become columns
    // 1..10 and rows 2..7. Two ends both past the sheet can leave c1 > c2 (15 and 15 become 15 and
    // 10), which makes callers' loops run zero times.
    if (c1 == -1 || c2 == -1) {
        c1 = 1;
        c2 = cols_;
    }
    if (r1 == -1 || r2 == -1) {
        r1 = 1;
        r2 = rows_;
    }
    if (c1 > c2) std::swap(c1, c2);
    if (r1 > r2) std::swap(r1, r2);
    c1 = std::max(c1, 1);
    r1 = std::max(r1, 1);
    c2 = std::min(c2, cols_);
    r2 = std::min(r2, rows_);
}

const CellStyle& Sheet::style(int col, int row) const
{
    // Row -1 asks for a column's own style, held in colInfo_; any other position outside the grid
    // gets the sheet default.
    if (valid(col, row)) return styles_.at(at(col, row).style);
    if (row == -1 && col >= 1 && col <= cols_) return styles_.at(colInfo_[size_t(col - 1)].style);
    return styles_.at(defaultStyle_);
}

void Sheet::modifyStyle(int col, int row, int col2, int row2, const std::function<void(CellStyle&)>& change)
{
    // Both flags must be read before resolve() replaces the -1s with real bounds.
    const bool wholeColumns = row == -1 || row2 == -1;
    const bool everything = wholeColumns && (col == -1 || col2 == -1);
    resolve(col, row, col2, row2);
    // remap sends each old style id to its changed id, so change runs once per distinct style
    // rather than once per cell: 1000 cells on two styles call intern twice.
    QHash<quint32, quint32> remap;
    auto mapped = [&](quint32 id) {
        const auto it = remap.constFind(id);
        if (it != remap.constEnd()) return it.value();
        CellStyle s = styles_.at(id);
        change(s);
        const quint32 nid = styles_.intern(s);
        remap.insert(id, nid);
        return nid;
    };
    for (int r = row; r <= row2; ++r)
        for (int c = col; c <= col2; ++c) {
            Cell& cell = at(c, r);
            cell.style = mapped(cell.style);
        }
    // Column styles change only for whole-column calls, and the default style only when both the
    // rows and the columns were -1.
    if (wholeColumns)
        for (int c = col; c <= col2; ++c) colInfo_[size_t(c - 1)].style = mapped(colInfo_[size_t(c - 1)].style);
    if (everything) defaultStyle_ = mapped(defaultStyle_);
    // An area clipped to nothing, such as a column past the sheet, reports no change.
    if (col <= col2 && row <= row2) cellsChanged(col, row, col2, row2);
}

void Sheet::setCellType(int col, int row, CellType type)
{
    modifyStyle(col, row, col, row, [type](CellStyle& s) { s.type = type; });
}

void Sheet::setNumberCell(int col, int row, int decimals, bool vcenter, bool negativeRed, double minimum,
                          double maximum, bool thousands)
{
    modifyStyle(col, row, col, row, [&](CellStyle& s) {
        s.type = CellType::Number;
        // Decimals are clamped to 0..10 to fit the qint8, and the bounds are ordered, so 5 and 1
        // become 1..5. With vcenter, only the vertical bits are replaced, which keeps any
        // horizontal choice.
        s.decimals = qint8(std::clamp(decimals, 0, 10));
        s.thousands = thousands;
        s.negativeRed = negativeRed;
        s.minimum = std::min(minimum, maximum);
        s.maximum = std::max(minimum, maximum);
        if (vcenter) s.alignment = quint16((s.alignment & ~Qt::AlignVertical_Mask) | Qt::AlignVCenter);
    });
}

void Sheet::setLocked(int col, int row, bool locked)
{
    modifyStyle(col, row, col, row, [locked](CellStyle& s) { s.locked = locked; });
}

void Sheet::setBackColor(int col, int row, const QColor& color)
{
    setBlockBackColor(col, row, col, row, color);
}

void Sheet::setBlockBackColor(int col, int row, int col2, int row2, const QColor& color)
{
    // An invalid QColor stores 0 to clear the colour. backColor() and foreColor() return an
    // invalid QColor whenever hasBack() or hasFore() is false.
    const QRgb rgb = color.isValid() ? color.rgb() : 0;
    modifyStyle(col, row, col2, row2, [rgb](CellStyle& s) { s.back = rgb; });
}

QColor Sheet::backColor(int col, int row) const
{
    const CellStyle& s = style(col, row);
    return s.hasBack() ? QColor(s.back) : QColor();
}

void Sheet::setForeColor(int col, int row, const QColor& color)
{
    const QRgb rgb = color.isValid() ? color.rgb() : 0;
    modifyStyle(col, row, col, row, [rgb](CellStyle& s) { s.fore = rgb; });
}

QColor Sheet::foreColor(int col, int row) const
{
    const CellStyle& s = style(col, row);
    return s.hasFore() ? QColor(s.fore) : QColor();
}

void Sheet::setBold(int col, int row, bool bold)
{
    modifyStyle(col, row, col, row, [bold](CellStyle& s) { s.bold = bold; });
}

void Sheet::setFontSize(int col, int row, double points)
{
    if (col == -1 && row == -1 && points > 0) {
        // Every cell: the sheet's own size changes and cells drop theirs.
        font_.setPointSizeF(points);
        // Cached fonts are built from font_, so they go stale once its size changes.
        fontCache_.clear();
        modifyStyle(-1, -1, -1, -1, [](CellStyle& s) { s.fontSize = 0; });
        Q_EMIT defaultFontChanged();
        return;
    }
    // Zero or a negative size stores 0, which font() and fontSize() read as no size of the cell's
    // own, so the sheet's size applies.
    const float size = points > 0 ? float(points) : 0.f;
    modifyStyle(col, row, col, row, [size](CellStyle& s) { s.fontSize = size; });
}

void Sheet::setAlignment(int col, int row, Qt::Alignment alignment)
{
    modifyStyle(col, row, col, row, [alignment](CellStyle& s) { s.alignment = quint16(alignment.toInt()); });
}

Qt::Alignment Sheet::alignment(int col, int row) const
{
    const CellStyle& s = style(col, row);
    Qt::Alignment a = Qt::Alignment::fromInt(s.alignment);
    // Without a horizontal bit, the default follows the content: check boxes are centred, numbers
    // and cells with a formula index of 0 or more go right, and other cells go left. The vertical
    // default is centre.
    if (!(a & Qt::AlignHorizontal_Mask)) {
        if (s.type == CellType::CheckBox) a |= Qt::AlignHCenter;
        else if (s.type == CellType::Number) a |= Qt::AlignRight;
        else if (valid(col, row) && at(col, row).formula >= 0) a |= Qt::AlignRight;
        else a |= Qt::AlignLeft;
    }
    if (!(a & Qt::AlignVertical_Mask)) a |= Qt::AlignVCenter;
    return a;
}

void Sheet::setBorders(int col, int row, int col2, int row2, quint8 borders)
{
    modifyStyle(col, row, col2, row2, [borders](CellStyle& s) { s.borders = borders; });
}

void Sheet::setDefaultFont(const QFont& font)
{
    font_ = font;
    fontCache_.clear();
    // Every cell's font derives from font_, so the whole grid is reported changed. An empty sheet
    // skips that call but still emits the signal.
    if (rows_ > 0 && cols_ > 0) cellsChanged(1, 1, cols_, rows_);
    Q_EMIT defaultFontChanged();
}

QFont Sheet::font(int col, int row) const
{
    // Outside the grid the default style is used here, not the column style that style() returns
    // for row -1.
    const quint32 id = valid(col, row) ? at(col, row).style : defaultStyle_;
    // Interning can add ids after the cache was sized, so the cache grows to the table's size when
    // it sees a new id.
    if (fontCache_.size() <= id) fontCache_.resize(styles_.size());
    std::optional<QFont>& cached = fontCache_[id];
    // Each id's font is built once from font_, with family, a positive size, bold, italic and
    // underline laid over it. A style can switch these on but cannot turn off a bold or italic
    // that font_ already has.
    if (!cached) {
        const CellStyle& s = styles_.at(id);
        QFont f = font_;
        if (!s.fontFamily.isEmpty()) f.setFamily(s.fontFamily);
        if (s.fontSize > 0) f.setPointSizeF(s.fontSize);
        if (s.bold) f.setBold(true);
        if (s.italic) f.setItalic(true);
        if (s.underline) f.setUnderline(true);
        cached = f;
    }
    return *cached;
}

double Sheet::fontSize(int col, int row) const
{
    const CellStyle& s = style(col, row);
    return s.fontSize > 0 ? s.fontSize : font_.pointSizeF();
}

// ---- headers -------------------------------------------------------------

void Sheet::setHeaderRowCount(int count)
{
    // One to three header rows are allowed, so 5 becomes 3. Spans that start below the new count
    // are removed, walking backwards so removeAt shifts only entries already checked.
    count = std::clamp(count, 1, 3);
    if (count == headerRowCount()) return;
    header_.resize(size_t(count));
    for (qsizetype i = headerSpans_.size() - 1; i >= 0; --i)
        if (headerSpans_[i].row > count) headerSpans_.removeAt(i);
    Q_EMIT headerChanged();
}

QString Sheet::headerText(int col, int headerRow) const
{
    if (headerRow < 1 || headerRow > headerRowCount()) return {};
    // value() gives an empty string for a column past the stored list, since lists are padded only
    // when written.
    return header_[size_t(headerRow - 1)].value(col - 1);
}

void Sheet::setHeaderText(int col, const QString& text, int headerRow)
{
    if (headerRow < 1 || headerRow > headerRowCount() || col < 1 || col > cols_) return;
    QStringList& h = header_[size_t(headerRow - 1)];
    while (h.size() < cols_) h.append(QString());
    if (h[col - 1] == text) return;
    h[col - 1] = text;
    // With redraw_ off, the change is only marked in pending_ and no signal goes out.
    if (redraw_) {
        Q_EMIT headerDataChanged(Qt::Horizontal, col - 1, col - 1);
        Q_EMIT headerChanged();
    } else {
        pending_ = true;
    }
}

void Sheet::setHeaderTexts(const QStringList& texts, int headerRow)
{
    // Texts past the sheet's column count are ignored.
    for (int i = 0; i < texts.size() && i < cols_; ++i) setHeaderText(i + 1, texts[i], headerRow);
}

void Sheet::addHeaderSpan(int col, int headerRow, int cols, int rows)
{
    if (col < 1 || headerRow < 1 || cols < 1 || rows < 1) return;
    // Header spans are neither clipped nor checked for overlap here, and headerSpanAt returns the
    // earliest added span that contains the cell.
    headerSpans_.append(Span{col, headerRow, cols, rows});
    Q_EMIT headerChanged();
}

std::optional<Sheet::Span> Sheet::headerSpanAt(int col, int headerRow) const
{
    for (const Span& s : headerSpans_)
        if (s.contains(col, headerRow)) return s;
    return std::nullopt;
}

void Sheet::setHeaderFontSize(double points)
{
    if (points <= 0) return;
    headerFont_.setPointSizeF(points);
    Q_EMIT headerChanged();
}

void Sheet::setHeaderRowHeight(double points)
{
    if (points <= 0) return;
    headerRowHeight_ = points;
    Q_EMIT headerChanged();
}

// ---- spans ---------------------------------------------------------------

void Sheet::addSpan(int col, int row, int cols, int rows)
{
    // A start outside the grid is refused, and so is a 1x1 span, which would merge nothing.
    if (!valid(col, row) || cols < 1 || rows < 1 || (cols == 1 && rows == 1)) return;
    // The span is clipped to the grid: a 5-column span at column 8 of a 10-column sheet keeps 3
    // columns.
    cols = std::min(cols, cols_ - col + 1);
    rows = std::min(rows, rows_ - row + 1);
    const Span span{col, row, cols, rows};
    for (qsizetype i = spans_.size() - 1; i >= 0; --i) {
        const Span& s = spans_[i];
        // Any existing span that shares a cell with the new one is removed, so spans added here do
        // not overlap and spanAt finds at most one of them.
        const bool overlap = s.col < col + cols && col < s.col + s.cols && s.row < row + rows && row < s.row + s.rows;
        if (overlap) spans_.removeAt(i);
    }
    spans_.append(span);
    Q_EMIT spansChanged();
}

// Only a span whose top-left corner is this cell is removed; naming a cell inside a span does
// nothing.
void Sheet::removeSpan(int col, int row)
{
    for (qsizetype i = 0; i < spans_.size(); ++i)
        if (spans_[i].col == col && spans_[i].row == row) {
            spans_.removeAt(i);
            Q_EMIT spansChanged();
            return;
        }
}

std::optional<Sheet::Span> Sheet::spanAt(int col, int row) const
{
    for (const Span& s : spans_)
        if (s.contains(col, row)) return s;
    return std::nullopt;
}

// ---- geometry ------------------------------------------------------------

double Sheet::rowHeight(int row) const
{
    // A stored height of 0 or less means the row follows defaultRowHeight_.
    if (row < 1 || row > rows_) return defaultRowHeight_;
    const float h = rowInfo_[size_t(row - 1)].height;
    return h > 0 ? h : defaultRowHeight_;
}

void Sheet::setRowHeight(int row, double points)
{
    if (points <= 0 || !std::isfinite(points)) return;
    // Heights are capped at 409 points. Row -1 sets the default and clears every row's own height,
    // so all rows follow the new default.
    points = std::min(points, 409.0);
    if (row == -1) {
        defaultRowHeight_ = points;
        for (RowInfo& r : rowInfo_) r.height = 0;
        Q_EMIT rowHeightChanged(-1);
        return;
    }
    if (row < 1 || row > rows_) return;
    rowInfo_[size_t(row - 1)].height = float(points);
    Q_EMIT rowHeightChanged(row);
}

double Sheet::columnWidth(int col) const
{
    if (col < 1 || col > cols_) return defaultColWidth_;
    const double w = colInfo_[size_t(col - 1)].width;
    // Width -1 means unset, because 0 is a width a column can really have.
    return w >= 0 ? w : defaultColWidth_;
}

void Sheet::setColumnWidth(int col, double width)
{
    if (width < 0 || !std::isfinite(width)) return;
    // Widths are capped at 255, a width of 0 is accepted, and only negative or non-finite values
    // are refused.
    width = std::min(width, 255.0);
    if (col == -1) {
        defaultColWidth_ = width;
        for (ColInfo& c : colInfo_) c.width = -1;
        Q_EMIT columnWidthChanged(-1);
        return;
    }
    if (col < 1 || col > cols_) return;
    // An unchanged width emits no signal.
    if (colInfo_[size_t(col - 1)].width == width) return;
    colInfo_[size_t(col - 1)].width = width;
    Q_EMIT columnWidthChanged(col);
}

bool Sheet::isRowHidden(int row) const
{
    return row >= 1 && row <= rows_ && rowInfo_[size_t(row - 1)].hidden;
}

void Sheet::setRowHidden(int row, bool hidden)
{
    // -1 sets every row and emits once with -1, even when no row changed.
    if (row == -1) {
        for (RowInfo& r : rowInfo_) r.hidden = hidden;
        Q_EMIT rowHiddenChanged(-1);
        return;
    }
    if (row < 1 || row > rows_ || rowInfo_[size_t(row - 1)].hidden == hidden) return;
    rowInfo_[size_t(row - 1)].hidden = hidden;
    Q_EMIT rowHiddenChanged(row);
}

bool Sheet::isColumnHidden(int col) const
{
    return col >= 1 && col <= cols_ && colInfo_[size_t(col - 1)].hidden;
}

void Sheet::setColumnHidden(int col, bool hidden)
{
    // Column hiding takes single columns only; -1 falls outside 1..cols_ and does nothing.
    if (col < 1 || col > cols_ || colInfo_[size_t(col - 1)].hidden == hidden) return;
    colInfo_[size_t(col - 1)].hidden = hidden;
    Q_EMIT columnHiddenChanged(col);
}

int Sheet::hiddenRowCount() const
{
    return int(std::count_if(rowInfo_.begin(), rowInfo_.end(), [](const RowInfo& r) { return r.hidden; }));
}

bool Sheet::pageBreakBefore(int row) const
{
    return row >= 1 && row <= rows_ && rowInfo_[size_t(row - 1)].pageBreak;
}

void Sheet::setPageBreakBefore(int row, bool on)
{
    // No signal is emitted; pageBreaks() lists the marked rows in ascending order.
    if (row >= 1 && row <= rows_) rowInfo_[size_t(row - 1)].pageBreak = on;
}

QList<int> Sheet::pageBreaks() const
{
    QList<int> out;
    for (int r = 1; r <= rows_; ++r)
        if (rowInfo_[size_t(r - 1)].pageBreak) out << r;
    return out;
}
