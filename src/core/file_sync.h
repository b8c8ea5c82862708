#pragma once
#include <QString>

// Files that must survive a power cut and stay private, as the platform
// allows.

// Flushes a file, or on POSIX a folder (so that a rename in it lasts), to
// the disk. False when it cannot be opened or flushed.
bool SyncToDisk(const QString& path);
// Creates a new, empty file that only its owner may read and write (mode
// 0600; on Windows the per-user folder's own rights). False, with the
// system's reason, when it exists already or cannot be made.
bool CreateOwnerOnlyFile(const QString& path, QString* error);

// Why a write of `bytesNeeded` bytes into the folder of `path` failed, in
// words a clerk can act on: a disk without room for them is said to be full
// (the system's own text for it varies and is easily hidden by a later one);
// otherwise the system's reason as it came.
QString WriteFailureReason(const QString& path, qint64 bytesNeeded, const QString& systemReason);
