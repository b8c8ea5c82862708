/*
 * Builds, lists and rotates the backup files of one database. BackupFileName writes a name as
 * base, minute, an optional kind word and an optional sequence, and ListBackups parses that same
 * shape back into BackupFile records, newest first. RotationTiers walks the regular backups from
 * newest to oldest in three passes (days, ISO weeks, months). BackupsToRemove returns the regular
 * backups that no pass kept. Dates come only from file names and the caller.
 */
#include "db/backup_folder.h"

#include "core/paths.h"
#include "core/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace {
const QString kConfig = QStringLiteral("Config");
// Setting read by BackupFolder and written by SetBackupFolder.
const QString kBackupFolderKey = QStringLiteral("백업경로");

struct KindWord {
    BackupKind kind;
    const char* word;
};
// Regular has no entry, so its names carry no kind word and a name without one parses back as
// Regular.
constexpr KindWord kKindWords[] = {
    {BackupKind::Manual, "manual"},
    {BackupKind::BeforeUpgrade, "before-upgrade"},
    {BackupKind::BeforeRestore, "before-restore"},
};

QString extension(SqlEngine engine)
{
    return engine == SqlEngine::SQLite ? QStringLiteral(".db") : QStringLiteral(".dump");
}

// An ISO week as one number that orders weeks (the ISO year may differ
// from the calendar year around New Year).
int isoWeekKey(const QDate& day)
{
    int year = 0;
    // weekNumber sets `year` to the ISO year, so 2021-01-01 (ISO week 53 of 2020) gives 202053,
    // not 202153.
    const int week = day.weekNumber(&year);
    return year * 100 + week;
}
} // namespace

QString BackupFolder()
{
    const QString fallback = ProgramFolder() + QStringLiteral("/Backup");
    const QString stored = Settings::get(kConfig, kBackupFolderKey, fallback).trimmed();
    // A blank setting falls back to the program folder; backslashes become slashes before
    // cleanPath.
    return QDir::cleanPath(stored.isEmpty() ? fallback : QString(stored).replace(QLatin1Char('\\'), QLatin1Char('/')));
}

void SetBackupFolder(const QString& folder)
{
    Settings::save(kConfig, kBackupFolderKey, folder);
}

QString BackupBaseName(const DbLocation& location)
{
    if (location.isFolder()) return QFileInfo(QLatin1String(kMainDbFileName)).completeBaseName();
    PgParams p;
    QString message;
    // An unparsable server location still yields a usable name.
    if (!ParsePgLocation(location.text, &p, &message)) return QStringLiteral("server");
    // The name goes into a file name: anything but letters, digits, "_" and
    // "." becomes "_", so that no database name reaches another folder.
    QString name = p.database;
    // "shop db/2" becomes "shop_db_2".
    for (QChar& c : name)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.'))) c = QLatin1Char('_');
    return name;
}

QString BackupFileName(const QString& baseName, SqlEngine engine, const QDateTime& taken, BackupKind kind, int sequence)
{
    // 2026-12-13 18:30, Manual, sequence 2 gives base + "-20261213-1830-manual-2" + extension.
    QString name = baseName + QLatin1Char('-') + taken.toString(QStringLiteral("yyyyMMdd-HHmm"));
    for (const KindWord& k : kKindWords)
        if (k.kind == kind) name += QLatin1Char('-') + QLatin1String(k.word);
    if (sequence > 1) name += QStringLiteral("-%1").arg(sequence);
    return name + extension(engine);
}

QList<BackupFile> ListBackups(const QString& folder, const QString& baseName, SqlEngine engine)
{
    static const QRegularExpression pattern(
        QStringLiteral("^-(\\d{8}-\\d{4})(?:-(manual|before-upgrade|before-restore))?(?:-(\\d+))?$"));
    const QString ext = extension(engine);
    QList<BackupFile> out;
    const QFileInfoList entries =
        QDir(folder).entryInfoList({baseName + QStringLiteral("-*") + ext}, QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo& info : entries) {
        const QString name = info.fileName();
        // Strips the base name and extension, leaving e.g. "-20261213-1830-manual".
        const QString middle = name.mid(baseName.size(), name.size() - baseName.size() - ext.size());
        const QRegularExpressionMatch m = pattern.match(middle);
        if (!m.hasMatch()) continue;
        BackupFile b;
        b.taken = QDateTime::fromString(m.captured(1), QStringLiteral("yyyyMMdd-HHmm"));
        // A well-shaped but impossible stamp such as month 13 is skipped.
        if (!b.taken.isValid()) continue;
        for (const KindWord& k : kKindWords)
            if (m.captured(2) == QLatin1String(k.word)) b.kind = k.kind;
        // No sequence suffix means the first backup of that minute.
        b.sequence = m.captured(3).isEmpty() ? 1 : m.captured(3).toInt();
        b.path = info.absoluteFilePath();
        b.size = info.size();
        out << b;
    }
    std::stable_sort(out.begin(), out.end(), [](const BackupFile& a, const BackupFile& b) { return a.newerThan(b); });
    return out;
}

QList<BackupTier> RotationTiers(const QList<BackupFile>& backups)
{
    // Newest first, regular ones only; each backup's place in that order.
    QList<int> order;
    for (int i = 0; i < backups.size(); ++i)
        if (backups[i].kind == BackupKind::Regular) order << i;
    // Sorted here rather than trusting the caller's order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return backups[a].newerThan(backups[b]); });
    QList<BackupTier> tiers(backups.size(), BackupTier::Dropped);
    // Walking from the newest, the first backup met in a period is that
    // period's newest; the first `limit` periods met are the last ones.
    auto keepNewestPer = [&](auto periodOf, int limit, BackupTier tier) {
        QSet<qint64> seen;
        for (int i : order) {
            const qint64 period = periodOf(backups[i].taken.date());
            if (seen.contains(period)) continue;
            // Checked after the seen test, so older backups of an already counted period are
            // skipped without ending the walk; the walk stops only when a new period would exceed
            // the limit.
            if (seen.size() == limit) break;
            seen.insert(period);
            // Passes run daily, weekly, monthly, so a backup already kept keeps the shorter tier;
            // the period still counts toward this pass's limit.
            if (tiers[i] == BackupTier::Dropped) tiers[i] = tier;
        }
    };
    keepNewestPer([](const QDate& d) { return d.toJulianDay(); }, 7, BackupTier::Daily);
    keepNewestPer([](const QDate& d) { return qint64(isoWeekKey(d)); }, 4, BackupTier::Weekly);
    keepNewestPer([](const QDate& d) { return qint64(d.year()) * 100 + d.month(); }, 12, BackupTier::Monthly);
    for (int i = 0; i < backups.size(); ++i)
        if (backups[i].kind != BackupKind::Regular) tiers[i] = BackupTier::Daily;
    return tiers;
}

QList<BackupFile> BackupsToRemove(const QList<BackupFile>& backups)
{
    const QList<BackupTier> tiers = RotationTiers(backups);
    QList<BackupFile> out;
    for (int i = 0; i < backups.size(); ++i)
        if (backups[i].kind == BackupKind::Regular && tiers[i] == BackupTier::Dropped) out << backups[i];
    return out;
}

QString BackupKindText(const BackupFile& backup, BackupTier tier)
{
    // Non-regular backups are labelled by kind whatever their tier.
    switch (backup.kind) {
    case BackupKind::Manual: return QStringLiteral("수동");
    case BackupKind::BeforeUpgrade: return QStringLiteral("업그레이드 전");
    case BackupKind::BeforeRestore: return QStringLiteral("복원 전");
    case BackupKind::Regular: break;
    }
    switch (tier) {
    case BackupTier::Daily: return QStringLiteral("일간");
    case BackupTier::Weekly: return QStringLiteral("주간");
    case BackupTier::Monthly: return QStringLiteral("월간");
    case BackupTier::Dropped: break;
    }
    // Reached only for a regular backup that rotation drops.
    return QStringLiteral("지울 차례");
}
