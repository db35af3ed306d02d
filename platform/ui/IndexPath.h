/*
 * A section and row pair ordered by section first, usable as a key in sorted and hashed
 * containers.
 */
#pragma once

#include <QHashFunctions>

namespace platform {

// A row (or item) in a section.
struct IndexPath {
    int section = 0;
    int row = 0;
    int item() const { return row; }
    bool isValid() const { return section >= 0 && row >= 0; }
    friend bool operator==(const IndexPath &a, const IndexPath &b)
    {
        return a.section == b.section && a.row == b.row;
    }
    friend bool operator<(const IndexPath &a, const IndexPath &b)
    {
        return a.section != b.section ? a.section < b.section : a.row < b.row;
    }
};

// The section fills the upper 32 bits; the row is made unsigned so that a negative one cannot
// spill into them. Section 1, row 2 gives 0x100000002.
inline size_t qHash(const IndexPath &p, size_t seed = 0) { return QT_PREPEND_NAMESPACE(qHash)((qint64(p.section) << 32) | quint32(p.row), seed); }

} // namespace platform
