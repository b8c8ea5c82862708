/*
 * Writes one worksheet through libxlsxwriter in a single pass: column options first, then the
 * optional blank row and the header rows, then grid rows 1 to dataRowCount() cell by cell,
 * followed by merges, notes, panes, print settings and page breaks before closing. Grid row r
 * lands on zero-based worksheet row top + r - 1, where top counts the blank row and the header
 * rows, and formulas are rebased by the same offset. Formats lives for one write and turns each
 * distinct CellStyle address into one lxw_format. The first error from any call is kept while
 * writing goes on, and on any failure the file at the path is removed.
 */
#include "grid/workbook_writer.h"

#include "core/paths.h"
#include "db/options.h"
#include "grid/sheet.h"

#include <QFile>
#include <QHash>
#include <xlsxwriter.h>

namespace {
constexpr int kMaxStringLength = 32767;   // the format's limit for one cell
constexpr int kMaxPageBreaks = 1023;

// Longer text is cut before UTF-8 conversion, so the limit counts QString units, not bytes.
QByteArray cellString(const QString& text)
{
    return (text.size() > kMaxStringLength ? text.left(kMaxStringLength) : text).toUtf8();
}

QByteArray numberFormat(const CellStyle& s)
{
    // With negativeRed, a second section shows negatives in red with a minus sign, giving
    // P;[Red]-P for a pattern P.
    const QString pattern = GetDecFormat(s.decimals, s.thousands, true);
    if (s.negativeRed) return (pattern + QStringLiteral(";[Red]-") + pattern).toUtf8();
    return pattern.toUtf8();
}

class Formats {
public:
    explicit Formats(lxw_workbook* wb) : wb_(wb) {}

    // The format is created on first use, so a workbook without header rows adds none.
    lxw_format* header()
    {
        if (!header_) {
            header_ = workbook_add_format(wb_);
            format_set_bold(header_);
            format_set_align(header_, LXW_ALIGN_CENTER);
            format_set_align(header_, LXW_ALIGN_VERTICAL_CENTER);
            format_set_text_wrap(header_);
        }
        return header_;
    }

    // Formats are keyed by the style's address, so the referenced styles must outlive this object,
    // and equal styles at different addresses get separate formats. Asking again for the previous
    // style skips the hash lookup.
    lxw_format* of(const CellStyle& s)
    {
        if (&s == last_) return lastFormat_;
        auto it = cache_.constFind(&s);
        if (it == cache_.constEnd()) it = cache_.insert(&s, make(s));
        last_ = &s;
        lastFormat_ = it.value();
        return lastFormat_;
    }

private:
    lxw_format* make(const CellStyle& s)
    {
        lxw_format* f = workbook_add_format(wb_);
        if (s.type == CellType::Number) format_set_num_format(f, numberFormat(s).constData());
        if (s.bold) format_set_bold(f);
        if (s.italic) format_set_italic(f);
        if (s.underline) format_set_underline(f, LXW_UNDERLINE_SINGLE);
        if (s.fontSize > 0) format_set_font_size(f, s.fontSize);
        if (!s.fontFamily.isEmpty()) format_set_font_name(f, s.fontFamily.toUtf8().constData());
        if (s.hasBack()) format_set_bg_color(f, lxw_color_t(s.back & 0xFFFFFF));
        if (s.hasFore()) format_set_font_color(f, lxw_color_t(s.fore & 0xFFFFFF));
        const Qt::Alignment a = Qt::Alignment::fromInt(s.alignment);
        // Horizontal alignment is written only when the style sets it, except that check boxes are
        // centred when it does not. Vertical alignment is always written, defaulting to centre as
        // Sheet::alignment does.
        if (a & Qt::AlignLeft) format_set_align(f, LXW_ALIGN_LEFT);
        else if (a & Qt::AlignHCenter) format_set_align(f, LXW_ALIGN_CENTER);
        else if (a & Qt::AlignRight) format_set_align(f, LXW_ALIGN_RIGHT);
        else if (s.type == CellType::CheckBox) format_set_align(f, LXW_ALIGN_CENTER);
        if (a & Qt::AlignTop) format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
        else if (a & Qt::AlignBottom) format_set_align(f, LXW_ALIGN_VERTICAL_BOTTOM);
        else format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        // Each border bit becomes a thin line on that side.
        if (s.borders & BorderLeft) format_set_left(f, LXW_BORDER_THIN);
        if (s.borders & BorderTop) format_set_top(f, LXW_BORDER_THIN);
        if (s.borders & BorderRight) format_set_right(f, LXW_BORDER_THIN);
        if (s.borders & BorderBottom) format_set_bottom(f, LXW_BORDER_THIN);
        return f;
    }

    lxw_workbook* wb_;
    lxw_format* header_ = nullptr;
    QHash<const CellStyle*, lxw_format*> cache_;
    const CellStyle* last_ = nullptr;
    lxw_format* lastFormat_ = nullptr;
};

// Whether an empty cell still has something to show in the workbook.
bool visibleWhenEmpty(const CellStyle& s)
{
    // Empty cells without a background or border are not written at all, which keeps the worksheet
    // sparse.
    return s.hasBack() || s.borders != BorderNone;
}
} // namespace

bool WorkbookWriter::write(const Sheet& sheet, const QString& sheetName, const Layout& layout)
{
    // Stats and error text are reset on each call, so they describe only the last write.
    stats_ = Stats{};
    error_.clear();
    const QByteArray file = LibraryFileName(path_);
    lxw_workbook* wb = workbook_new(file.constData());
    // On this failure, any file at path_ is removed as well, just as after a failed close.
    if (!wb) {
        error_ = QStringLiteral("통합 문서를 만들 수 없습니다: %1").arg(path_);
        QFile::remove(path_);
        return false;
    }
    QByteArray name = (sheetName.isEmpty() ? QStringLiteral("Sheet1") : sheetName).toUtf8();
    // A name the library rejects falls back to Sheet1.
    if (workbook_validate_sheet_name(wb, name.constData()) != LXW_NO_ERROR) name = "Sheet1";
    lxw_worksheet* ws = workbook_add_worksheet(wb, name.constData());
    Formats formats(wb);
    lxw_error failure = LXW_NO_ERROR;
    // check keeps only the first error, so later calls still run and the earliest cause is
    // reported.
    auto check = [&](lxw_error e) {
        if (e != LXW_NO_ERROR && failure == LXW_NO_ERROR) failure = e;
    };

    const int cols = sheet.maxCols();
    // With the blank row and two header rows, top is 3, so grid row 1 goes to worksheet row 3, the
    // fourth row. Without header rows, grid row 1 follows the blank row directly.
    const int headerRows = layout.headerRows ? sheet.headerRowCount() : 0;
    const int lead = layout.leadingBlankRow ? 1 : 0;
    const int top = lead + headerRows;   // worksheet row (0-based) of grid row 1
    const int lastRow = sheet.dataRowCount();

    // The default row height is written only when it differs from the library's own.
    if (std::abs(sheet.defaultRowHeight() - LXW_DEF_ROW_HEIGHT) > 0.01)
        worksheet_set_default_row(ws, sheet.defaultRowHeight(), LXW_FALSE);

    for (int c = 1; c <= cols; ++c) {
        lxw_row_col_options opt{};
        opt.hidden = sheet.isColumnHidden(c) ? 1 : 0;
        stats_.hiddenCols += opt.hidden;
        check(worksheet_set_column_opt(ws, lxw_col_t(c - 1), lxw_col_t(c - 1), sheet.columnWidth(c), nullptr, &opt));
    }

    // The leading row holds one space in its first cell.
    if (lead) check(worksheet_write_string(ws, 0, 0, " ", nullptr));
    for (int k = 1; k <= headerRows; ++k) {
        const lxw_row_t xr = lxw_row_t(lead + k - 1);
        check(worksheet_set_row(ws, xr, sheet.headerRowHeight(), nullptr));
        for (int c = 1; c <= cols; ++c)
            check(worksheet_write_string(ws, xr, lxw_col_t(c - 1), cellString(sheet.headerText(c, k)).constData(),
                                         formats.header()));
    }
    // Header spans are clipped to the header rows and columns written, and a span clipped down to
    // one cell is skipped.
    for (const Sheet::Span& s : sheet.headerSpans()) {
        if (s.row > headerRows || s.col > cols) continue;
        const int lastC = std::min(cols, s.col + s.cols - 1);
        const int lastR = std::min(headerRows, s.row + s.rows - 1);
        if (lastC == s.col && lastR == s.row) continue;
        worksheet_merge_range(ws, lxw_row_t(lead + s.row - 1), lxw_col_t(s.col - 1), lxw_row_t(lead + lastR - 1),
                              lxw_col_t(lastC - 1), cellString(sheet.headerText(s.col, s.row)).constData(),
                              formats.header());
    }

    // writeCell returns the library's error for check(). A formula cell counts in both cells and
    // formulas, and it carries its computed number unless the sheet reports a formula error, in
    // which case it is written without one.
    auto writeCell = [&](int c, int r, lxw_row_t xr) {
        const lxw_col_t xc = lxw_col_t(c - 1);
        const CellStyle& st = sheet.style(c, r);
        lxw_format* fmt = formats.of(st);
        if (sheet.hasFormula(c, r)) {
            const QByteArray f = sheet.formulaA1(c, r, top).toUtf8();
            ++stats_.formulas;
            ++stats_.cells;
            if (sheet.formulaError(c, r) == FormulaError::None)
                return worksheet_write_formula_num(ws, xr, xc, f.constData(), fmt, sheet.number(c, r));
            return worksheet_write_formula(ws, xr, xc, f.constData(), fmt);
        }
        const QVariant v = sheet.value(c, r);
        if (!v.isValid()) {
            // An empty check-box cell is written as the number 0; other empty cells are written
            // blank only when visibleWhenEmpty allows.
            if (st.type == CellType::CheckBox) return worksheet_write_number(ws, xr, xc, 0, fmt);
            return visibleWhenEmpty(st) ? worksheet_write_blank(ws, xr, xc, fmt) : LXW_NO_ERROR;
        }
        ++stats_.cells;
        // Only doubles become numbers, and every other value is written as its text. Text that
        // converts to empty still counts as a cell but is written like an empty one.
        if (v.typeId() == QMetaType::Double) return worksheet_write_number(ws, xr, xc, v.toDouble(), fmt);
        const QString t = v.toString();
        if (t.isEmpty()) return visibleWhenEmpty(st) ? worksheet_write_blank(ws, xr, xc, fmt) : LXW_NO_ERROR;
        return worksheet_write_string(ws, xr, xc, cellString(t).constData(), fmt);
    };

    std::vector<lxw_row_t> breaks;
    for (int r = 1; r <= lastRow; ++r) {
        const lxw_row_t xr = lxw_row_t(top + r - 1);
        const bool hidden = sheet.isRowHidden(r);
        const double height = sheet.rowHeight(r);
        // Row options are written only for hidden rows or rows whose height differs from the
        // default.
        if (hidden || height != sheet.defaultRowHeight()) {
            lxw_row_col_options opt{};
            opt.hidden = hidden ? 1 : 0;
            check(worksheet_set_row_opt(ws, xr, height, nullptr, &opt));
        }
        stats_.hiddenRows += hidden ? 1 : 0;
        // A break before worksheet row 0 is dropped, and no more than kMaxPageBreaks are kept.
        if (sheet.pageBreakBefore(r) && xr > 0 && int(breaks.size()) < kMaxPageBreaks) breaks.push_back(xr);
        for (int c = 1; c <= cols; ++c) check(writeCell(c, r, xr));
    }

    // Merges come after the cells are written; spans starting below the last data row are skipped
    // and the rest are clipped.
    for (const Sheet::Span& s : sheet.spans()) {
        if (s.row > lastRow) continue;
        const int lastR = std::min(lastRow, s.row + s.rows - 1);
        const int lastC = std::min(cols, s.col + s.cols - 1);
        if (lastR == s.row && lastC == s.col) continue;
        const lxw_row_t xr = lxw_row_t(top + s.row - 1);
        // A merge writes its text into the first cell; any other value is
        // written again over it.
        const QVariant v = sheet.value(s.col, s.row);
        // Formulas and numbers get an empty merge and are then written again by writeCell, so they
        // keep their type and format.
        const bool text = !sheet.hasFormula(s.col, s.row) && v.typeId() != QMetaType::Double;
        worksheet_merge_range(ws, xr, lxw_col_t(s.col - 1), lxw_row_t(top + lastR - 1), lxw_col_t(lastC - 1),
                              text ? cellString(v.toString()).constData() : "", formats.of(sheet.style(s.col, s.row)));
        if (!text) check(writeCell(s.col, s.row, xr));
    }

    for (const Note& n : layout.notes) {
        // Notes outside the written grid rows and columns are skipped.
        if (n.col < 1 || n.col > cols || n.row < 1 || n.row > lastRow) continue;
        check(worksheet_write_comment(ws, lxw_row_t(top + n.row - 1), lxw_col_t(n.col - 1),
                                      cellString(n.text).constData()));
    }
    // Frozen and repeated counts are worksheet rows from the top, so they include the blank row
    // and header rows.
    if (layout.frozenRows > 0 || layout.frozenCols > 0)
        worksheet_freeze_panes(ws, lxw_row_t(layout.frozenRows), lxw_col_t(layout.frozenCols));
    if (layout.repeatedRows > 0) check(worksheet_repeat_rows(ws, 0, lxw_row_t(layout.repeatedRows - 1)));
    if (layout.landscape) worksheet_set_landscape(ws);
    if (layout.fitToPageWidth) worksheet_fit_to_pages(ws, 1, 0);
    if (layout.printGridlines) worksheet_gridlines(ws, LXW_SHOW_ALL_GRIDLINES);
    if (!layout.footer.isEmpty()) check(worksheet_set_footer(ws, layout.footer.toUtf8().constData()));

    stats_.pageBreaks = int(breaks.size());
    if (!breaks.empty()) {
        // The library reads the break list up to a 0 entry, which is why row 0 was kept out of it.
        breaks.push_back(0);
        check(worksheet_set_h_pagebreaks(ws, breaks.data()));
    }
    // rows counts worksheet rows, including the blank row and header rows.
    stats_.rows = top + lastRow;
    stats_.cols = cols;

    // The workbook is closed even after an error so the library releases it. A close error is
    // reported only when nothing failed before it.
    const lxw_error closed = workbook_close(wb);
    if (failure == LXW_NO_ERROR) failure = closed;
    if (failure != LXW_NO_ERROR) {
        error_ = QString::fromUtf8(lxw_strerror(failure));
        QFile::remove(path_);
        return false;
    }
    return true;
}
