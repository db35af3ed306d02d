/*
 * Paints a handwriting animation in memory and packs it as a GIF. Stroke points, whether from the
 * caller, the fixed cross or a parsed trace text, are scaled to the picture and drawn by Canvas
 * into a buffer of one palette index per pixel. A single canvas serves the whole run: each stroke
 * goes over what is already there and the buffer is copied as the next frame, so the painting
 * order decides what each frame shows.
 */
#include "devserver/services/DemoGif.h"

#include "devserver/services/GifEncoder.h"

#include <QRegularExpression>

#include <cmath>

namespace devserver {

namespace {

// The values are positions in kPalette and go into the pixel bytes unchanged, so the two lists
// must keep the same order.
enum Colour : char { Paper = 0, Grid = 1, Faint = 2, Ink = 3 };
const QList<quint32> kPalette{0xFFFFFF, 0xF0B4B4, 0xDCDCDC, 0xC62828};

double leadingNumber(const QString &part)
{
    // Exponents are not part of the match: "12.5px" gives 12.5, "1e3" gives 1 and "abc" gives 0.
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)"));
    const QRegularExpressionMatch m = number.match(part);
    return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
}

class Canvas {
public:
    explicit Canvas(int size) : m_size(size), m_pixels(qsizetype(size) * size, Paper) {}

    // The practice grid: a frame and the two dashed middle lines.
    void grid()
    {
        for (int i = 0; i < m_size; ++i) {
            set(i, 0, Grid);
            set(i, m_size - 1, Grid);
            set(0, i, Grid);
            set(m_size - 1, i, Grid);
            // Dashes of four pixels: i = 0 to 3 is drawn, 4 to 7 is left blank.
            if ((i / 4) % 2 == 0) {
                set(i, m_size / 2, Grid);
                set(m_size / 2, i, Grid);
            }
        }
    }

    void stroke(const DemoGif::Stroke &points, double scale, double radius, char colour)
    {
        // One point makes no pair for the loop below, so it is drawn as a segment of zero length,
        // which comes out as a round dot.
        if (points.size() == 1)
            segment(points[0] * scale, points[0] * scale, radius, colour);
        for (qsizetype i = 1; i < points.size(); ++i)
            segment(points[i - 1] * scale, points[i] * scale, radius, colour);
    }

    const QByteArray &pixels() const { return m_pixels; }

private:
    void set(int x, int y, char colour)
    {
        // Without the range check an x beyond the edge would land in a neighbouring row.
        if (x >= 0 && y >= 0 && x < m_size && y < m_size)
            m_pixels[qsizetype(y) * m_size + x] = colour;
    }

    // Every pixel whose centre lies within radius of the segment a-b.
    void segment(QPointF a, QPointF b, double radius, char colour)
    {
        // Only the box around the segment, widened by the radius and clipped to the canvas, can
        // hold pixels to paint.
        const int left = qMax(0, int(std::floor(qMin(a.x(), b.x()) - radius)));
        const int right = qMin(m_size - 1, int(std::ceil(qMax(a.x(), b.x()) + radius)));
        const int top = qMax(0, int(std::floor(qMin(a.y(), b.y()) - radius)));
        const int bottom = qMin(m_size - 1, int(std::ceil(qMax(a.y(), b.y()) + radius)));
        const QPointF d = b - a;
        const double length2 = QPointF::dotProduct(d, d);
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x) {
                const QPointF p(x + 0.5, y + 0.5);
                // t is the place on the line nearest to p, 0 at a and 1 at b. Clamping it gives
                // the stroke round ends, and a zero-length segment uses a itself instead of
                // dividing by zero.
                double t = length2 > 0 ? QPointF::dotProduct(p - a, d) / length2 : 0.0;
                t = qBound(0.0, t, 1.0);
                const QPointF off = p - (a + d * t);
                if (QPointF::dotProduct(off, off) <= radius * radius)
                    set(x, y, colour);
            }
        }
    }

    int m_size;
    QByteArray m_pixels;
};

} // namespace

QByteArray DemoGif::strokes(const QList<Stroke> &strokes, double templateSize, int size)
{
    QList<Stroke> drawn;
    for (const Stroke &s : strokes) {
        if (!s.isEmpty())
            drawn.append(s);
    }
    // With the default sizes the scale is 200 / 600, so a point at 300 lands on 100, and the
    // radius is about 7.1 pixels.
    const double scale = templateSize > 0 ? size / templateSize : 1.0;
    const double radius = qMax(1.5, size / 28.0);
    Canvas canvas(size);
    canvas.grid();
    for (const Stroke &s : drawn)
        canvas.stroke(s, scale, radius, Faint);
    QList<QByteArray> frames{canvas.pixels()};
    for (const Stroke &s : drawn) {
        canvas.stroke(s, scale, radius, Ink);
        frames.append(canvas.pixels());
    }
    // The finished character stays for two more frames before the loop starts again.
    frames.append(frames.last());
    frames.append(frames.last());
    // Two strokes make 1 + 2 + 2 = 5 frames of 50 hundredths of a second, a loop of 2.5 seconds.
    return GifEncoder::encode(size, size, kPalette, frames, 50);
}

QList<DemoGif::Stroke> DemoGif::standInStrokes()
{
    return {
        {QPointF(110, 290), QPointF(300, 285), QPointF(490, 290)},
        {QPointF(300, 100), QPointF(300, 300), QPointF(300, 510)},
    };
}

DemoGif::Stroke DemoGif::parseCoordinates(const QString &text)
{
    Stroke points;
    for (const QString &piece : text.split(QLatin1Char(';'))) {
        const QStringList parts = piece.split(QLatin1Char('_'));
        // "10_20;;30_40_5" gives (10, 20) and (30, 40): the empty piece is dropped and a third
        // part is ignored.
        if (parts.size() < 2)
            continue;
        points.append(QPointF(leadingNumber(parts[0]), leadingNumber(parts[1])));
    }
    return points;
}

} // namespace devserver
