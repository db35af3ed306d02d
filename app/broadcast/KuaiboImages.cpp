#include "broadcast/KuaiboImages.h"

#include "platform/ui/Images.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// A new pixmap's content is undefined until filled; the transparent fill keeps what lies behind
// the drawn shape visible.
QPixmap canvas(int w, int h)
{
    QPixmap pm(w, h);
    pm.fill(Qt::transparent);
    return pm;
}

QPixmap placeholder()
{
    QPixmap pm(160, 120);
    pm.fill(QColor(228, 228, 228));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 200, 200));
    // A landscape: a sun and two hills.
    p.drawEllipse(QPointF(118, 36), 12, 12);
    QPainterPath hills;
    hills.moveTo(0, 120);
    hills.lineTo(50, 60);
    hills.lineTo(85, 95);
    hills.lineTo(110, 75);
    hills.lineTo(160, 120);
    hills.closeSubpath();
    p.drawPath(hills);
    return pm;
}

QPixmap cardBackground()
{
    QPixmap pm = canvas(40, 40);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(220, 220, 220));
    p.setBrush(Qt::white);
    // The half-pixel inset puts the one-pixel outline on pixel centres, so it fills the outermost
    // pixels without being cut off.
    p.drawRoundedRect(QRectF(0.5, 0.5, 39, 39), 8, 8);
    return pm;
}

QPixmap thumb(bool filled)
{
    QPixmap pm = canvas(44, 44);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor red(220, 60, 60);
    p.setPen(QPen(filled ? red : QColor(120, 120, 120), 2));
    p.setBrush(filled ? red : Qt::transparent);
    // The heart starts at its lower tip, rises over the left lobe to the notch at (22, 16) and
    // returns over the right one. The right half mirrors the left about x = 22, so a point moved
    // on one side needs its partner at 44 - x.
    QPainterPath heart;
    heart.moveTo(22, 34);
    heart.cubicTo(6, 24, 8, 10, 16, 10);
    heart.cubicTo(20, 10, 22, 14, 22, 16);
    heart.cubicTo(22, 14, 24, 10, 28, 10);
    heart.cubicTo(36, 10, 38, 24, 22, 34);
    p.drawPath(heart);
    return pm;
}

QPixmap person()
{
    QPixmap pm = canvas(44, 44);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 40));
    p.drawEllipse(QPointF(22, 16), 6, 6);
    // Qt counts angles in sixteenths of a degree, so 180 * 16 is the upper half of the ellipse:
    // shoulders from y = 24 to 34, just below the head, which ends at 22.
    p.drawChord(QRectF(11, 24, 22, 20), 0, 180 * 16);
    return pm;
}

} // namespace

QPixmap KuaiboImages::named(const QString &name)
{
    const QPixmap bundled = platform::Images::named(name);
    if (!bundled.isNull())
        return bundled;
    if (name == QLatin1String("主图大1.png"))
        return placeholder();
    if (name == QLatin1String("今日特别推荐.png"))
        return cardBackground();
    if (name == QLatin1String("news_praise.png"))
        return thumb(false);
    if (name == QLatin1String("news_praise_ok.png"))
        return thumb(true);
    if (name == QLatin1String("personblack.png"))
        return person();
    // For any other name this is the null pixmap from the failed lookup, so callers can test
    // isNull().
    return bundled;
}
