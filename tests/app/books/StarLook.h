#pragma once

#include <QRect>
#include <QString>

class QWidget;

// How a collect star reads on a button, from the pixels its window paints (not from the
// picture's name): where its strokes stand out from the button's ground, and whether the
// middle of that box is ink (a filled star) or ground (an outline).
struct StarLook {
    QRect ink;          // the box of the pixels that stand out, in the button's coordinates
    bool filled = false;

    static StarLook of(QWidget *button);
    // Two looks at the same size and place, within a point or two of drawing.
    static bool samePlace(const StarLook &a, const StarLook &b);
    QString describe() const;
};
