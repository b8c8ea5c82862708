#pragma once
// The two file formats behind WorkbookReader. Internal to the grid layer.
#include "workbook/sheet_cells.h"
#include "workbook/workbook_reader.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class WorkbookBackend {
public:
    virtual ~WorkbookBackend() = default;
    virtual QStringList sheetNames() const = 0;
    virtual bool loadSheet(int index, SheetCells& cells, QString* error) = 0;
};

namespace workbook_limits {
// Largest part of an .xlsx unpacked (a sheet's XML, the shared strings).
inline constexpr std::uint64_t kMaxPartBytes = 512ull << 20;
// A part that unpacks past kRatioFloor bytes may not grow more than
// kMaxRatio times: text compresses about 10 times, a zip bomb thousands.
inline constexpr std::uint64_t kRatioFloor = 16ull << 20;
inline constexpr std::uint64_t kMaxRatio = 100;
// The spreadsheet program's own grid.
inline constexpr int kMaxRows = sheet_grid::kMaxRows;
inline constexpr int kMaxColumns = sheet_grid::kMaxColumns;
// Cells (empty ones inside a row included) and characters of one loaded sheet.
inline constexpr std::size_t kMaxSlots = 64u << 20;
inline constexpr std::size_t kMaxCharacters = 256u << 20;
} // namespace workbook_limits

namespace workbook_text {
QString Damaged();
QString TooLarge();
// The same text for other bounds.
QString TooLarge(int maxRows, int maxColumns);
} // namespace workbook_text

// Each fills `result` and returns the opened workbook when it is readable.
std::unique_ptr<WorkbookBackend> OpenXlsx(const QString& path, ProbeResult& result);
std::unique_ptr<WorkbookBackend> OpenXls(const QString& path, ProbeResult& result);
