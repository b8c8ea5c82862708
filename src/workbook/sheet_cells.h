#pragma once
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <vector>

// The spreadsheet program's own grid.
namespace sheet_grid {
inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxColumns = 16384;
} // namespace sheet_grid

// A growing UTF-16 buffer of cell texts; a text in it is an (offset,
// length) pair.
class CellTextBuffer {
public:
    struct Span {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };
    Span append(QStringView text);
    Span appendUtf8(const char* data, std::size_t size);
    Span appendLatin1(const char* data, std::size_t size);
    // Copies another buffer as one block; its spans move by the returned offset.
    std::uint32_t appendBuffer(const CellTextBuffer& other);
    QStringView view(Span s) const
    {
        return QStringView(chars_.data() + s.offset, static_cast<qsizetype>(s.length));
    }
    std::size_t size() const { return chars_.size(); }
    void reserve(std::size_t characters) { chars_.reserve(characters); }
    void clear() { chars_.clear(); }

private:
    std::vector<char16_t> chars_;
};

// The cells of one worksheet as the text a clerk sees, read by
// WorkbookReader. Rows and columns count from 1, as the sheet numbers them
// (row 1 is the header row of an order sheet, column A is 1); a cell is
// named column first, as everywhere in the program (Sheet's own order).
//
// All texts live in one UTF-16 buffer and every cell is an (offset, length)
// pair into it, so a sheet costs 8 bytes per cell plus its characters and no
// allocation per cell. A cell that refers to a shared string points at the
// one copy of that string. An empty cell and a cell holding "" are the same.
class SheetCells {
public:
    using Span = CellTextBuffer::Span;

    // The last row and the last column holding a non-empty cell; 0 for an
    // empty sheet. Row r may hold fewer columns than lastColumn().
    int lastRow() const { return lastRow_; }
    int lastColumn() const { return lastColumn_; }
    bool isEmpty() const { return lastRow_ == 0; }

    // The text of a cell; empty outside the sheet. The view is valid while
    // this object lives and is not changed.
    QStringView cell(int column, int row) const;
    QString text(int column, int row) const { return cell(column, row).toString(); }
    // Columns 1 to lastColumn() of one row.
    QStringList rowTexts(int row) const;

    // Building, used by the readers (and by tests that need a sheet).
    void clear();
    void setText(int column, int row, QStringView text);

    // Low-level building: a text is appended to the buffer once and placed
    // in any number of cells; `finish()` must follow the last change.
    CellTextBuffer& buffer() { return text_; }
    void place(int column, int row, Span span);
    void blank(int column, int row);
    // Empties every cell of the range but its top-left one; returns how many
    // stored cells it looked at (bounded by the cells stored, not the range).
    std::size_t blankRange(int top, int left, int bottom, int right);
    // Cells stored so far, empty ones inside a row included.
    std::size_t slotCount() const { return slots_; }
    void finish();

    // A text placed past these bounds is not stored (so a far reference
    // costs nothing); the first such cell is remembered for pastBounds().
    // clear() keeps the bounds. The default is the spreadsheet program's grid.
    void setBounds(int maxRow, int maxColumn)
    {
        maxRow_ = maxRow;
        maxColumn_ = maxColumn;
    }
    // A non-empty cell placed past the bounds since clear(): its column and
    // row, or false.
    bool pastBounds(int* column = nullptr, int* row = nullptr) const
    {
        if (column) *column = pastColumn_;
        if (row) *row = pastRow_;
        return pastRow_ > 0;
    }

private:
    CellTextBuffer text_;
    std::vector<std::vector<Span>> rows_;
    std::size_t slots_ = 0;
    int lastRow_ = 0;
    int lastColumn_ = 0;
    int maxRow_ = sheet_grid::kMaxRows;
    int maxColumn_ = sheet_grid::kMaxColumns;
    int pastRow_ = 0;
    int pastColumn_ = 0;
};
