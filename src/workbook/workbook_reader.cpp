/*
 * Opens an .xls or .xlsx file and loads its sheets into SheetCells. open() checks that the file
 * exists and can be read, then uses its first bytes to pick one of two backends, and remembers the
 * format, path and sheet names only when a backend was returned. loadSheet then asks the backend
 * for one sheet within the row and column bounds set by setBounds, and turns a cell past those
 * bounds into an error that names the cell. When a log path is given, each open writes the outcome
 * and the sheet list to that file, and errors are kept as text for the caller.
 */
#include "workbook/workbook_reader.h"

#include "grid/formula.h"
#include "workbook/workbook_backend.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QTextStream>
#include <algorithm>

QString workbook_text::Damaged()
{
    return QStringLiteral("파일이 손상되었거나 끝까지 저장되지 않았습니다.");
}

QString workbook_text::TooLarge()
{
    return TooLarge(workbook_limits::kMaxRows, workbook_limits::kMaxColumns);
}

QString workbook_text::TooLarge(int maxRows, int maxColumns)
{
    // A fixed English locale groups digits with commas whatever the system locale, so kMaxRows
    // shows as 1,048,576.
    const QLocale grouped(QLocale::English, QLocale::UnitedStates);
    return QStringLiteral("시트가 너무 커서 열 수 없습니다. (최대 %1행 × %2열)")
        .arg(grouped.toString(maxRows), grouped.toString(maxColumns));
}

namespace {

QString formatName(WorkbookFormat f)
{
    switch (f) {
    case WorkbookFormat::Xls: return QStringLiteral("xls");
    case WorkbookFormat::Xlsx: return QStringLiteral("xlsx");
    case WorkbookFormat::Unknown: break;
    }
    // A format outside the switch falls through to this text in the log.
    return QStringLiteral("알 수 없음");
}

void writeLog(const QString& logPath, const QString& path, const ProbeResult& r, const QStringList& names)
{
    // QSaveFile writes the whole log and replaces the file only on commit(); if the file cannot be
    // opened, no log is written and open() goes on.
    QSaveFile f(logPath);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) return;
    QTextStream out(&f);
    out << QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) << " " << path << "\n";
    out << "형식: " << formatName(r.format) << "\n";
    if (!r.readable()) {
        out << "열 수 없음: " << r.message << "\n";
    } else {
        out << "시트 " << names.size() << "개\n";
        for (int i = 0; i < names.size(); ++i) out << (i + 1) << "\t" << names[i] << "\n";
    }
    out.flush();
    f.commit();
}

} // namespace

WorkbookReader::WorkbookReader() = default;
WorkbookReader::~WorkbookReader() = default;

ProbeResult WorkbookReader::probe(const QString& path)
{
    // A temporary reader is used, so the opened backend is dropped when probe returns and only the
    // result is kept.
    WorkbookReader r;
    return r.open(path);
}

ProbeResult WorkbookReader::open(const QString& path, const QString& logPath)
{
    // Whatever was open before is released first, so a failed open leaves the reader with no
    // workbook rather than the previous one.
    close();
    ProbeResult result;
    QFile f(path);
    if (!QFileInfo::exists(path)) {
        result.outcome = WorkbookProbe::CannotOpen;
        result.message = QStringLiteral("파일이 없습니다.");
    } else if (QFileInfo(path).isDir() || !f.open(QIODevice::ReadOnly)) {
        result.outcome = WorkbookProbe::CannotOpen;
        result.message = QStringLiteral("파일을 읽을 수 없습니다. 다른 프로그램이 사용 중이거나 읽기 권한이 없습니다.");
    } else {
        const QByteArray magic = f.read(8);
        f.close();
        // The first eight bytes pick the backend; a file matching neither signature is reported as
        // not a workbook without any parsing.
        if (magic.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) {
            backend_ = OpenXls(path, result);
        } else if (magic.startsWith("PK\x03\x04") || magic.startsWith("PK\x05\x06")) {
            backend_ = OpenXlsx(path, result);
        } else {
            result.outcome = WorkbookProbe::NotWorkbook;
            result.message = QStringLiteral("엑셀 통합문서(.xls, .xlsx) 파일이 아닙니다.");
        }
    }
    if (backend_) {
        format_ = result.format;
        path_ = path;
        names_ = backend_->sheetNames();
    }
    // The log is written on failure too, with the message instead of the sheet list.
    if (!logPath.isEmpty()) writeLog(logPath, path, result, names_);
    return result;
}

void WorkbookReader::close()
{
    backend_.reset();
    format_ = WorkbookFormat::Unknown;
    path_.clear();
    names_.clear();
    error_.clear();
}

int WorkbookReader::sheetIndex(const QString& name) const
{
    // An exact match wins; only when none exists does a case-insensitive match return the first
    // such sheet.
    const int exact = names_.indexOf(name);
    if (exact >= 0) return exact;
    for (int i = 0; i < names_.size(); ++i)
        if (names_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

bool WorkbookReader::loadSheet(int index, SheetCells* cells)
{
    // The cells and the last error are cleared before any check, so a failed load never leaves an
    // older sheet's cells behind.
    cells->clear();
    error_.clear();
    if (!backend_) {
        error_ = QStringLiteral("열려 있는 엑셀파일이 없습니다.");
        return false;
    }
    if (index < 0 || index >= names_.size()) {
        error_ = QStringLiteral("시트가 없습니다.");
        return false;
    }
    // The reader's bounds go to the cells so that place() drops anything beyond them while the
    // backend fills them.
    cells->setBounds(maxRows_, maxColumns_);
    if (!backend_->loadSheet(index, *cells, &error_)) return false;
    int row = 0, column = 0;
    // A non-empty cell past the bounds makes the whole load fail; the cells are cleared and the
    // message names the column letters and row of the first such cell.
    if (cells->pastBounds(&column, &row)) {
        cells->clear();
        error_ = workbook_text::TooLarge(maxRows_, maxColumns_)
                 + QStringLiteral(" %1%2 칸에 자료가 있습니다.").arg(ColumnLetters(column)).arg(row);
        return false;
    }
    return true;
}

void WorkbookReader::setBounds(int maxRows, int maxColumns)
{
    // Both bounds are kept between 1 and the spreadsheet grid; setBounds(0, 20000) gives 1 row and
    // 16384 columns.
    maxRows_ = std::clamp(maxRows, 1, workbook_limits::kMaxRows);
    maxColumns_ = std::clamp(maxColumns, 1, workbook_limits::kMaxColumns);
}

bool WorkbookReader::loadSheet(const QString& name, SheetCells* cells)
{
    const int index = sheetIndex(name);
    // With no open workbook, the unknown name falls through to loadSheet(-1), which reports that
    // no file is open rather than a missing sheet.
    if (index < 0 && backend_) {
        cells->clear();
        error_ = QStringLiteral("시트가 없습니다: ") + name;
        return false;
    }
    return loadSheet(index, cells);
}
