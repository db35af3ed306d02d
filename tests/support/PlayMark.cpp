#include "support/PlayMark.h"

#include "support/LayoutCheck.h"

#include <QImage>
#include <QWidget>

namespace testsupport {

QString PlayMark::on(QWidget *button)
{
    QWidget *top = button->window();
    const QImage shot = top->grab(QRect(button->mapTo(top, QPoint(0, 0)), button->size())).toImage();
    const QColor ground = LayoutCheck::inkOf(button).ground;
    const int y = shot.height() / 2;
    int runs = 0;
    bool inRun = false;
    // The middle of the row only: a round picture's rim meets the ground at its sides.
    for (int x = shot.width() / 5; x < shot.width() * 4 / 5; ++x) {
        const bool ink = LayoutCheck::contrastRatio(QColor::fromRgb(shot.pixel(x, y)), ground) >= LayoutCheck::kLeastContrast;
        runs += ink && !inRun;
        inRun = ink;
    }
    if (runs == 1)
        return QStringLiteral("play");
    if (runs == 2)
        return QStringLiteral("pause");
    return QStringLiteral("none (%1 runs)").arg(runs);
}

} // namespace testsupport
