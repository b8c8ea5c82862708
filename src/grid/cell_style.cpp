/*
 * Hashes cell styles and interns them so that equal styles share one numeric id, with the default
 * style at id 0 after construction or clear().
 */
#include "grid/cell_style.h"

#include <QHashFunctions>

size_t qHash(const CellStyle& s, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, quint8(s.type));
    seed = combine(seed, s.decimals);
    // The seven flags are packed into one value, one bit each, before being combined.
    seed = combine(seed, (s.thousands << 0) | (s.negativeRed << 1) | (s.locked << 2) | (s.bold << 3)
                             | (s.italic << 4) | (s.underline << 5) | (s.blankZero << 6));
    seed = combine(seed, s.borders);
    seed = combine(seed, s.alignment);
    seed = combine(seed, s.fontSize);
    seed = combine(seed, s.back);
    seed = combine(seed, s.fore);
    seed = combine(seed, s.minimum);
    seed = combine(seed, s.maximum);
    seed = combine(seed, s.fontFamily);
    return seed;
}

StyleTable::StyleTable()
{
    clear();
}

quint32 StyleTable::intern(const CellStyle& style)
{
    const auto it = index_.constFind(style);
    if (it != index_.constEnd()) return it.value();
    // A new style's id is its position in styles_, so at() finds it by plain indexing.
    const quint32 id = quint32(styles_.size());
    styles_.push_back(style);
    index_.insert(style, id);
    return id;
}

void StyleTable::clear()
{
    styles_.clear();
    index_.clear();
    // Interning the default style right after clearing puts it back at id 0.
    intern(CellStyle{});
}
