/*
 * Reads and writes one window's layout file, building a new IniFile on the path for every read and
 * every write. Reads pass through readValue, which keeps at most nine characters, and readNumber,
 * which turns that text into a finite number or nothing. readPosition and restoreSheet then accept
 * a value only inside its range and otherwise keep the designed value. Every save calls
 * ProgramSubfolder with "FormIni" before writing. ApplyRowHeight and ApplyFontSize set the whole
 * sheet and its header row, both for the restore and for direct callers.
 */
#include "grid/layout_ini.h"

#include "core/ini_file.h"
#include "core/paths.h"
#include "core/prompter.h"
#include "grid/sheet.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace {
// The section holding the window's state, place and size; colsSection and generalSection build the
// per-grid section names from the grid name.
const QString kPosition = QStringLiteral("FormPosition");

QString colsSection(const QString& grid)
{
    // For a grid named List1 the column widths live in List1_ColsWidth, keyed by column number.
    return grid + QStringLiteral("_ColsWidth");
}

QString generalSection(const QString& grid)
{
    return grid + QStringLiteral("_General");
}

// Single-precision decimal text, as the values were always written.
QString floatText(double v)
{
    // Rounding through float first gives the text a single-precision value would print: 1234.5678
    // becomes 1234.568 at seven significant digits.
    return QString::number(double(float(v)), 'g', 7);
}

// The largest sizes that still make sense; beyond them a stored value is
// treated as damaged and the designed size is kept.
constexpr double kMaxFontSize = 72;
constexpr double kMaxRowHeight = 409;
} // namespace

LayoutIni::LayoutIni(const QString& windowName, const QString& suffix)
    : path_(FormIniPath(windowName + suffix))
{
}

bool LayoutIni::exists() const
{
    return QFileInfo(path_).isFile();
}

QString LayoutIni::readValue(const QString& section, const QString& key) const
{
    // The cut to nine characters comes before trimming, so leading blanks count against it: "
    // 1234567890" keeps "1234567".
    return IniFile(path_).read(section, key).left(9).trimmed();
}

std::optional<double> LayoutIni::readNumber(const QString& section, const QString& key) const
{
    const QString text = readValue(section, key);
    if (text.isEmpty()) return std::nullopt;
    bool ok = false;
    const double v = text.toDouble(&ok);
    // Text that does not parse, or parses to a non-finite value, counts as absent, so callers only
    // ever see usable numbers.
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

LayoutIni::Position LayoutIni::readPosition(bool positionOnly) const
{
    Position p;
    // Without a file the Position stays empty: every field is unset and the window keeps its
    // designed place.
    if (!exists()) return p;
    // Left and top must be above 0, unlike width and height, so a stored 0 leaves the designed
    // place.
    if (auto v = readNumber(kPosition, QStringLiteral("Left")); v && *v > 0) p.left = v;
    if (auto v = readNumber(kPosition, QStringLiteral("Top")); v && *v > 0) p.top = v;
    if (positionOnly) return p;
    if (auto v = readNumber(kPosition, QStringLiteral("Width")); v && *v >= 0) p.width = v;
    if (auto v = readNumber(kPosition, QStringLiteral("Height")); v && *v >= 0) p.height = v;
    // The state is compared as a double, so 1.5 or 3 is dropped rather than truncated to a valid
    // state.
    if (auto v = readNumber(kPosition, QStringLiteral("WindowState")); v && (*v == 0 || *v == 1 || *v == 2))
        p.state = int(*v);
    return p;
}

bool LayoutIni::savePosition(WindowState state, double left, double top, double width, double height) const
{
    // A minimised window counts as saved without writing, so the last normal record stays.
    if (state == Minimized) return true;
    ProgramSubfolder(QStringLiteral("FormIni"));
    const IniFile ini(path_);
    // The state is written first so that a maximised save can stop right after it; the && chain
    // below stops at the first failed write.
    if (!ini.write(kPosition, QStringLiteral("WindowState"), QString::number(int(state)))) return false;
    if (state == Maximized) return true;
    return ini.write(kPosition, QStringLiteral("Left"), floatText(left))
           && ini.write(kPosition, QStringLiteral("Top"), floatText(top))
           && ini.write(kPosition, QStringLiteral("Width"), floatText(width))
           && ini.write(kPosition, QStringLiteral("Height"), floatText(height));
}

bool LayoutIni::saveColumnWidth(const QString& grid, int col, double width) const
{
    ProgramSubfolder(QStringLiteral("FormIni"));
    // Widths use six significant digits rather than floatText: 12.3456789 is stored as 12.3457.
    return IniFile(path_).write(colsSection(grid), QString::number(col), QString::number(width, 'g', 6));
}

bool LayoutIni::saveGeneral(const QString& grid, const QString& key, const QString& value) const
{
    ProgramSubfolder(QStringLiteral("FormIni"));
    if (IniFile(path_).write(generalSection(grid), key, value)) return true;
    // Only this saver shows the error box; savePosition and saveColumnWidth just return false.
    ShowErrorBox(75, QStringLiteral("Path/File access error: %1").arg(path_), QStringLiteral("SaveSpreadIni_Gn"),
                 QStringLiteral("modFormIni"));
    return false;
}

void LayoutIni::restoreSheet(Sheet& sheet, const QString& grid) const
{
    // Each column key from 1 to maxCols is read on its own; a missing or negative width leaves
    // that column as designed.
    if (sheet.maxCols() <= 2 || !exists()) return;
    for (int c = 1; c <= sheet.maxCols(); ++c) {
        const auto w = readNumber(colsSection(grid), QString::number(c));
        if (w && *w >= 0) sheet.setColumnWidth(c, *w);
    }
    const auto font = readNumber(generalSection(grid), QStringLiteral("FontSize"));
    // The font size is applied before the row height; each is skipped when missing, not above 0 or
    // past its maximum.
    if (font && *font > 0 && *font <= kMaxFontSize) ApplyFontSize(sheet, *font);
    const auto height = readNumber(generalSection(grid), QStringLiteral("RowHeight"));
    if (height && *height > 0 && *height <= kMaxRowHeight) ApplyRowHeight(sheet, *height);
}

bool LayoutIni::remove(const QString& fileName)
{
    const QString path = FormIniPath(fileName);
    // A file that is not there counts as removed.
    if (!QFileInfo::exists(path)) return true;
    QFile f(path);
    if (f.remove()) return true;
    ShowErrorBox(75, f.errorString(), QStringLiteral("DelFormIni"), QStringLiteral("modFormIni"));
    return false;
}

void ApplyRowHeight(Sheet& sheet, double points)
{
    // Zero or negative heights change nothing.
    if (points <= 0) return;
    sheet.setRowHeight(-1, points);
    // The header row follows the rows but never passes 20: 16 points give a header of 18, while 18
    // or 25 give 20.
    sheet.setHeaderRowHeight(points >= 18 ? 20 : points + 2);
}

void ApplyFontSize(Sheet& sheet, double points)
{
    if (points <= 0) return;
    sheet.setFontSize(-1, -1, points);
    // The header font stays at 10 whatever size the cells get.
    sheet.setHeaderFontSize(10);
}
