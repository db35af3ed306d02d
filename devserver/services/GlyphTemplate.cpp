/*
 * Draws a character as a grey template on a practice grid. Fontconfig picks the font file once per
 * process; FreeType then renders the character's outline into a square of coverage values from 0
 * to 255, and these are blended over the grid and written as a PNG. An empty result passes
 * upwards: no usable font, a character the font lacks or a failed rendering gives no picture.
 */
#include "devserver/services/GlyphTemplate.h"

#include "devserver/services/DemoPng.h"

#include <QList>
#include <QMutex>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

namespace devserver {

namespace {

struct FontFace {
    QByteArray file;
    int index = 0;
};

// The CJK face fontconfig chooses for simplified Chinese, looked up once.
const FontFace &cjkFace()
{
    // Initialising a function-local static is thread-safe, so simultaneous first calls run the
    // lookup once. A failed lookup is kept too and leaves the file name empty.
    static const FontFace face = [] {
        FontFace found;
        FcPattern *pattern = FcNameParse(reinterpret_cast<const FcChar8 *>("Noto Sans CJK SC:lang=zh-cn"));
        if (!pattern)
            return found;
        // Both substitutions must come before the match: they apply the configuration's rules and
        // fill in what the pattern leaves open.
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern *match = FcFontMatch(nullptr, pattern, &result)) {
            FcChar8 *file = nullptr;
            int index = 0;
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
                // The string belongs to the match, so it is copied before the match is destroyed.
                found.file = QByteArray(reinterpret_cast<const char *>(file));
                // One font file can hold several faces; the index says which one was matched.
                if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch)
                    found.index = index;
            }
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
        return found;
    }();
    return face;
}

// FreeType's library object is not for two threads at once; the servers' threads share
// this one lock (a template is drawn once, then served from its file).
QMutex &freeTypeLock()
{
    static QMutex lock;
    return lock;
}

} // namespace

QString GlyphTemplate::fontFile() { return QString::fromLocal8Bit(cjkFace().file); }

QByteArray GlyphTemplate::coverage(const QString &character, int size)
{
    const FontFace &face = cjkFace();
    // Counts code points, not UTF-16 units, so a rare character stored as a surrogate pair is
    // still one.
    const QList<uint> code = character.toUcs4();
    if (face.file.isEmpty() || code.size() != 1 || size < 8 || size > 4096)
        return {};
    QMutexLocker lock(&freeTypeLock());
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return {};
    QByteArray pixels;
    FT_Face ft = nullptr;
    if (FT_New_Face(library, face.file.constData(), face.index, &ft) == 0) {
        // Glyph 0 is the font's "missing character", so it counts as a failure.
        const FT_UInt glyph = FT_Get_Char_Index(ft, code.first());
        // The checks run in order and stop at the first failure, since loading depends on the
        // pixel size and the outline on the load. A size of 200 asks for 160 pixels, which leaves
        // a margin for the grid. Bitmaps are refused because only an outline can be moved and
        // rendered below.
        if (glyph != 0 && FT_Set_Pixel_Sizes(ft, 0, FT_UInt(size * 4 / 5)) == 0
            && FT_Load_Glyph(ft, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0
            && ft->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
            FT_Outline *outline = &ft->glyph->outline;
            // The ink box's centre onto the square's (26.6 fixed point, y upwards).
            FT_BBox box;
            FT_Outline_Get_CBox(outline, &box);
            // One pixel is 64 units, so the centre of the square is size × 32. For size 200 that
            // is 6400; a box from 640 to 9600 has its middle at 5120 and moves by 1280 units, or
            // 20 pixels.
            FT_Outline_Translate(outline, FT_Pos(size) * 32 - (box.xMin + box.xMax) / 2,
                                 FT_Pos(size) * 32 - (box.yMin + box.yMax) / 2);
            // FreeType draws into this buffer and does not clear it, so it has to start at zero
            // coverage.
            pixels = QByteArray(qsizetype(size) * size, '\0');
            FT_Bitmap bitmap{};
            bitmap.rows = unsigned(size);
            bitmap.width = unsigned(size);
            bitmap.pitch = size; // positive: the first row is the top one
            bitmap.buffer = reinterpret_cast<unsigned char *>(pixels.data());
            bitmap.num_grays = 256;
            bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
            if (FT_Outline_Get_Bitmap(library, outline, &bitmap) != 0)
                pixels.clear();
        }
        // The face goes before the library that made it.
        FT_Done_Face(ft);
    }
    FT_Done_FreeType(library);
    return pixels;
}

QByteArray GlyphTemplate::png(const QString &character, int size)
{
    const QByteArray ink = coverage(character, size);
    if (ink.isEmpty())
        return {};
    constexpr int kPaper = 255;
    constexpr int kInk = 110; // grey: the traced red line shows over it
    const int gridRed = 0xF0, gridOther = 0xB4;
    QByteArray rgb(qsizetype(size) * size * 3, char(kPaper));
    // Does no range check: callers keep x and y inside the square. The grid's fixed offsets rely
    // on coverage having refused sizes below 8.
    const auto set = [&](int x, int y, int r, int g, int b) {
        char *p = rgb.data() + (qsizetype(y) * size + x) * 3;
        p[0] = char(r);
        p[1] = char(g);
        p[2] = char(b);
    };
    // The practice grid: the frame and the two dashed middle lines.
    for (int i = 0; i < size; ++i) {
        for (int edge : {0, 1, size - 2, size - 1}) {
            set(i, edge, gridRed, gridOther, gridOther);
            set(edge, i, gridRed, gridOther, gridOther);
        }
        if ((i / 8) % 2 == 0) {
            set(i, size / 2, gridRed, gridOther, gridOther);
            set(size / 2, i, gridRed, gridOther, gridOther);
        }
    }
    // The ink comes after the grid because it is mixed with the colour already there, which keeps
    // soft edges smooth across grid lines.
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int cover = quint8(ink[qsizetype(y) * size + x]);
            if (cover == 0)
                continue;
            const char *p = rgb.constData() + (qsizetype(y) * size + x) * 3;
            // Full coverage gives exactly kInk. A coverage of 128 turns white 255 into 183 and a
            // grid value of 180 into 145.
            const auto blend = [cover](int under) { return under + (kInk - under) * cover / 255; };
            set(x, y, blend(quint8(p[0])), blend(quint8(p[1])), blend(quint8(p[2])));
        }
    }
    return DemoPng::rgb(size, size, rgb);
}

} // namespace devserver
