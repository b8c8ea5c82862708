/*
 * Lays a Sheet out onto A4 pages and paints it onto a paged paint device, with PDF output as one
 * use of it. GridPrinter::print applies the settings to the device, then layout picks the visible
 * columns, chooses a shrink scale when fit-to-width is set, and splits the printable rows into
 * pages by available height and explicit page breaks. paintPages then paints each page from the
 * page size, column list, widths, scale and page rows that layout stored in members, so layout
 * must run before painting. Lengths are worked out in points and turned into device units with the
 * device's logical DPI.
 */
#include "grid/grid_printer.h"

#include "core/prompter.h"
#include "grid/sheet.h"

#include <QDate>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <map>

namespace {
// Heights in points of the title band lines and the page-number footer; titleHeight and layout
// subtract them from the page height, unscaled.
constexpr double kTitleLine = 24;      // points
constexpr double kSubtitleLine = 15;
constexpr double kInfoLine = 12;
constexpr double kTitleGap = 6;
constexpr double kFooter = 16;
// Width in grid points of the row-number column, shrunk by scale_ along with the cells.
constexpr double kRowHeaderWidth = 28;
constexpr double kPadding = 2;
const QColor kHeaderBack(235, 235, 235);
const QColor kGridLine(150, 150, 150);

// An empty cell is worth printing only when it has a background or any border; layout uses this to
// carry printing past the last data row.
bool printableWhenEmpty(const CellStyle& s)
{
    return s.hasBack() || s.borders != BorderNone;
}
} // namespace

// Orientation 2 keeps landscape and any other value becomes 1, which setupDevice treats as
// portrait; negative margins become 0. Margins are in inches, as setupDevice passes them.
GridPrintSettings GridPrintSettings::fromValues(const QString& windowName, const QString& title,
                                                const QString& officeName, const QString& subtitle, int orientation,
                                                double top, double bottom, double left, double right, bool preview)
{
    GridPrintSettings s;
    s.windowName = windowName;
    s.title = title;
    s.officeName = officeName;
    s.subtitle = subtitle;
    s.orientation = orientation == 2 ? 2 : 1;
    s.topMargin = std::max(0.0, top);
    s.bottomMargin = std::max(0.0, bottom);
    s.leftMargin = std::max(0.0, left);
    s.rightMargin = std::max(0.0, right);
    s.preview = preview;
    return s;
}

GridPrinter::GridPrinter(const Sheet& sheet, GridPrintSettings settings)
    : sheet_(sheet), settings_(std::move(settings))
{
}

void GridPrinter::setupDevice(QPagedPaintDevice& device) const
{
    device.setPageSize(QPageSize(QPageSize::A4));
    device.setPageOrientation(settings_.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    device.setPageMargins(QMarginsF(settings_.leftMargin, settings_.topMargin, settings_.rightMargin,
                                    settings_.bottomMargin),
                          QPageLayout::Inch);
}

// The band exists only when a title, subtitle or office name is set, and then it always holds the
// info line and gap. Example: a title alone gives 12 + 6 + 24 = 42 points.
double GridPrinter::titleHeight() const
{
    const bool any = !settings_.title.isEmpty() || !settings_.subtitle.isEmpty() || !settings_.officeName.isEmpty();
    if (!any) return 0;
    double h = kInfoLine + kTitleGap;
    if (!settings_.title.isEmpty()) h += kTitleLine;
    if (!settings_.subtitle.isEmpty()) h += kSubtitleLine;
    return h;
}

// Returns the page count. Example for the scale: visible columns totalling 1000 points on a
// 500-point-wide paint rect with fitToWidth give scale_ 0.5; narrower grids keep 1, so the grid is
// never enlarged.
int GridPrinter::layout(const QPagedPaintDevice& device)
{
    const QRectF paint = device.pageLayout().paintRect(QPageLayout::Point);
    pageW_ = paint.width();
    pageH_ = paint.height();

    cols_.clear();
    colW_.clear();
    double total = settings_.rowHeaders ? kRowHeaderWidth : 0;
    for (int c = 1; c <= sheet_.maxCols(); ++c) {
        if (sheet_.isColumnHidden(c)) continue;
        // Column widths come as pixels and are multiplied by 0.75 into the point units of pageW_;
        // hidden and zero-width columns are left out of cols_ entirely.
        const double w = ColumnWidthToPixels(sheet_.columnWidth(c)) * 0.75;
        if (w <= 0) continue;
        cols_.push_back(c);
        colW_.push_back(w);
        total += w;
    }
    scale_ = settings_.fitToWidth && total > pageW_ && total > 0 ? pageW_ / total : 1;

    // The last row worth printing: data, or an empty cell with a frame or colour.
    int last = sheet_.dataRowCount();
    // Only rows past the data are scanned, from the bottom up, and the first one with a styled
    // cell in a printed column ends the scan, so trailing unstyled rows are dropped.
    for (int r = sheet_.maxRows(); r > last; --r) {
        bool worth = false;
        for (int c : cols_)
            if (printableWhenEmpty(sheet_.style(c, r))) {
                worth = true;
                break;
            }
        if (worth) {
            last = r;
            break;
        }
    }

    const double headerRows = settings_.columnHeaders ? sheet_.headerRowCount() * sheet_.headerRowHeight() : 0;
    const double footer = settings_.pageNumbers ? kFooter : 0;
    // Row heights are unscaled grid points, so the space left on the page is divided by scale_;
    // header rows repeat on each page and are taken off. Example: height 800, title 42, footer 16,
    // scale 0.5, headers 40 gives 742 / 0.5 - 40 = 1444. The floor of 1 keeps the value positive
    // on tiny pages.
    const double avail = std::max(1.0, (pageH_ - titleHeight() - footer) / scale_ - headerRows);

    pages_.clear();
    Page page;
    double used = 0;
    for (int r = 1; r <= last; ++r) {
        if (sheet_.isRowHidden(r)) continue;
        const double h = sheet_.rowHeight(r);
        // A page is closed only when it already holds a row, so a row taller than the space goes
        // on a page by itself; the 0.001 slack keeps rounding from pushing an exactly fitting row
        // over.
        if (!page.rows.empty() && (sheet_.pageBreakBefore(r) || used + h > avail + 0.001)) {
            pages_.push_back(std::move(page));
            page = Page{};
            used = 0;
        }
        page.rows.push_back(r);
        used += h;
    }
    // There is always at least one page, so an empty sheet still prints its title and header rows.
    if (!page.rows.empty() || pages_.empty()) pages_.push_back(std::move(page));
    return pageCount();
}

// Out-of-range pages give an empty list; the values are sheet row numbers.
QList<int> GridPrinter::rowsOfPage(int page) const
{
    if (page < 0 || page >= pageCount()) return {};
    const auto& rows = pages_[size_t(page)].rows;
    return QList<int>(rows.begin(), rows.end());
}

// setupDevice runs first because layout reads the device's paint rect, which depends on size,
// orientation and margins. False when the painter cannot begin, otherwise the result of ending it.
bool GridPrinter::print(QPagedPaintDevice& device)
{
    setupDevice(device);
    layout(device);
    QPainter painter;
    if (!painter.begin(&device)) return false;
    paintPages(painter, device);
    return painter.end();
}

void GridPrinter::paintPages(QPainter& painter, QPagedPaintDevice& device)
{
    // Device units per point; paintPage multiplies every point length by it.
    const double unit = device.logicalDpiX() / 72.0;
    for (int i = 0; i < pageCount(); ++i) {
        // The device starts on its first page, so newPage is called only before the second and
        // later pages.
        if (i > 0) device.newPage();
        paintPage(painter, i, unit);
    }
}

// k is device units per point. The title band and footer use k alone so they keep their size; the
// grid uses g, which also applies the fit-to-width scale.
void GridPrinter::paintPage(QPainter& p, int index, double k) const
{
    const double g = k * scale_;   // device units per grid point
    const double width = pageW_ * k;
    double y = 0;
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);

    // Title lines.
    if (titleHeight() > 0) {
        QFont f = sheet_.defaultFont();
        p.setPen(Qt::black);
        if (!settings_.title.isEmpty()) {
            f.setPointSizeF(16);
            f.setBold(true);
            p.setFont(f);
            p.drawText(QRectF(0, y, width, kTitleLine * k), Qt::AlignCenter, settings_.title);
            y += kTitleLine * k;
        }
        f.setBold(false);
        if (!settings_.subtitle.isEmpty()) {
            f.setPointSizeF(10);
            p.setFont(f);
            p.drawText(QRectF(0, y, width, kSubtitleLine * k), Qt::AlignCenter, settings_.subtitle);
            y += kSubtitleLine * k;
        }
        f.setPointSizeF(8);
        p.setFont(f);
        // Print date on the left and office name on the right share one line.
        const QRectF info(0, y, width, kInfoLine * k);
        p.drawText(info, Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("출력일: ") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        p.drawText(info, Qt::AlignRight | Qt::AlignVCenter, settings_.officeName);
        y += (kInfoLine + kTitleGap) * k;
    }

    // Column positions in device units.
    const double x0 = settings_.rowHeaders ? kRowHeaderWidth * g : 0;
    // colX holds each printed column's left edge plus a final right edge, so column i spans
    // colX[i] to colX[i+1]; colIndex maps a sheet column to its printed position and is how spans
    // detect hidden columns.
    std::vector<double> colX(cols_.size() + 1);
    colX[0] = x0;
    for (size_t i = 0; i < cols_.size(); ++i) colX[i + 1] = colX[i] + colW_[i] * g;
    std::map<int, size_t> colIndex;
    for (size_t i = 0; i < cols_.size(); ++i) colIndex[cols_[i]] = i;

    const QPen gridPen(kGridLine, std::max(1.0, 0.5 * k));
    const QPen borderPen(Qt::black, std::max(1.0, 0.8 * k));

    // Text that fits is drawn as is; single-line text up to kMostTextNarrowing times too wide is
    // squeezed horizontally (inner width 100, text 120 gives a factor of 0.833 when that limit
    // allows it); anything else, including text with line breaks, is word-wrapped and clipped to
    // the cell.
    auto drawText = [&](const QRectF& cell, const QString& text, Qt::Alignment align, const QColor& color) {
        if (text.isEmpty()) return;
        const QRectF inner = cell.adjusted(kPadding * g, 0, -kPadding * g, 0);
        p.setPen(color);
        const bool oneLine = !text.contains(u'\n');
        const double advance = oneLine ? QFontMetricsF(p.font(), p.device()).horizontalAdvance(text) : 0;
        if (oneLine && advance <= inner.width()) {
            p.drawText(inner, int(align), text);
        } else if (oneLine && advance <= inner.width() * kMostTextNarrowing) {
            const double narrowing = inner.width() / advance;
            p.save();
            // Translating first makes the squeeze happen about the cell's left edge, and a rect of
            // width advance becomes exactly the inner width after scaling.
            p.translate(inner.left(), 0);
            p.scale(narrowing, 1);
            p.drawText(QRectF(0, inner.top(), advance, inner.height()), int(align), text);
            p.restore();
        } else {
            p.save();
            p.setClipRect(cell);
            p.drawText(inner, int(align) | Qt::TextWordWrap, text);
            p.restore();
        }
    };

    // Header rows, repeated on every page.
    if (settings_.columnHeaders && !cols_.empty()) {
        const int h = sheet_.headerRowCount();
        const double hh = sheet_.headerRowHeight() * g;
        QFont hf = sheet_.headerFont();
        // Fonts are multiplied by scale_ so text shrinks with the grid.
        hf.setPointSizeF(hf.pointSizeF() * scale_);
        hf.setBold(true);
        p.setFont(hf);
        for (int k2 = 1; k2 <= h; ++k2) {
            const double top = y + (k2 - 1) * hh;
            for (size_t i = 0; i < cols_.size(); ++i) {
                const int c = cols_[i];
                QRectF rect(colX[i], top, colX[i + 1] - colX[i], hh);
                QString text = sheet_.headerText(c, k2);
                // A header span is painted only at its top row and first printed column, widened
                // to its last printed column and cut to the header rows left. Example: a 3-row
                // span starting at header row 2 of 3 covers min(3, 2) = 2 rows.
                if (auto span = sheet_.headerSpanAt(c, k2)) {
                    // Painted once, from its first visible column.
                    bool first = true;
                    for (int sc = span->col; sc < c; ++sc)
                        if (colIndex.count(sc)) first = false;
                    if (!first || span->row != k2) continue;
                    double right = rect.right();
                    for (int sc = c; sc < span->col + span->cols; ++sc)
                        if (auto it = colIndex.find(sc); it != colIndex.end()) right = colX[it->second + 1];
                    rect.setRight(right);
                    rect.setHeight(std::min(span->rows, h - k2 + 1) * hh);
                    text = sheet_.headerText(span->col, span->row);
                }
                p.fillRect(rect, kHeaderBack);
                p.setPen(gridPen);
                p.drawRect(rect);
                drawText(rect, text, Qt::AlignCenter, Qt::black);
            }
        }
        if (settings_.rowHeaders) {
            const QRectF corner(0, y, x0, h * hh);
            p.fillRect(corner, kHeaderBack);
            p.setPen(gridPen);
            p.drawRect(corner);
        }
        y += h * hh;
    }

    // Data rows.
    const std::vector<int>& rows = pages_[size_t(index)].rows;
    // Row top and height in device units for this page only; a row missing here is hidden or on
    // another page.
    std::map<int, std::pair<double, double>> rowY;   // row -> top, height
    {
        double top = y;
        for (int r : rows) {
            const double h = sheet_.rowHeight(r) * g;
            rowY[r] = {top, h};
            top += h;
        }
    }
    // Only spans overlapping this page's row range are kept, to shorten the per-cell search.
    QList<Sheet::Span> pageSpans;
    if (!rows.empty())
        for (const Sheet::Span& s : sheet_.spans())
            if (s.row <= rows.back() && s.row + s.rows - 1 >= rows.front()) pageSpans.append(s);

    // The font is set again only when the style object changes; drawing a row number changes the
    // font, so the cache is cleared there.
    const CellStyle* lastStyle = nullptr;
    for (int r : rows) {
        const auto [top, rh] = rowY[r];
        if (settings_.rowHeaders) {
            const QRectF rect(0, top, x0, rh);
            p.fillRect(rect, kHeaderBack);
            p.setPen(gridPen);
            p.drawRect(rect);
            QFont hf = sheet_.headerFont();
            hf.setPointSizeF(hf.pointSizeF() * scale_);
            p.setFont(hf);
            lastStyle = nullptr;
            drawText(rect, QString::number(r), Qt::AlignCenter, Qt::black);
        }
        for (size_t i = 0; i < cols_.size(); ++i) {
            const int c = cols_[i];
            QRectF rect(colX[i], top, colX[i + 1] - colX[i], rh);
            int ac = c, ar = r;
            // Inside a span, a cell that is not the span's first printed cell on this page is
            // skipped; the first one grows to the span's last printed column and row on this page
            // and takes style and text from the span's anchor cell, so a span cut by a page break
            // is painted again from its first row on the next page.
            for (const Sheet::Span& s : pageSpans) {
                if (!s.contains(c, r)) continue;
                // The span is painted from its first cell on this page.
                bool first = true;
                for (int sc = s.col; sc < c && first; ++sc)
                    if (colIndex.count(sc)) first = false;
                for (int sr = s.row; sr < r && first; ++sr)
                    if (rowY.count(sr)) first = false;
                if (!first) {
                    ac = -1;
                    break;
                }
                double right = rect.right(), bottom = rect.bottom();
                for (int sc = c; sc < s.col + s.cols; ++sc)
                    if (auto it = colIndex.find(sc); it != colIndex.end()) right = colX[it->second + 1];
                for (int sr = r; sr < s.row + s.rows; ++sr)
                    if (auto it = rowY.find(sr); it != rowY.end()) bottom = it->second.first + it->second.second;
                rect.setRight(right);
                rect.setBottom(bottom);
                ac = s.col;
                ar = s.row;
                break;
            }
            if (ac < 0) continue;
            const CellStyle& st = sheet_.style(ac, ar);
            if (st.hasBack()) p.fillRect(rect, QColor(st.back));
            if (settings_.gridLines) {
                p.setPen(gridPen);
                p.drawRect(rect);
            }
            if (st.borders != BorderNone) {
                p.setPen(borderPen);
                if (st.borders & BorderLeft) p.drawLine(rect.topLeft(), rect.bottomLeft());
                if (st.borders & BorderTop) p.drawLine(rect.topLeft(), rect.topRight());
                if (st.borders & BorderRight) p.drawLine(rect.topRight(), rect.bottomRight());
                if (st.borders & BorderBottom) p.drawLine(rect.bottomLeft(), rect.bottomRight());
            }
            // Compared by address, so two equal styles stored apart still trigger a font change.
            if (&st != lastStyle) {
                QFont f = sheet_.font(ac, ar);
                f.setPointSizeF(f.pointSizeF() * scale_);
                p.setFont(f);
                lastStyle = &st;
            }
            if (st.type == CellType::CheckBox) {
                // The box is 8 scaled points, shrunk to fit the row height less a margin; checkbox
                // cells show no text.
                const double box = std::min(8.0 * g, rect.height() - 2 * g);
                const QRectF b(rect.center().x() - box / 2, rect.center().y() - box / 2, box, box);
                p.setPen(QPen(Qt::black, std::max(1.0, 0.6 * k)));
                p.drawRect(b);
                if (sheet_.isChecked(ac, ar)) {
                    p.drawLine(QPointF(b.left() + box * 0.2, b.top() + box * 0.5),
                               QPointF(b.left() + box * 0.42, b.bottom() - box * 0.2));
                    p.drawLine(QPointF(b.left() + box * 0.42, b.bottom() - box * 0.2),
                               QPointF(b.right() - box * 0.15, b.top() + box * 0.2));
                }
                continue;
            }
            QColor color = st.hasFore() ? QColor(st.fore) : QColor(Qt::black);
            // negativeRed overrides any foreground colour for values below zero.
            if (st.negativeRed && sheet_.number(ac, ar) < 0) color = Qt::red;
            drawText(rect, sheet_.displayText(ac, ar), sheet_.alignment(ac, ar), color);
        }
    }

    if (settings_.pageNumbers) {
        QFont f = sheet_.defaultFont();
        f.setPointSizeF(8);
        p.setFont(f);
        p.setPen(Qt::black);
        // The footer sits at the bottom of the paint rect in unscaled points and reads as page
        // number over page count, counting from 1.
        p.drawText(QRectF(0, (pageH_ - kFooter) * k, width, kFooter * k), Qt::AlignCenter | Qt::AlignBottom,
                   QStringLiteral("%1 / %2").arg(index + 1).arg(pageCount()));
    }
}

// Renders to a PDF at 300 dpi; the document title falls back to the program title plus the window
// name. Returns false with a message when painting to the file cannot begin.
bool PrintSheetToPdf(const Sheet& sheet, const GridPrintSettings& settings, const QString& path, QString* error)
{
    QPdfWriter writer(path);
    writer.setResolution(300);
    writer.setTitle(settings.title.isEmpty() ? kProgramTitle + u' ' + settings.windowName : settings.title);
    writer.setCreator(kProgramTitle);
    GridPrinter printer(sheet, settings);
    if (!printer.print(writer)) {
        if (error) *error = QStringLiteral("인쇄 파일을 만들 수 없습니다: %1").arg(path);
        return false;
    }
    return true;
}
