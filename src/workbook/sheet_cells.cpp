/*
 * Stores a worksheet's cell texts as spans into one shared UTF-16 buffer, with one span vector per
 * row. Readers append a text to the buffer and place its span into one or more cells, then call
 * finish(), which trims trailing empty cells and rows and recomputes lastRow(), lastColumn() and
 * slotCount(). setText does both steps for a single cell. Cells outside the bounds are never
 * stored; only the first non-empty one is remembered, and the caller turns it into an error. The
 * UTF-8 and Latin-1 appenders convert bytes straight into the buffer.
 */
#include "workbook/sheet_cells.h"

#include <algorithm>

QStringView SheetCells::cell(int column, int row) const
{
    // Any position with no stored row or slot reads as empty rather than failing, so callers may
    // ask beyond lastRow() and lastColumn().
    if (row < 1 || column < 1 || row > static_cast<int>(rows_.size())) return {};
    const std::vector<Span>& r = rows_[row - 1];
    if (column > static_cast<int>(r.size())) return {};
    const Span s = r[column - 1];
    // A zero-length span gives a null view instead of a view into the buffer, so an empty cell and
    // a blanked one read the same.
    if (s.length == 0) return {};
    return text_.view(s);
}

QStringList SheetCells::rowTexts(int row) const
{
    QStringList out;
    out.reserve(lastColumn_);
    // A row narrower than lastColumn_ still yields lastColumn_ entries; the missing cells come out
    // as empty strings.
    for (int c = 1; c <= lastColumn_; ++c) out << cell(c, row).toString();
    return out;
}

void SheetCells::clear()
{
    text_.clear();
    rows_.clear();
    slots_ = 0;
    lastRow_ = 0;
    lastColumn_ = 0;
    pastRow_ = 0;
    // The bounds are not reset here, so a reader's setBounds survives a clear().
    pastColumn_ = 0;
}

void SheetCells::setText(int column, int row, QStringView text)
{
    if (row < 1 || column < 1) return;
    // An empty text blanks the cell and runs finish() right away, so lastRow() and lastColumn()
    // shrink when the last non-empty cell is emptied.
    if (text.isEmpty()) {
        blank(column, row);
        finish();
        return;
    }
    // The text is appended before the bounds check, so a cell past the bounds still takes up
    // characters in the buffer even though place() drops its span.
    place(column, row, text_.append(text));
    // A cell past the bounds is not stored, so it must not raise lastRow_ or lastColumn_.
    if (row > maxRow_ || column > maxColumn_) return;
    lastRow_ = std::max(lastRow_, row);
    lastColumn_ = std::max(lastColumn_, column);
}

CellTextBuffer::Span CellTextBuffer::append(QStringView text)
{
    const Span s{static_cast<std::uint32_t>(chars_.size()), static_cast<std::uint32_t>(text.size())};
    chars_.insert(chars_.end(), text.utf16(), text.utf16() + text.size());
    return s;
}

CellTextBuffer::Span CellTextBuffer::appendLatin1(const char* data, std::size_t size)
{
    const Span s{static_cast<std::uint32_t>(chars_.size()), static_cast<std::uint32_t>(size)};
    // Each byte widens to a char16_t of the same value, which is how Latin-1 maps to UTF-16.
    chars_.insert(chars_.end(), reinterpret_cast<const unsigned char*>(data),
                  reinterpret_cast<const unsigned char*>(data) + size);
    return s;
}

// The input comes from an XML parser, which hands out
// well-formed UTF-8; a malformed sequence still never reads past the end and
// becomes U+FFFD.
CellTextBuffer::Span CellTextBuffer::appendUtf8(const char* data, std::size_t size)
{
    const std::size_t start = chars_.size();
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    const auto* end = p + size;
    while (p < end) {
        const unsigned char b = *p;
        if (b < 0x80) {
            chars_.push_back(b);
            ++p;
            continue;
        }
        int extra = 0;
        char32_t cp = 0;
        // The lead byte gives the number of continuation bytes and the high bits of the code
        // point; for example, with 0xC3 0xA9, cp is 0x03 and then (0x03 << 6) | 0x29 = 0xE9.
        if ((b & 0xE0) == 0xC0) { extra = 1; cp = b & 0x1F; }
        else if ((b & 0xF0) == 0xE0) { extra = 2; cp = b & 0x0F; }
        else if ((b & 0xF8) == 0xF0) { extra = 3; cp = b & 0x07; }
        else { chars_.push_back(0xFFFD); ++p; continue; }
        // A lead byte with too few bytes after it, such as a three-byte lead with one byte left
        // (end - p is 2, extra is 2), ends the text with one U+FFFD.
        if (end - p <= extra) { chars_.push_back(0xFFFD); break; }
        bool ok = true;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        // Only the lead byte is skipped, so the byte that broke the sequence is read again as the
        // start of a new character.
        if (!ok) { chars_.push_back(0xFFFD); ++p; continue; }
        p += extra + 1;
        // Code points above the BMP become a surrogate pair: 0x1F600 minus 0x10000 is 0xF600,
        // giving 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            chars_.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            chars_.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            chars_.push_back(static_cast<char16_t>(cp));
        }
    }
    return Span{static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(chars_.size() - start)};
}

std::uint32_t CellTextBuffer::appendBuffer(const CellTextBuffer& other)
{
    const auto base = static_cast<std::uint32_t>(chars_.size());
    chars_.insert(chars_.end(), other.chars_.begin(), other.chars_.end());
    // The caller must add this base to every span taken from `other` before placing it here.
    return base;
}

void SheetCells::place(int column, int row, Span span)
{
    if (row > maxRow_ || column > maxColumn_) {
        // Only the first non-empty cell past the bounds is kept; empty ones and later ones are
        // ignored.
        if (span.length > 0 && pastRow_ == 0) {
            pastRow_ = row;
            pastColumn_ = column;
        }
        return;
    }
    // Missing rows are added as empty vectors, so placing row 10 first creates rows 1 to 9 with no
    // cells.
    if (static_cast<std::size_t>(row) > rows_.size()) rows_.resize(row);
    std::vector<Span>& r = rows_[row - 1];
    if (static_cast<std::size_t>(column) > r.size()) {
        // Rows of one sheet tend to be alike: the row above tells how wide this one grows.
        if (r.empty() && row >= 2) r.reserve(std::max<std::size_t>(column, rows_[row - 2].size()));
        // slots_ counts every new slot, including the empty ones before `column`; finish()
        // recounts it after trimming.
        slots_ += column - r.size();
        r.resize(column);
    }
    r[column - 1] = span;
}

void SheetCells::blank(int column, int row)
{
    if (row < 1 || column < 1 || static_cast<std::size_t>(row) > rows_.size()) return;
    std::vector<Span>& r = rows_[row - 1];
    if (static_cast<std::size_t>(column) <= r.size()) r[column - 1] = Span{};
}

std::size_t SheetCells::blankRange(int top, int left, int bottom, int right)
{
    std::size_t visited = 0;
    // Rows and cells that were never stored are skipped, so a range reaching row 1,048,576 costs
    // only as much as the stored rows.
    const int lastStored = std::min(bottom, static_cast<int>(rows_.size()));
    for (int r = std::max(top, 1); r <= lastStored; ++r) {
        std::vector<Span>& cells = rows_[r - 1];
        const int end = std::min(right, static_cast<int>(cells.size()));
        for (int c = std::max(left, 1); c <= end; ++c) {
            // The top-left cell keeps its text; any other cell in the range is emptied.
            if (r != top || c != left) cells[c - 1] = Span{};
            ++visited;
        }
        // Each stored row also counts once, so two stored rows of two cells each give 2 + 2 + 2 =
        // 6.
        ++visited;
    }
    return visited;
}

void SheetCells::finish()
{
    lastRow_ = 0;
    lastColumn_ = 0;
    slots_ = 0;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        std::vector<Span>& r = rows_[i];
        while (!r.empty() && r.back().length == 0) r.pop_back();
        slots_ += r.size();
        if (r.empty()) continue;
        lastRow_ = static_cast<int>(i) + 1;
        lastColumn_ = std::max(lastColumn_, static_cast<int>(r.size()));
    }
    // Rows after the last non-empty one are removed; an all-empty sheet leaves no rows and
    // lastRow_ stays 0.
    rows_.resize(lastRow_);
}
