#pragma once

#include <QString>

// One picture of a bubble markup text: its size in points, its bundle file and the index
// of its placeholder character in the attributed string.
struct MarkupImageEntry {
    int width = 0;
    int height = 0;
    QString fileName;
    int location = 0;

    bool operator==(const MarkupImageEntry &) const = default;
};
