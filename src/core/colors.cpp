/*
 * Converts between QColor and the stored whole number, with red in the low byte. For example 255
 * is pure red.
 */
#include "core/colors.h"

QColor ColorFromStored(qint64 value)
{
    if (value < 0 || value > 0xFFFFFF) return {};
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

qint64 ColorToStored(const QColor& color)
{
    return qint64(color.red()) + qint64(color.green()) * 256 + qint64(color.blue()) * 65536;
}
