/*
 * Exports a Sheet to a freshly reserved .xlsx file through WorkbookWriter, with a plain-text log
 * of the run beside it. ExportToExcelFile checks there is data, asks the user, reserves a name
 * with ReserveExportFile, writes the workbook while the busy hook is on, writes the log from the
 * writer's stats, and finally hands the file to the open hook. Every exit but a successful write
 * returns an empty string.
 */
#include "grid/excel_export.h"

#include "core/paths.h"
#include "core/prompter.h"
#include "grid/sheet.h"
#include "grid/workbook_writer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {
void writeLog(const QString& logPath, const QString& file, const QString& sheetName, const Sheet& sheet,
              const WorkbookWriter& writer, bool ok, qint64 ms, const QDateTime& started)
{
    QFile f(logPath);
    // A log that cannot be opened is skipped silently, so the export's result never depends on it;
    // its lines end in CR LF.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    QTextStream out(&f);
    const WorkbookWriter::Stats& s = writer.stats();
    const QString nl = QStringLiteral("\r\n");
    out << kProgramTitle << QStringLiteral(" 엑셀 내보내기") << nl;
    out << QStringLiteral("시작: ") << started.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) << nl;
    out << QStringLiteral("파일: ") << QFileInfo(file).fileName() << nl;
    out << QStringLiteral("시트: ") << sheetName << nl;
    out << QStringLiteral("머리행: ") << sheet.headerRowCount() << QStringLiteral(", 자료행: ") << sheet.dataRowCount()
        << QStringLiteral(", 열: ") << sheet.maxCols() << nl;
    out << QStringLiteral("기록한 행: ") << s.rows << QStringLiteral(", 셀: ") << s.cells << QStringLiteral(", 수식: ")
        << s.formulas << QStringLiteral(", 숨긴 행: ") << s.hiddenRows << QStringLiteral(", 숨긴 열: ") << s.hiddenCols
        << QStringLiteral(", 페이지 나누기: ") << s.pageBreaks << nl;
    if (ok) out << QStringLiteral("결과: 성공 (") << ms << QStringLiteral(" ms)") << nl;
    else out << QStringLiteral("결과: 실패 - ") << writer.errorText() << nl;
}
} // namespace

QString ReserveExportFile(const QString& folder, const QDateTime& when, QString* logPath)
{
    const QString base = folder + QStringLiteral("/Exp") + when.toString(QStringLiteral("yyMMdd_HHmmss"));
    // At most 999 names are tried for one time stamp: the plain stem, then _2 up to _999.
    for (int n = 1; n < 1000; ++n) {
        const QString stem = n == 1 ? base : base + u'_' + QString::number(n);
        const QString log = stem + QStringLiteral("LOG.TXT");
        // A name whose log file already exists counts as taken, even when its workbook is gone.
        if (QFileInfo::exists(log)) continue;
        QFile f(stem + QStringLiteral(".xlsx"));
        // NewOnly makes creation fail when the file exists, so two exports in the same second
        // cannot both get one name; a failure while the file does not exist means the folder
        // cannot be written.
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (f.exists()) continue;
            return {};   // the folder cannot be written
        }
        f.close();
        if (logPath) *logPath = log;
        return f.fileName();
    }
    return {};
}

QString ExportToExcelFile(const Sheet& sheet, const QString& sheetName, const ExcelExportHooks& hooks)
{
    // Busy calls the hook only when the state changes, and its destructor switches it off on every
    // return, the early ones and the catch included.
    struct Busy {
        const ExcelExportHooks& hooks;
        bool on = false;
        void set(bool b)
        {
            if (on != b && hooks.busy) hooks.busy(b);
            on = b;
        }
        ~Busy() { set(false); }
    } busy{hooks};

    try {
        if (sheet.dataRowCount() == 0) {
            InfoMsg(QStringLiteral("엑셀로 보낼 데이터가 없습니다.\n자료 검색후 엑셀로 보내세요."));
            return {};
        }
        if (!AskYesNo(QStringLiteral("엑셀로 자료를 내보내기 하시겠습니까?\n\n"
                                     "※내보낸 자료가 엑셀에서 편집되지 않을 경우,\n"
                                     "엑셀의 메뉴중 [도구] - [보호] -[시트보호 해제]를 클릭하세요."),
                      QString(), true))
            return {};

        const QDateTime started = QDateTime::currentDateTime();
        const QString folder = ProgramSubfolder(QStringLiteral("ExpExcel"));
        QString logPath;
        // A missing ExpExcel folder is treated like an unwritable one: no name, and the failure
        // message.
        const QString path = QFileInfo(folder).isDir() ? ReserveExportFile(folder, started, &logPath) : QString();
        if (path.isEmpty()) {
            WarnMsg(QStringLiteral("엑셀로 내보내기에 실패했습니다."));
            return {};
        }

        busy.set(true);
        QElapsedTimer timer;
        timer.start();
        WorkbookWriter writer(path);
        const bool ok = writer.write(sheet, sheetName);
        // The log is written whether or not the write succeeded, before the hourglass goes off; on
        // failure it carries the writer's error text.
        writeLog(logPath, path, sheetName, sheet, writer, ok, timer.elapsed(), started);
        busy.set(false);

        if (!ok) {
            WarnMsg(QStringLiteral("엑셀로 내보내기에 실패했습니다."));
            return {};
        }
        // Without a spreadsheet program the workbook is still there; the
        // clerk must learn where, or the export looks lost.
        if (hooks.open && !hooks.open(path))
            InfoMsg(QStringLiteral("엑셀 파일을 열 수 있는 프로그램이 없습니다.\n내보낸 파일: %1")
                        .arg(QDir::toNativeSeparators(path)));
        return path;
    } catch (const std::exception& e) {
        // Only std::exception is caught here; the busy state is cleared before the error box is
        // shown.
        busy.set(false);
        ShowErrorBox(7, QString::fromLocal8Bit(e.what()), QStringLiteral("ExportToExcelFile"), QStringLiteral("modExcel"));
        return {};
    }
}
