/*
 * Shows a Sheet in a QTableView and keeps the view's sections, hidden rows and columns, spans and
 * header in step with the sheet's signals. SheetView turns the view's 0-based model indexes into
 * the sheet's (column, row) from 1 in every signal it emits. SheetHeaderView paints the column
 * header as the sheet's header rows, with spans and the sort mark, and numbers the rows.
 * SheetDelegate edits cells through CellEditor, draws and toggles check-box cells, and raises
 * cellEdited on the view. The syncing_ flag keeps a width set from the sheet from being written
 * back to it through the header's sectionResized echo.
 */
#include "ui/grid/sheet_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDoubleValidator>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

// ---- SheetHeaderView -----------------------------------------------------

SheetHeaderView::SheetHeaderView(Qt::Orientation orientation, SheetView* view)
    : QHeaderView(orientation, view), view_(view)
{
    // Column clicks drive sortByHeader. Highlighting is off because every header cell is drawn by
    // paintCell in the same header colours.
    setSectionsClickable(true);
    setHighlightSections(false);
    // Row heights can be dragged by the clerk down to 4 pixels.
    if (orientation == Qt::Vertical) {
        setSectionResizeMode(QHeaderView::Interactive);
        setMinimumSectionSize(4);
        setDefaultAlignment(Qt::AlignCenter);
    } else {
        // Zero lets a column width from the sheet come out as 0 pixels without the header clamping
        // it up.
        setMinimumSectionSize(0);
    }
}

// Horizontal: the height is the header row count times the header row height in pixels, at least 8
// each, so 2 rows of 20 pixels give 40. Vertical: the width fits the wider of the largest row
// number (measured as "99" when maxRows is below 99) and the corner text, plus 12 pixels.
QSize SheetHeaderView::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    const Sheet* sheet = view_->sheet();
    if (!sheet) return s;
    if (orientation() == Qt::Horizontal) {
        s.setHeight(sheet->headerRowCount() * std::max(8, RowHeightToPixels(sheet->headerRowHeight())));
    } else {
        const QFontMetrics fm(sheet->headerFont());
        const QString widest = QString::number(std::max(99, sheet->maxRows()));
        s.setWidth(std::max(fm.horizontalAdvance(widest), fm.horizontalAdvance(view_->cornerText())) + 12);
    }
    return s;
}

// Fills the cell, draws its right and bottom lines a shade darker than the header colour, and
// centres the wrapped text 2 pixels in from each side. When sorted, a triangle 8 pixels wide,
// centred 8 pixels left of the right edge, points up for ascending and down for descending. The
// text then gives up 12 more pixels so it does not run over the mark.
void SheetHeaderView::paintCell(QPainter& p, const QRect& rect, const QString& text, bool sorted) const
{
    p.fillRect(rect, view_->headerBackColor());
    p.setPen(view_->headerBackColor().darker(135));
    p.drawLine(rect.topRight(), rect.bottomRight());
    p.drawLine(rect.bottomLeft(), rect.bottomRight());
    p.setPen(view_->headerTextColor());
    QRect textRect = rect.adjusted(2, 0, -2, 0);
    if (sorted) {
        const int a = 4;
        const QPoint c(rect.right() - 8, rect.center().y());
        QPolygon tri;
        if (view_->sortOrder() == Qt::AscendingOrder) tri << QPoint(c.x() - a, c.y() + a / 2) << QPoint(c.x() + a, c.y() + a / 2) << QPoint(c.x(), c.y() - a / 2);
        else tri << QPoint(c.x() - a, c.y() - a / 2) << QPoint(c.x() + a, c.y() - a / 2) << QPoint(c.x(), c.y() + a / 2);
        p.setBrush(view_->headerTextColor());
        p.drawPolygon(tri);
        p.setBrush(Qt::NoBrush);
        textRect.setRight(textRect.right() - 12);
    }
    p.drawText(textRect, Qt::AlignCenter | Qt::TextWordWrap, text);
}

// The row header, and a column header with no sheet or no sections, fall back to Qt's painting,
// which reaches paintSection. Otherwise the viewport is split into the sheet's header rows of
// equal height. Each visible column gets one cell per header row, merged with its neighbours where
// the sheet defines a span.
void SheetHeaderView::paintEvent(QPaintEvent* event)
{
    const Sheet* sheet = view_->sheet();
    if (orientation() == Qt::Vertical || !sheet || count() == 0) {
        QHeaderView::paintEvent(event);
        return;
    }
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), view_->headerBackColor());
    p.setFont(sheet->headerFont());
    const int rows = sheet->headerRowCount();
    // Integer division: a 45-pixel viewport with 2 header rows gives rows of 22 pixels, and the
    // spare pixel shows the background fill.
    const int rowH = std::max(1, viewport()->height() / rows);
    // visualIndexAt gives -1 past the last section. A missing first means nothing is on screen; a
    // missing last means the sections end before the right edge.
    int first = visualIndexAt(0);
    int last = visualIndexAt(viewport()->width() - 1);
    if (first < 0) return;
    if (last < 0) last = count() - 1;
    for (int vi = first; vi <= last; ++vi) {
        const int logical = logicalIndex(vi);
        if (isSectionHidden(logical)) continue;
        // The sheet's columns count from 1, the header's logical indexes from 0.
        const int col = logical + 1;
        const int x = sectionViewportPosition(logical);
        const int w = sectionSize(logical);
        for (int k = 1; k <= rows; ++k) {
            QRect rect(x, (k - 1) * rowH, w, rowH);
            QString text = sheet->headerText(col, k);
            int spanLastCol = col;
            if (auto span = sheet->headerSpanAt(col, k)) {
                // A span is painted once: from its anchor, or from the first
                // column on screen when the anchor has scrolled out.
                if (k != span->row || (col != span->col && vi != first)) continue;
                // The rect runs from the anchor's left edge to the right edge of the span's last
                // column, even when these lie off screen. For example, a span at column 3 over 2
                // columns covers sections 2 and 3. Its height is cut at the last header row.
                const int anchor = span->col - 1;
                spanLastCol = span->col + span->cols - 1;
                const int right = sectionViewportPosition(spanLastCol - 1) + sectionSize(spanLastCol - 1);
                rect.setLeft(sectionViewportPosition(anchor));
                rect.setRight(right - 1);
                rect.setHeight(std::min(span->rows, rows - k + 1) * rowH);
                text = sheet->headerText(span->col, span->row);
            }
            // The sort mark goes only in the bottom header row, on the column or span that holds
            // the sort column; sortColumn 0 means unsorted.
            const bool sorted = view_->isSortable() && k == rows && view_->sortColumn() >= col
                                && view_->sortColumn() <= spanLastCol && view_->sortColumn() > 0;
            paintCell(p, rect, text, sorted);
        }
    }
}

// Paints for QHeaderView::paintEvent, that is, the row header and the fallback column header. Each
// section shows its 1-based number and no sort mark.
void SheetHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    const Sheet* sheet = view_->sheet();
    painter->save();
    if (sheet) painter->setFont(sheet->headerFont());
    paintCell(*painter, rect, QString::number(logicalIndex + 1), false);
    painter->restore();
}

// ---- SheetDelegate -------------------------------------------------------

namespace {
// The grid's cell editor. The grid stays in edit mode while the clerk moves
// between cells, and typing replaces the cell's text wherever the clerk
// starts typing: a single click into the open editor leaves the whole text
// selected rather than placing the caret (which would make "200" typed into
// a 0 cell "2000"), and Left and Right move to the next cell as Up and Down
// do. A double click or F2 edits inside the text, where the arrows move the
// caret. A key the cell refuses (a letter in a number cell) beeps.
class CellEditor : public QLineEdit {
public:
    explicit CellEditor(QWidget* parent) : QLineEdit(parent)
    {
        // inputRejected fires when the validator refuses a typed key.
        connect(this, &QLineEdit::inputRejected, this, [] { QApplication::beep(); });
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        QLineEdit::mouseReleaseEvent(e);
        // Runs after Qt has placed the caret. Selecting all again keeps typing a replacement,
        // while a drag that made its own selection is kept. Once the clerk edits inside the text,
        // clicks place the caret.
        if (e->button() == Qt::LeftButton && !editingInside_ && !hasSelectedText()) selectAll();
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        // Nothing clears the flag, so it holds for the rest of this editor's life. The base's
        // double-click word selection is dropped, and the caret goes where the pointer is.
        editingInside_ = true;
        QLineEdit::mouseDoubleClickEvent(e);
        deselect();
        setCursorPosition(cursorPositionAt(e->position().toPoint()));
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        // Only plain Left and Right pass to the grid. With Shift or Ctrl held, they still act
        // inside the text.
        if (!editingInside_ && e->modifiers() == Qt::NoModifier
            && (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right)) {
            e->ignore();   // to the grid, which moves the active cell
            return;
        }
        if (e->key() == Qt::Key_F2) editingInside_ = true;
        QLineEdit::keyPressEvent(e);
    }
    // Committed input-method text does not go through inputRejected. If a commit leaves the text
    // unchanged while a validator is set, it counts as refused and beeps.
    void inputMethodEvent(QInputMethodEvent* e) override
    {
        const QString before = text();
        QLineEdit::inputMethodEvent(e);
        if (!e->commitString().isEmpty() && text() == before && validator()) QApplication::beep();
    }

private:
    bool editingInside_ = false;
};
} // namespace

SheetDelegate::SheetDelegate(SheetView* view) : QStyledItemDelegate(view), view_(view) {}

// Builds a frameless CellEditor with the cell's font and horizontal alignment. Number cells get a
// QDoubleValidator bounded by the style's minimum, maximum and decimals, in the C locale without
// group separators. So "1,000" and "1e3" are refused and the decimal mark is '.'.
QWidget* SheetDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const Sheet* sheet = view_->sheet();
    const int col = index.column() + 1, row = index.row() + 1;
    auto* edit = new CellEditor(parent);
    edit->setFrame(false);
    edit->setFont(sheet->font(col, row));
    const CellStyle& st = sheet->style(col, row);
    if (st.type == CellType::Number) {
        auto* v = new QDoubleValidator(st.minimum, st.maximum, st.decimals, edit);
        v->setNotation(QDoubleValidator::StandardNotation);
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::RejectGroupSeparator);
        v->setLocale(c);
        edit->setValidator(v);
    }
    edit->setAlignment(sheet->alignment(col, row) & Qt::AlignHorizontal_Mask);
    Q_UNUSED(option);
    return edit;
}

// Loads the sheet's text, not its display text.
void SheetDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) edit->setText(view_->sheet()->text(index.column() + 1, index.row() + 1));
}

// Writes only when the text changed. cellEdited is raised only when the sheet's text really
// differs after setData, so a refused value, or one the sheet stores unchanged, raises nothing.
// previous is read before the write so the signal carries the old text.
void SheetDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit) return;
    const Sheet* sheet = view_->sheet();
    const int col = index.column() + 1, row = index.row() + 1;
    const QString previous = sheet->text(col, row);
    if (edit->text() == previous) return;
    if (!model->setData(index, edit->text(), Qt::EditRole)) return;
    if (sheet->text(col, row) != previous) Q_EMIT view_->cellEdited(col, row, previous);
}

// For check-box cells, the item background and selection are drawn with the text and Qt's own
// indicator removed. A check box of the style's indicator size is then centred in the cell, its
// state taken from sheet->isChecked. For example, a 13-pixel indicator in a cell centred at (50,
// 10) is drawn at (44, 4).
void SheetDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const Sheet* sheet = view_->sheet();
    const int col = index.column() + 1, row = index.row() + 1;
    if (sheet->cellType(col, row) != CellType::CheckBox) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    opt.text.clear();
    const QWidget* w = option.widget;
    QStyle* style = w ? w->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
    QStyleOptionButton box;
    const int size = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w);
    box.rect = QRect(option.rect.center().x() - size / 2, option.rect.center().y() - size / 2, size, size);
    box.state = QStyle::State_Enabled | (sheet->isChecked(col, row) ? QStyle::State_On : QStyle::State_Off);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, w);
}

// Check-box cells toggle on a left release inside the cell or on Space, and only when the model
// flags them user-checkable. A double click is consumed here. cellEdited carries the text from
// before the toggle.
bool SheetDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                const QModelIndex& index)
{
    Sheet* sheet = view_->sheet();
    const int col = index.column() + 1, row = index.row() + 1;
    if (sheet->cellType(col, row) != CellType::CheckBox)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    if (!(model->flags(index) & Qt::ItemIsUserCheckable)) return false;
    bool toggle = false;
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        toggle = me->button() == Qt::LeftButton && option.rect.contains(me->position().toPoint());
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        return true;
    } else if (event->type() == QEvent::KeyPress) {
        toggle = static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space;
    }
    if (!toggle) return false;
    const QString previous = sheet->text(col, row);
    // The new state is the opposite of what the sheet reports now, so repeated toggles alternate.
    model->setData(index, sheet->isChecked(col, row) ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    Q_EMIT view_->cellEdited(col, row, previous);
    return true;
}

// ---- SheetView -----------------------------------------------------------

SheetView::SheetView(QWidget* parent) : QTableView(parent)
{
    // A fallback sheet owned by the view, used whenever setSheet gets null.
    ownSheet_ = new Sheet(this);
    hheader_ = new SheetHeaderView(Qt::Horizontal, this);
    vheader_ = new SheetHeaderView(Qt::Vertical, this);
    setHorizontalHeader(hheader_);
    setVerticalHeader(vheader_);
    setItemDelegate(new SheetDelegate(this));
    setWordWrap(false);
    // The grid stays read-only, and Tab leaves it, until setEditable turns both on.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    connect(hheader_, &QHeaderView::sectionClicked, this, [this](int logical) {
        if (sortable_) sortByHeader(logical + 1);
    });
    connect(hheader_, &QHeaderView::sectionResized, this, &SheetView::onSectionResized);
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& i) { Q_EMIT cellClicked(i.column() + 1, i.row() + 1); });
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& i) { Q_EMIT cellDoubleClicked(i.column() + 1, i.row() + 1); });
    // Finds QTableView's corner button among the direct button children; corner_ keeps the last
    // one found. The filter lets eventFilter paint it.
    for (QAbstractButton* b : findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        corner_ = b;
        b->installEventFilter(this);
    }
    // Puts the default selection colours into the palette before any sheet is shown.
    setSelectionColors(selectionBack_, selectionText_);
    setSheet(ownSheet_);
}

SheetView::~SheetView() = default;

// Null restores the view's own sheet. Old connections are dropped first, so a previous sheet's
// signals no longer reach the view. setModel makes a new selection model, and the old one is
// deleted later only if it was replaced. applyAll then brings every section in step with the new
// sheet.
void SheetView::setSheet(Sheet* sheet)
{
    if (!sheet) sheet = ownSheet_;
    for (const auto& c : sheetConnections_) disconnect(c);
    sheetConnections_.clear();
    QItemSelectionModel* old = selectionModel();
    sheet_ = sheet;
    setModel(sheet);
    if (old && old != selectionModel()) old->deleteLater();
    connectSheet();
    applyAll();
}

void SheetView::connectSheet()
{
    auto& c = sheetConnections_;
    c << connect(sheet_, &Sheet::rowHeightChanged, this, &SheetView::applyRowHeights);
    c << connect(sheet_, &Sheet::columnWidthChanged, this, &SheetView::applyColumnWidths);
    c << connect(sheet_, &Sheet::rowHiddenChanged, this, &SheetView::applyRowHidden);
    c << connect(sheet_, &Sheet::columnHiddenChanged, this, &SheetView::applyColumnHidden);
    c << connect(sheet_, &Sheet::spansChanged, this, &SheetView::applySpans);
    c << connect(sheet_, &Sheet::headerChanged, this, &SheetView::applyHeader);
    c << connect(sheet_, &Sheet::modelReset, this, &SheetView::applyAll);
    c << connect(sheet_, &Sheet::defaultFontChanged, this, [this] { setFont(sheet_->defaultFont()); });
    c << connect(sheet_, &Sheet::rowsInserted, this, &SheetView::onRowsInserted);
    c << connect(sheet_, &Sheet::columnsInserted, this, &SheetView::onColumnsInserted);
    // redrawChanged(false) freezes painting during bulk changes; turning it back on repaints once.
    c << connect(sheet_, &Sheet::redrawChanged, this, [this](bool on) {
        setUpdatesEnabled(on);
        if (on) viewport()->update();
    });
}

// The font comes first so later sizes use it. Widths come before hidden state: applyColumnWidths
// skips hidden sections, and applyColumnHidden sizes any column it shows again.
void SheetView::applyAll()
{
    setFont(sheet_->defaultFont());
    applyHeader();
    applyColumnWidths(-1);
    applyColumnHidden(-1);
    applyRowHeights(-1);
    applyRowHidden(-1);
    applySpans();
}

// A row above 0 resizes that one row. Otherwise the default section size is reset and every
// visible row that differs is resized. syncing_ is saved and restored so this can run inside
// another apply.
void SheetView::applyRowHeights(int row)
{
    const bool was = syncing_;
    syncing_ = true;
    QHeaderView* h = verticalHeader();
    if (row > 0) {
        h->resizeSection(row - 1, RowHeightToPixels(sheet_->rowHeight(row)));
    } else {
        const int def = RowHeightToPixels(sheet_->defaultRowHeight());
        if (h->defaultSectionSize() != def) h->setDefaultSectionSize(def);
        for (int r = 1; r <= sheet_->maxRows(); ++r) {
            const int px = RowHeightToPixels(sheet_->rowHeight(r));
            if (h->sectionSize(r - 1) != px && !h->isSectionHidden(r - 1)) h->resizeSection(r - 1, px);
        }
    }
    syncing_ = was;
}

// Returns at once while syncing_ is set. So the sheet's echo of a width written by
// onSectionResized does not resize the section again. Hidden columns keep their size until
// applyColumnHidden shows them.
void SheetView::applyColumnWidths(int col)
{
    if (syncing_) return;
    syncing_ = true;
    const int first = col > 0 ? col : 1;
    const int last = col > 0 ? col : sheet_->maxCols();
    // Capped at maxCols even for one column, so a column past the sheet's end is ignored.
    for (int c = first; c <= last && c <= sheet_->maxCols(); ++c)
        if (!hheader_->isSectionHidden(c - 1)) hheader_->resizeSection(c - 1, ColumnWidthToPixels(sheet_->columnWidth(c)));
    syncing_ = false;
}

// Only rows whose hidden state differs get a setRowHidden call.
void SheetView::applyRowHidden(int row)
{
    const int first = row > 0 ? row : 1;
    const int last = row > 0 ? row : sheet_->maxRows();
    for (int r = first; r <= last && r <= sheet_->maxRows(); ++r)
        if (isRowHidden(r - 1) != sheet_->isRowHidden(r)) setRowHidden(r - 1, sheet_->isRowHidden(r));
}

// Hides or shows the columns that differ. A column shown again gets its sheet width, since
// applyColumnWidths skips hidden sections. syncing_ keeps onSectionResized from writing that width
// back.
void SheetView::applyColumnHidden(int col)
{
    const bool was = syncing_;
    syncing_ = true;
    const int first = col > 0 ? col : 1;
    const int last = col > 0 ? col : sheet_->maxCols();
    for (int c = first; c <= last && c <= sheet_->maxCols(); ++c) {
        const bool hidden = sheet_->isColumnHidden(c);
        if (isColumnHidden(c - 1) == hidden) continue;
        setColumnHidden(c - 1, hidden);
        if (!hidden) hheader_->resizeSection(c - 1, ColumnWidthToPixels(sheet_->columnWidth(c)));
    }
    syncing_ = was;
}

// Spans are rebuilt from scratch: the sheet's 1-based (col, row) anchors map to setSpan's 0-based
// (row, column).
void SheetView::applySpans()
{
    clearSpans();
    for (const Sheet::Span& s : sheet_->spans()) setSpan(s.row - 1, s.col - 1, s.rows, s.cols);
}

// Header sizes depend on the sheet's header rows, fonts and the corner text. Both headers
// recompute their size hints and the view re-lays out its margins before repainting.
void SheetView::applyHeader()
{
    hheader_->updateGeometry();
    vheader_->updateGeometry();
    updateGeometries();
    hheader_->viewport()->update();
    vheader_->viewport()->update();
}

// New rows start at the default section size. Only rows whose sheet height differs are resized,
// and rows the sheet hides are hidden. Qt's first and last are 0-based; the loop runs from 1.
void SheetView::onRowsInserted(const QModelIndex&, int first, int last)
{
    const int def = RowHeightToPixels(sheet_->defaultRowHeight());
    for (int r = first + 1; r <= last + 1; ++r) {
        const int px = RowHeightToPixels(sheet_->rowHeight(r));
        if (px != def) applyRowHeights(r);
        if (sheet_->isRowHidden(r)) setRowHidden(r - 1, true);
    }
    vheader_->updateGeometry();
}

// Qt's 0-based range is turned into the sheet's columns from 1; each new column takes its sheet
// width.
void SheetView::onColumnsInserted(const QModelIndex&, int first, int last)
{
    for (int c = first + 1; c <= last + 1; ++c) applyColumnWidths(c);
}

// A section resize writes the width back to the sheet and raises columnWidthChanged. It is ignored
// while syncing_ is set (a resize made by an apply function), for hidden sections, and for
// sections past the sheet's columns. syncing_ is set during the write so the sheet's echo skips
// applyColumnWidths.
void SheetView::onSectionResized(int logical, int, int newSize)
{
    if (syncing_ || hheader_->isSectionHidden(logical) || logical >= sheet_->maxCols()) return;
    syncing_ = true;
    sheet_->setColumnWidth(logical + 1, PixelsToColumnWidth(newSize));
    syncing_ = false;
    Q_EMIT columnWidthChanged(logical + 1);
}

// 0 means no active cell.
int SheetView::activeCol() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() + 1 : 0;
}

int SheetView::activeRow() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}

void SheetView::setActiveCell(int col, int row)
{
    // An out-of-range col or row gives an invalid index, and nothing changes.
    const QModelIndex i = sheet_->index(row - 1, col - 1);
    if (!i.isValid()) return;
    setCurrentIndex(i);
}

void SheetView::showCellAtTop(int col, int row)
{
    setActiveCell(col, row);
    const QModelIndex i = sheet_->index(row - 1, col - 1);
    if (i.isValid()) scrollTo(i, QAbstractItemView::PositionAtTop);
}

void SheetView::setHeaderColors(const QColor& back, const QColor& text)
{
    headerBack_ = back;
    headerText_ = text;
    hheader_->viewport()->update();
    vheader_->viewport()->update();
    if (corner_) corner_->update();
}

// The Active and Inactive groups get the same colours, so the selection keeps them when the grid
// loses focus.
void SheetView::setSelectionColors(const QColor& back, const QColor& text)
{
    selectionBack_ = back;
    selectionText_ = text;
    QPalette pal = palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(g, QPalette::Highlight, back);
        pal.setColor(g, QPalette::HighlightedText, text);
    }
    setPalette(pal);
}

// Text is set to black so it stays readable on the given backgrounds.
void SheetView::setOddEvenColors(bool on, const QColor& odd, const QColor& even)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Base, odd);
    pal.setColor(QPalette::AlternateBase, even);
    pal.setColor(QPalette::Text, Qt::black);
    setPalette(pal);
    setAlternatingRowColors(on);
}

void SheetView::setRowHeadersVisible(bool visible)
{
    vheader_->setVisible(visible);
}

bool SheetView::rowHeadersVisible() const
{
    // isHidden reflects the header's own setting even while the grid's window is not shown.
    return !vheader_->isHidden();
}

void SheetView::setColumnHeadersVisible(bool visible)
{
    hheader_->setVisible(visible);
}

// The corner text widens the row header through sizeHint, so geometries are recomputed.
void SheetView::setCornerText(const QString& text)
{
    cornerText_ = text;
    if (corner_) corner_->update();
    vheader_->updateGeometry();
    updateGeometries();
}

void SheetView::setRowMode(bool on)
{
    setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    // The active cell's selection follows at once, so that the whole row
    // shows marked while a question about it is asked.
    const QModelIndex current = currentIndex();
    if (current.isValid() && selectionModel())
        selectionModel()->select(current, QItemSelectionModel::ClearAndSelect
                                              | (on ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate));
    viewport()->update();
}

void SheetView::setEditable(bool on)
{
    // CurrentChanged opens the editor on each cell the clerk moves to, and AnyKeyPressed starts
    // editing on typing.
    setEditTriggers(on ? QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked
                             | QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed
                       : QAbstractItemView::NoEditTriggers);
    // Tab moves between the cells of a grid the clerk types into (Ctrl+Tab
    // leaves it); a grid that only shows rows is one stop of the window.
    setTabKeyNavigation(on);
}

namespace {
// Ctrl+Tab leaves a grid that takes Tab itself, as Qt's convention has it.
// The main frame's MDI area watches Ctrl+Tab application-wide to switch
// windows; an application filter installed after it sees the key first, so
// this one is put first again whenever a grid takes the focus.
class LeaveGridKey : public QObject {
public:
    using QObject::QObject;
    // One filter for the application, made on first use. Removing and reinstalling it moves it to
    // the front, since Qt runs the last-installed application filter first.
    static void putFirst()
    {
        static auto* filter = new LeaveGridKey(qApp);
        qApp->removeEventFilter(filter);
        qApp->installEventFilter(filter);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Non-widget targets and keys other than Ctrl+Tab or Ctrl+Backtab pass on.
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!(key->modifiers() & Qt::ControlModifier) || (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab))
            return false;
        // Walks up from the widget that got the key to its window, so a key typed in a grid's cell
        // editor still leaves the grid. Tab without Shift goes forward; otherwise focus goes back.
        // Keys outside any grid go on to the other filters.
        for (auto* w = static_cast<QWidget*>(watched); w && !w->isWindow(); w = w->parentWidget()) {
            if (auto* grid = qobject_cast<SheetView*>(w)) {
                grid->leaveGrid(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
                return true;
            }
        }
        return false;
    }
};
} // namespace

// QWidget's version is called rather than QTableView's, which with tab key navigation on moves the
// current cell instead of the focus.
void SheetView::leaveGrid(bool forward)
{
    QWidget::focusNextPrevChild(forward);
}

void SheetView::focusInEvent(QFocusEvent* event)
{
    // Only a grid that takes Tab needs Ctrl+Tab to leave it.
    if (tabKeyNavigation()) LeaveGridKey::putFirst();
    QTableView::focusInEvent(event);
}

void SheetView::setBlockSelection(bool on)
{
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

// A second call on a column already sorted ascending sorts it descending. Any other call,
// including a third on the same column, sorts ascending, so clicks on column 2, 2, 2 give
// ascending, descending, ascending. Out-of-range columns change nothing.
void SheetView::sortByHeader(int col)
{
    if (col < 1 || col > sheet_->maxCols()) return;
    sortOrder_ = col == sortCol_ && sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    sortCol_ = col;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    sheet_->sortRows(col, sortOrder_);
    QApplication::restoreOverrideCursor();
    hheader_->viewport()->update();
    Q_EMIT sorted(col, sortOrder_);
}

// With text tips on, a tip shows only when the cell's display text is wider than the cell less 6
// pixels. Passing the cell's rect hides the tip when the pointer leaves the cell. In every other
// case the tip is hidden and the event consumed, so the base never shows the model's own tips.
bool SheetView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && textTips_) {
        auto* he = static_cast<QHelpEvent*>(event);
        const QModelIndex i = indexAt(he->pos());
        if (i.isValid()) {
            const QString text = sheet_->displayText(i.column() + 1, i.row() + 1);
            const QRect r = visualRect(i);
            const QFontMetrics fm(sheet_->font(i.column() + 1, i.row() + 1));
            if (!text.isEmpty() && fm.horizontalAdvance(text) > r.width() - 6) {
                QToolTip::showText(he->globalPos(), text, viewport(), r);
                return true;
            }
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QTableView::viewportEvent(event);
}

void SheetView::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex i = indexAt(event->position().toPoint());
    // The right button never reaches the base class, so it neither moves the active cell nor
    // changes the selection. (0, 0) means outside any cell.
    if (event->button() == Qt::RightButton) {
        Q_EMIT cellRightClicked(i.isValid() ? i.column() + 1 : 0, i.isValid() ? i.row() + 1 : 0,
                                event->globalPosition().toPoint());
        event->accept();
        return;
    }
    // Cells count from 1, so the null point marks a press outside the cells.
    pressCell_ = i.isValid() ? QPoint(i.column() + 1, i.row() + 1) : QPoint();
    QTableView::mousePressEvent(event);
}

// In block selection mode, a left drag raises blockSelected with the rectangle as top-left and
// bottom-right. For example, a press at (5, 3) released at (2, 7) gives (2, 3, 5, 7). A click on
// one cell raises nothing.
void SheetView::mouseReleaseEvent(QMouseEvent* event)
{
    QTableView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || selectionMode() != QAbstractItemView::ExtendedSelection) return;
    const QModelIndex i = indexAt(event->position().toPoint());
    if (!i.isValid() || pressCell_.isNull()) return;
    const QPoint end(i.column() + 1, i.row() + 1);
    if (end == pressCell_) return;
    Q_EMIT blockSelected(std::min(pressCell_.x(), end.x()), std::min(pressCell_.y(), end.y()),
                         std::max(pressCell_.x(), end.x()), std::max(pressCell_.y(), end.y()));
}

// Runs after the base has moved the current index; coordinates are 1-based, with 0 for none.
void SheetView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    Q_EMIT activeCellChanged(current.isValid() ? current.column() + 1 : 0, current.isValid() ? current.row() + 1 : 0,
                             previous.isValid() ? previous.column() + 1 : 0, previous.isValid() ? previous.row() + 1 : 0);
}

// Paints the corner button in place of its own painting (returning true), using the header colours
// and the corner text in the header font.
bool SheetView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == corner_ && event->type() == QEvent::Paint) {
        QPainter p(corner_);
        const QRect r = corner_->rect();
        p.fillRect(r, headerBack_);
        p.setPen(headerBack_.darker(135));
        p.drawLine(r.topRight(), r.bottomRight());
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.setPen(headerText_);
        p.setFont(sheet_->headerFont());
        p.drawText(r, Qt::AlignCenter, cornerText_);
        return true;
    }
    return QTableView::eventFilter(watched, event);
}
