#pragma once

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QString>

namespace devserver {

// Demo animations made in code: an animated GIF that writes a character stroke by stroke on
// a practice grid. The first frame shows every stroke faint, each further frame one more
// stroke in full colour, and the last frame stays a little longer before the loop restarts.
class DemoGif {
public:
    using Stroke = QList<QPointF>;

    // Points of the strokes are in a square template of templateSize pixels; the picture is
    // size × size. A stroke of one point is a dot; strokes without points are skipped.
    static QByteArray strokes(const QList<Stroke> &strokes, double templateSize = 600, int size = 200);

    // The strokes of "十" on a 600-pixel template: the animation for a name whose strokes
    // are not known.
    static QList<Stroke> standInStrokes();

    // A trace text "x_y;x_y;..." read the way the application reads it: pieces without "_"
    // give no point; each part's leading decimal number, else 0.
    static Stroke parseCoordinates(const QString &text);
};

} // namespace devserver
