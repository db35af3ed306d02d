#pragma once

#include <QByteArray>

namespace devserver {

// Small demo pictures drawn without a GUI library: a PNG (8-bit RGB, stored rows, zlib
// compressed) of a diagonal two-colour gradient with a light band across its middle, so
// that each category's pictures are told apart at a glance.
class DemoPng {
public:
    struct Rgb {
        int red;
        int green;
        int blue;
    };
    static QByteArray gradient(int width, int height, Rgb from, Rgb to);
    // Any picture: rows of width × 3 bytes (red, green, blue), top row first.
    static QByteArray rgb(int width, int height, const QByteArray &pixels);
};

} // namespace devserver
