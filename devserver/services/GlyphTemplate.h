#pragma once

#include <QByteArray>
#include <QString>

namespace devserver {

// A character's tracing template drawn from the character itself: its glyph from a CJK font
// (Noto Sans CJK SC, found through fontconfig) in grey on white paper, inside the practice
// grid (a frame and the two dashed middle lines, light red), on a square of size pixels. The
// glyph's ink box is centred in the square and 4/5 of the em square tall, so a character's
// stroke coordinates in the demo data (pixels of a 600 square) lie on its ink.
class GlyphTemplate {
public:
    // The PNG (8-bit RGB); empty when no CJK font is found or the font has no such glyph.
    static QByteArray png(const QString &character, int size);
    // The glyph's coverage alone, one byte a pixel (0 paper, 255 ink), size × size rows;
    // empty as above.
    static QByteArray coverage(const QString &character, int size);
    // Where the CJK font was found (empty: none).
    static QString fontFile();
};

} // namespace devserver
