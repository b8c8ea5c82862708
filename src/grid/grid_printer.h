#pragma once
#include <QList>
#include <QString>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class Sheet;

// A one-line text up to this much wider than its cell is printed narrowed onto
// its line rather than wrapped: one font engine measures a text a few per cent
// wider than another (Windows' against FreeType), and a sign line must not
// break on one of them.
inline constexpr double kMostTextNarrowing = 1.15;

// What a window hands the print service besides the grid. The six values
// the windows pass after the title lines are, in their order: orientation,
// top, bottom, left and right margins (inches) and whether to preview first.
struct GridPrintSettings {
    QString windowName;         // names the print job
    QString title;              // first title line, large and bold; none when empty
    QString officeName;         // top right under the title
    QString subtitle;           // second title line
    int orientation = 1;        // 1 portrait, 2 landscape
    double topMargin = 0.5;
    double bottomMargin = 0.5;
    double leftMargin = 0.5;
    double rightMargin = 0.5;
    bool preview = true;        // the screen's print button shows a preview first
    bool columnHeaders = true;  // the header rows, repeated on every page
    bool rowHeaders = false;
    bool gridLines = true;
    bool pageNumbers = true;
    bool fitToWidth = true;     // shrink (never grow) so every visible column fits

    // The positional form the windows use: orientation, margins, preview.
    static GridPrintSettings fromValues(const QString& windowName, const QString& title, const QString& officeName,
                                        const QString& subtitle, int orientation, double top, double bottom,
                                        double left, double right, bool preview);
};

// Paints a Sheet onto any paged device (QPdfWriter, QPrinter): visible rows
// and columns only, the header rows at the top of every page, fonts, number
// formats, colours, spans, grid lines and cell borders, the sheet's page
// breaks, the title lines and page numbers. Rows never split across pages;
// a page starts at a page break or when the next row does not fit.
class GridPrinter {
public:
    GridPrinter(const Sheet& sheet, GridPrintSettings settings);

    // A4, the orientation and the margins on the device.
    void setupDevice(QPagedPaintDevice& device) const;
    // Lays the pages out for the device; returns their number.
    int layout(const QPagedPaintDevice& device);
    int pageCount() const { return int(pages_.size()); }
    // The grid rows printed on page n (from 0).
    QList<int> rowsOfPage(int page) const;
    // The scale the grid is printed at (1 unless shrunk to fit the width).
    double scale() const { return scale_; }

    // setupDevice, layout and every page; false when painting cannot start
    // on the device.
    bool print(QPagedPaintDevice& device);
    // Paints every page on a painter already begun on the device (the print
    // preview hands one over); the layout must be done for that device.
    void paintPages(QPainter& painter, QPagedPaintDevice& device);

private:
    struct Page {
        std::vector<int> rows;
    };
    void paintPage(QPainter& p, int index, double unit) const;
    double titleHeight() const;

    const Sheet& sheet_;
    GridPrintSettings settings_;
    std::vector<int> cols_;       // visible columns
    std::vector<double> colW_;    // their widths in points
    std::vector<Page> pages_;
    double scale_ = 1;
    double pageW_ = 0;            // points
    double pageH_ = 0;
};

// Prints the sheet into a PDF file; error gets the reason on failure.
bool PrintSheetToPdf(const Sheet& sheet, const GridPrintSettings& settings, const QString& path,
                     QString* error = nullptr);
