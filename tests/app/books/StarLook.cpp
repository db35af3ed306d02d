/*
 * Renders a button's window to an image and works out where the star is and whether it is filled
 * from contrast with the button's ground. of() makes the look in two passes, first the box of
 * inked pixels, then its middle; samePlace() and describe() need only that result.
 */
#include "StarLook.h"

#include "support/LayoutCheck.h"

#include <QImage>
#include <QWidget>

using testsupport::LayoutCheck;

StarLook StarLook::of(QWidget *button)
{
    QWidget *top = button->window();
    // The grab starts at the button's own corner, so pixel 0,0 of the shot is the button's top
    // left and the box needs no further shift.
    const QImage shot = top->grab(QRect(button->mapTo(top, QPoint(0, 0)), button->size())).toImage();
    const QColor ground = LayoutCheck::inkOf(button).ground;
    const auto inked = [&](int x, int y) {
        return LayoutCheck::contrastRatio(QColor::fromRgb(shot.pixel(x, y)), ground) >= LayoutCheck::kLeastContrast;
    };
    StarLook look;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (inked(x, y))
                look.ink |= QRect(x, y, 1, 1);
    if (look.ink.isEmpty())
        return look;
    // The middle 3 x 3 pixels of the box: a star's inner pentagon, empty in an outline.
    const QPoint c = look.ink.center();
    int count = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            count += inked(c.x() + dx, c.y() + dy);
    // A majority of the nine samples decides: 5 inked pixels read as filled, 4 as an outline.
    look.filled = count >= 5;
    return look;
}

bool StarLook::samePlace(const StarLook &a, const StarLook &b)
{
    const auto near = [](int p, int q) { return qAbs(p - q) <= 2; };
    return !a.ink.isEmpty() && near(a.ink.left(), b.ink.left()) && near(a.ink.top(), b.ink.top()) &&
           near(a.ink.right(), b.ink.right()) && near(a.ink.bottom(), b.ink.bottom());
}

QString StarLook::describe() const
{
    return QStringLiteral("%1 star in %2,%3 %4x%5")
        .arg(filled ? QStringLiteral("filled") : QStringLiteral("outlined"))
        .arg(ink.x())
        .arg(ink.y())
        .arg(ink.width())
        .arg(ink.height());
}
