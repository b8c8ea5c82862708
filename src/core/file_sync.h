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
