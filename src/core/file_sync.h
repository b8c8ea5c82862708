#pragma once
#include <QString>

// Files that must survive a power cut, as the platform allows. (Keeping them
// private is core/paths.h's.)

// Flushes a file, or on POSIX a folder (so that a rename in it lasts), to
// the disk. False when it cannot be opened or flushed.
bool SyncToDisk(const QString& path);
