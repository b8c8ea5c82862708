/*
 * Runs one SQL statement, given as the only positional word, for the administrator only. It prints
 * either a tab-separated result with a header line, or the value returned by exec.
 */
#include "main/cli/commands.h"

#include "core/text.h"
#include "db/database.h"

namespace {
QString cell(const QVariant& v)
{
    QString s = NullToEmpty(v);
    // Doubles are printed with 15 significant digits, so a computed 0.30000000000000004 prints as
    // 0.3.
    if (v.typeId() == QMetaType::Double) s = QString::number(v.toDouble(), 'g', 15);
    return OneField(s);
}

bool isQuery(const QString& sql)
{
    const QString t = sql.trimmed();
    // Only the leading keyword decides. A statement that opens with a comment or a parenthesis
    // goes to exec, and its rows are not printed.
    return t.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)
           || t.startsWith(QLatin1String("PRAGMA"), Qt::CaseInsensitive)
           || t.startsWith(QLatin1String("WITH"), Qt::CaseInsensitive);
}
} // namespace

int CmdSql(const CliArgs& args)
{
    if (const QString problem = UnexpectedArgument(args, {QStringLiteral("db"), QStringLiteral("user")}, 1); !problem.isEmpty())
        return UsageError(args, problem);
    if (args.positional().isEmpty()) return UsageError(args, QStringLiteral("실행할 SQL 문장이 필요합니다."));
    // An empty --user value counts as missing, as an absent one does.
    if (args.value(QStringLiteral("user")).isEmpty()) return UsageError(args, MissingOption(QStringLiteral("user")));
    // A statement can change anything, rights included: the administrator's.
    if (!LoginAsAdministrator(args, QStringLiteral("SQL 문장은 관리자(00)만 실행할 수 있습니다."))) return Exit::Failed;
    const QString sql = args.positional().first();
    Database& db = MainDb();
    try {
        if (isQuery(sql)) {
            const RowSet rs = db.select(sql);
            QStringList header;
            for (int i = 0; i < rs.fieldCount(); ++i) header << rs.fieldName(i);
            Out() << header.join(QLatin1Char('\t')) << "\n";
            for (int r = 0; r < rs.count(); ++r) {
                QStringList line;
                for (int c = 0; c < rs.fieldCount(); ++c) line << cell(rs.at(r, c));
                Out() << line.join(QLatin1Char('\t')) << "\n";
            }
        } else {
            Out() << db.exec(sql) << "\n";
        }
    } catch (const DbError& e) {
        return ReportDbError(e);
    }
    return Exit::Ok;
}
