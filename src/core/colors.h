#pragma once
#include <QColor>

// Colours kept in the settings store and the database as the legacy whole
// number red + green * 256 + blue * 65536; invalid outside that range.
QColor ColorFromStored(qint64 value);
qint64 ColorToStored(const QColor& color);
