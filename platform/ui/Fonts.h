#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace platform {

// The one place screens take fonts from. A size is in points of the phone's screen, and one
// point is one device-independent pixel, so every font is sized in pixels: a typographic
// point at 96 DPI would come out a third larger than the layout it was measured for.
class Fonts {
public:
    Fonts() = delete;
    // The system font at a size.
    static QFont system(int size);
    static QFont bold(int size);
    // A named family at a size; a family the machine lacks falls back to the system font.
    // The phone's PostScript names stand for the nearest installed faces: "ArialMT" for a
    // plain sans (Liberation Sans or Arimo, else DejaVu Sans), "Palatino-Roman" for a book
    // serif (P052 or TeX Gyre Pagella, else DejaVu Serif).
    static QFont named(const QString &family, int size);
    // The installed families tried for a family name, in order, before the system font's.
    static QStringList familiesFor(const QString &family);
};

} // namespace platform
