#pragma once

#include <QByteArray>
#include <QList>

namespace devserver {

// A GIF89a writer for animated pictures (Qt reads GIF but does not write it), without a GUI
// library: the caller gives one palette for all frames and each frame as palette indices,
// row by row. The frames are LZW-packed and loop for ever; index kTransparent is see-through.
// The bundle's picture drawer and the devserver's demo media both write their GIFs with it.
class GifEncoder {
public:
    static constexpr int kTransparent = 255;

    // palette: at most 255 colours as 0xRRGGBB (the rest of the 256 entries are black);
    // every frame holds width × height indices. Empty when there are no frames or a frame
    // has the wrong size.
    static QByteArray encode(int width, int height, const QList<quint32> &palette,
                             const QList<QByteArray> &frames, int delayCentiseconds);
};

} // namespace devserver
