#include "support/StarLook.h"

#include "support/LayoutCheck.h"

#include <QImage>
#include <QWidget>

namespace testsupport {

StarLook StarLook::of(QWidget *button)
{
    QWidget *top = button->window();
    const QImage shot = top->grab(QRect(button->mapTo(top, QPoint(0, 0)), button->size())).toImage();
    // The bar at the button's corner, where no star reaches. Not the colour most of the
    // button shows: a filled star can cover more of it than the bar does, and on a gradient
    // bar no one shade covers much.
    const QColor ground = QColor::fromRgb(shot.pixel(0, 0));
    const auto inked = [&](int x, int y) {
        return LayoutCheck::contrastRatio(QColor::fromRgb(shot.pixel(x, y)), ground) >= LayoutCheck::kLeastContrast;
    };
    StarLook look;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (inked(x, y))
                look.box |= QRect(x, y, 1, 1);
    if (look.box.isEmpty())
        return look;
    // The middle 3 x 3 pixels of the star's box, wherever on the button the star is drawn:
    // inside its inner pentagon, empty in an outline.
    const QPoint c = look.box.center();
    int count = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            count += inked(c.x() + dx, c.y() + dy);
    look.filled = count >= 5;
    return look;
}

bool StarLook::samePlace(const StarLook &a, const StarLook &b)
{
    const auto near = [](int p, int q) { return qAbs(p - q) <= 2; };
    return !a.box.isEmpty() && near(a.box.left(), b.box.left()) && near(a.box.top(), b.box.top()) &&
           near(a.box.right(), b.box.right()) && near(a.box.bottom(), b.box.bottom());
}

QString StarLook::describe() const
{
    return QStringLiteral("%1 star in %2,%3 %4x%5")
        .arg(filled ? QStringLiteral("filled") : QStringLiteral("outlined"))
        .arg(box.x())
        .arg(box.y())
        .arg(box.width())
        .arg(box.height());
}

} // namespace testsupport
