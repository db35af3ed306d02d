/*
 * Tells a filled star from an outlined one by counting pixels that contrast enough with the
 * button's ground, first over the whole button and then in a small patch at the star's middle.
 */
#include "support/StarMark.h"

#include "support/LayoutCheck.h"

#include <QImage>
#include <QWidget>

namespace testsupport {

QString StarMark::on(QWidget *button)
{
    QWidget *top = button->window();
    const QImage shot = top->grab(QRect(button->mapTo(top, QPoint(0, 0)), button->size())).toImage();
    const QColor ground = LayoutCheck::inkOf(button).ground;
    const auto inked = [&](int x, int y) {
        return LayoutCheck::contrastRatio(QColor::fromRgb(shot.pixel(x, y)), ground) >= LayoutCheck::kLeastContrast;
    };
    int anywhere = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            anywhere += inked(x, y);
    if (anywhere == 0)
        return QStringLiteral("none");
    // A star's middle: the nine pixels about its centre, a little below the picture's, where
    // its five points meet.
    const int cx = shot.width() / 2;
    // For a picture 100 pixels high this is row 54, four below the centre.
    const int cy = shot.height() / 2 + shot.height() / 25;
    int middle = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            middle += inked(cx + dx, cy + dy);
    // Five of nine is a majority, so a few stray edge pixels do not decide the answer.
    return middle >= 5 ? QStringLiteral("filled") : QStringLiteral("empty");
}

} // namespace testsupport
