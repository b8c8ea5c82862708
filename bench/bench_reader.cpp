// Opens a workbook, loads its first sheet and visits every cell, the way
// the order import reads a sheet; prints the wall time of each step, the
// number of non-empty cells and the process's peak resident memory.
//     bench_reader FILE [REPEATS]
// With REPEATS > 1 the best of the runs is printed (peak memory covers all).
#include "workbook/workbook_reader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <sys/resource.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QTextStream out(stdout);
    if (args.size() < 2) {
        out << "usage: bench_reader FILE [REPEATS]\n";
        return 2;
    }
    const int repeats = args.size() > 2 ? qMax(1, args[2].toInt()) : 1;
    qint64 bestOpen = -1, bestLoad = -1, bestVisit = -1;
    qint64 cellCount = 0, characters = 0;
    int lastRow = 0, lastColumn = 0;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer t;
        t.start();
        WorkbookReader reader;
        const ProbeResult r = reader.open(args[1]);
        if (!r.readable()) {
            out << "cannot read " << args[1] << ": " << r.message << "\n";
            return 1;
        }
        const qint64 opened = t.nsecsElapsed();
        SheetCells cells;
        if (!reader.loadSheet(0, &cells)) {
            out << "cannot load: " << reader.errorMessage() << "\n";
            return 1;
        }
        const qint64 loaded = t.nsecsElapsed();
        cellCount = characters = 0;
        for (int row = 1; row <= cells.lastRow(); ++row) {
            for (int c = 1; c <= cells.lastColumn(); ++c) {
                const QStringView v = cells.cell(row, c);
                if (!v.isEmpty()) {
                    ++cellCount;
                    characters += v.size();
                }
            }
        }
        const qint64 visited = t.nsecsElapsed();
        lastRow = cells.lastRow();
        lastColumn = cells.lastColumn();
        auto best = [](qint64& b, qint64 v) { b = (b < 0 || v < b) ? v : b; };
        best(bestOpen, opened);
        best(bestLoad, loaded - opened);
        best(bestVisit, visited - loaded);
    }
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    out << "rows x columns: " << lastRow << " x " << lastColumn << "\n"
        << "non-empty cells: " << cellCount << " (" << characters << " characters)\n"
        << "open: " << bestOpen / 1000000.0 << " ms, load sheet: " << bestLoad / 1000000.0
        << " ms, visit cells: " << bestVisit / 1000000.0 << " ms, total: "
        << (bestOpen + bestLoad + bestVisit) / 1000000.0 << " ms\n"
        << "peak RSS: " << ru.ru_maxrss / 1024.0 << " MB\n";
    return 0;
}
