#pragma once
#include <QString>

// Files that must survive a power cut, as the platform allows. (Keeping them
// private is core/paths.h's.)

// Flushes a file, or on POSIX a folder (so that a rename in it lasts), to
// the disk. False when it cannot be opened or flushed.
bool SyncToDisk(const QString& path);
// Why a write of `bytesNeeded` bytes into the folder of `path` failed, in
// words a clerk can act on: a disk without room for them is said to be full
// (the system's own text for it varies and is easily hidden by a later one);
// otherwise the system's reason as it came.
QString WriteFailureReason(const QString& path, qint64 bytesNeeded, const QString& systemReason);
