#pragma once
#include "grid/sheet.h"

#include <QColor>
#include <QHeaderView>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

class SheetView;

// Column headers of one or more rows with spans, and row headers, in the
// grid's header colours.
class SheetHeaderView : public QHeaderView {
    Q_OBJECT
public:
    SheetHeaderView(Qt::Orientation orientation, SheetView* view);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    void paintCell(QPainter& p, const QRect& rect, const QString& text, bool sorted) const;
    SheetView* view_;
};

// Edits number cells within their bounds and decimals, toggles check boxes
// with a click or Space, and reports every change the clerk makes.
class SheetDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit SheetDelegate(SheetView* view);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    SheetView* view_;
};

// The grid on screen: a QTableView over a Sheet, kept in step with the
// sheet's row heights, column widths, hidden rows and columns, spans and
// header rows. Cells are addressed as in Sheet: (column, row) from 1.
class SheetView : public QTableView {
    Q_OBJECT
public:
    explicit SheetView(QWidget* parent = nullptr);
    ~SheetView() override;

    // The view's own sheet unless another was set (not owned).
    Sheet* sheet() const { return sheet_; }
    void setSheet(Sheet* sheet);

    int activeCol() const;
    int activeRow() const;
    void setActiveCell(int col, int row);
    // Makes the cell active and scrolls so that its row is the top row.
    void showCellAtTop(int col, int row);

    // Looks, as the grid set-up routines choose them.
    void setHeaderColors(const QColor& back, const QColor& text);
    QColor headerBackColor() const { return headerBack_; }
    QColor headerTextColor() const { return headerText_; }
    void setSelectionColors(const QColor& back, const QColor& text);
    QColor selectionBackColor() const { return selectionBack_; }
    void setOddEvenColors(bool on, const QColor& odd = QColor(255, 255, 255), const QColor& even = QColor(245, 245, 245));
    void setRowHeadersVisible(bool visible);
    bool rowHeadersVisible() const;
    void setColumnHeadersVisible(bool visible);
    void setCornerText(const QString& text);
    QString cornerText() const { return cornerText_; }
    void setSortable(bool on) { sortable_ = on; }
    bool isSortable() const { return sortable_; }
    // Whole active row highlighted.
    void setRowMode(bool on);
    // Typing replaces the cell and the editor follows the active cell.
    void setEditable(bool on);
    // Moves the focus out of the grid to the next (or previous) control of
    // its window: Ctrl+Tab in a grid whose Tab moves between cells.
    void leaveGrid(bool forward);
    void setBlockSelection(bool on);
    // A tip with the cell's full text where it does not fit.
    void setTextTips(bool on) { textTips_ = on; }

    // Sorts by a column as a header click does (toggling on a second click).
    void sortByHeader(int col);
    Qt::SortOrder sortOrder() const { return sortOrder_; }
    int sortColumn() const { return sortCol_; }

Q_SIGNALS:
    void cellClicked(int col, int row);
    void cellDoubleClicked(int col, int row);
    void cellRightClicked(int col, int row, const QPoint& globalPos);
    // A change the clerk made, with the cell's text before it.
    void cellEdited(int col, int row, const QString& previousText);
    // A column widened or narrowed by the clerk.
    void columnWidthChanged(int col);
    void activeCellChanged(int col, int row, int previousCol, int previousRow);
    void sorted(int col, Qt::SortOrder order);
    void blockSelected(int col, int row, int col2, int row2);

protected:
    bool viewportEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectSheet();
    void applyAll();
    void applyRowHeights(int row);
    void applyColumnWidths(int col);
    void applyRowHidden(int row);
    void applyColumnHidden(int col);
    void applySpans();
    void applyHeader();
    void onSectionResized(int logical, int oldSize, int newSize);
    void onRowsInserted(const QModelIndex& parent, int first, int last);
    void onColumnsInserted(const QModelIndex& parent, int first, int last);

    Sheet* sheet_ = nullptr;
    Sheet* ownSheet_ = nullptr;
    SheetHeaderView* hheader_ = nullptr;
    SheetHeaderView* vheader_ = nullptr;
    QPointer<QWidget> corner_;
    QColor headerBack_{185, 220, 185};
    QColor headerText_{3, 55, 6};
    QColor selectionBack_{254, 254, 186};
    QColor selectionText_{0, 0, 0};
    QString cornerText_;
    bool sortable_ = false;
    bool textTips_ = true;
    bool syncing_ = false;
    int sortCol_ = 0;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    QPoint pressCell_;
    QList<QMetaObject::Connection> sheetConnections_;
};
