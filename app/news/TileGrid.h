#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

class QWidget;

// The grid the channel editor and the area chooser lay their tiles out on: 70 x 40 tiles,
// four a row from x 20; the first group from y 50, the second group's heading one row
// below the first group, its tiles a row further down.
class TileGrid {
public:
    // Rows taken by the first heading and the first group of n tiles.
    static int secondGroupRow(int n) { return n % 4 != 0 ? n / 4 + 2 : n / 4 + 1; }
    static QRect firstGroupFrame(int i) { return QRect(i % 4 * 70 + 20, i / 4 * 40 + 50, 70, 40); }
    static QRect secondGroupFrame(int i, int firstCount)
    {
        return QRect(i % 4 * 70 + 20, secondGroupRow(firstCount) * 40 + i / 4 * 40 + 50, 70, 40);
    }
    static int secondHeadingY(int firstCount) { return secondGroupRow(firstCount) * 40 + 20; }
    // The index of the first tile of the list other than `self` whose frame holds the point.
    template <class Tile>
    static int indexOfPoint(QPoint point, const QList<Tile *> &list, const Tile *self)
    {
        for (int i = 0; i < list.size(); ++i)
            if (list[i] != self && list[i]->geometry().contains(point))
                return i;
        return -1;
    }
};
