#pragma once

#include <QFont>
#include <QString>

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
    static QFont named(const QString &family, int size);
};

} // namespace platform
