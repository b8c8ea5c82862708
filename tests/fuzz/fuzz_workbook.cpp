#include "fuzz_workbook.h"

#include "workbook/workbook_reader.h"
#include "orders/order_grid.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>

namespace {
// The one file every input is written to: in memory (/dev/shm) where there
// is such a folder, since a disk's temporary folder makes the write the
// slowest part of a run; removed at exit.
struct InputFile {
    QString path;
    InputFile()
    {
        const QString shm = QStringLiteral("/dev/shm");
        const QString dir = QFileInfo(shm).isDir() && QFileInfo(shm).isWritable() ? shm : QDir::tempPath();
        path = dir + QStringLiteral("/tamarack-fuzz-%1.bin").arg(QCoreApplication::applicationPid());
    }
    ~InputFile() { QFile::remove(path); }
};
} // namespace

void FuzzWorkbook(const std::uint8_t* data, std::size_t size, const char* magic, std::size_t magicSize)
{
    static const InputFile input;
    const QString& path = input.path;
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (bytes.size() < qsizetype(magicSize)) bytes.resize(qsizetype(magicSize), '\0');
    std::memcpy(bytes.data(), magic, magicSize);
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) return;
    }
    WorkbookReader reader;
    // The order sheet's bounds, as the import and `tamarack-cli sheet` read.
    reader.setBounds(order_sheet::kMaxRows, order_sheet::kMaxColumns);
    if (!reader.open(path).readable()) return;
    for (int i = 0; i < reader.sheetNames().size(); ++i) {
        SheetCells cells;
        if (reader.loadSheet(i, &cells)) {
            // Visit every cell, as the import does.
            std::size_t characters = 0;
            for (int r = 1; r <= cells.lastRow(); ++r)
                for (int c = 1; c <= cells.lastColumn(); ++c) characters += std::size_t(cells.cell(c, r).size());
            (void)characters;
        } else if (reader.errorMessage().isEmpty()) {
            __builtin_trap();   // a refusal always says why
        }
    }
}
