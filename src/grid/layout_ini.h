#pragma once
#include <QString>
#include <optional>

class Sheet;

// One window's layout file, FormIni/<window><suffix>.ini: the window's state,
// place and size (in twips, the unit the windows are designed in) and, per
// grid, column widths, row height and font size. Nothing is cached: every
// read goes to the file and every save writes through.
class LayoutIni {
public:
    enum WindowState { Normal = 0, Minimized = 1, Maximized = 2 };

    LayoutIni(const QString& windowName, const QString& suffix = {});
    QString path() const { return path_; }
    bool exists() const;

    // A stored value as the restore reads it: at most its first 9
    // characters, blanks trimmed; empty when absent.
    QString readValue(const QString& section, const QString& key) const;
    // The value when it reads wholly as a number.
    std::optional<double> readNumber(const QString& section, const QString& key) const;

    // What a restore applies. Left and top only when above 0; width and
    // height when not negative; the state only when 0, 1 or 2. Without
    // positionOnly the size and state are read too.
    struct Position {
        std::optional<double> left, top, width, height;
        std::optional<int> state;
    };
    Position readPosition(bool positionOnly) const;

    // Minimised: nothing is written. Maximised: only the state, so the last
    // normal place and size stay. Otherwise state, place and size.
    bool savePosition(WindowState state, double left, double top, double width, double height) const;

    bool saveColumnWidth(const QString& grid, int col, double width) const;
    // Writes one key of the grid's general section ("RowHeight", "FontSize").
    // An unwritable file is reported in the standard error box.
    bool saveGeneral(const QString& grid, const QString& key, const QString& value) const;

    // Restores column widths, font size and row height of one grid; grids of
    // two columns or fewer are left as designed.
    void restoreSheet(Sheet& sheet, const QString& grid) const;

    // Deletes FormIni/<name>.ini when it exists; a file that cannot be
    // deleted is reported in the standard error box.
    static bool remove(const QString& fileName);

private:
    QString path_;
};

// The row height the grid popup and the restore apply: every row gets the
// height, the column-header row 20 when it is 18 or more, else height + 2.
void ApplyRowHeight(Sheet& sheet, double points);
// Every cell gets the size, the column-header row 10.
void ApplyFontSize(Sheet& sheet, double points);

// Twips, the unit windows are placed in, and screen pixels (15 twips each).
inline double PixelsToTwips(int pixels) { return pixels * 15.0; }
inline int TwipsToPixels(double twips) { return int(twips / 15.0 + (twips >= 0 ? 0.5 : -0.5)); }
