#pragma once

#include <QRect>
#include <QString>

class QWidget;

namespace testsupport {

// How a collect star reads on a button, from the pixels its window paints (not from the
// picture's name): the box its strokes cover where they stand out from the bar behind them,
// and whether the star's middle is ink (a filled star) or shows the bar through it (an outline).
struct StarLook {
    QRect box; // the pixels that stand out, in the button's coordinates; empty when none do
    bool filled = false;

    static StarLook of(QWidget *button);
    // Two looks at the same size and place, within a point or two of drawing.
    static bool samePlace(const StarLook &a, const StarLook &b);
    QString describe() const;
};

} // namespace testsupport
