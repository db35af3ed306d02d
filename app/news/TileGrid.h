#pragma once

#include "platform/ui/Animation.h"
#include "platform/ui/ScrollView.h"

#include <QFont>
#include <QLabel>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QWidget>

// The grid the channel editor and the area chooser lay their tiles out on: 70 x 40 tiles,
// four a row from x 20; the first group from y 50, the second group's heading one row
// below the first group, its tiles a row further down.
//
// A tile is found, and sent, by the place it rests at, never by its frame of the moment:
// Qt's animations move the frame itself step by step, so a tile still sliding would be
// found half way, and a trade with it would give the dragged tile a home between places.
class TileGrid {
public:
    static constexpr int kSlideMs = 300;

    // Rows taken by the first heading and the first group of n tiles.
    static int secondGroupRow(int n) { return n % 4 != 0 ? n / 4 + 2 : n / 4 + 1; }
    static QRect firstGroupFrame(int i) { return QRect(i % 4 * 70 + 20, i / 4 * 40 + 50, 70, 40); }
    static QRect secondGroupFrame(int i, int firstCount)
    {
        return QRect(i % 4 * 70 + 20, secondGroupRow(firstCount) * 40 + i / 4 * 40 + 50, 70, 40);
    }
    static int secondHeadingY(int firstCount) { return secondGroupRow(firstCount) * 40 + 20; }
    // Where tile i of a group rests, with firstCount tiles in the first group.
    static QRect restingFrame(bool firstGroup, int i, int firstCount)
    {
        return firstGroup ? firstGroupFrame(i) : secondGroupFrame(i, firstCount);
    }

    // The index of the first tile of the group other than `self` whose place holds the point;
    // -1 when there is none.
    template <class Tile>
    static int indexOfPoint(QPoint point, const QList<Tile *> &group, const Tile *self, bool firstGroup, int firstCount)
    {
        for (int i = 0; i < group.size(); ++i)
            if (group[i] != self && restingFrame(firstGroup, i, firstCount).contains(point))
                return i;
        return -1;
    }

    // Slides a tile (or a heading) to a point, in place of any slide of it still under way:
    // two would fight over where it ends.
    static void slide(QWidget *widget, QPoint to)
    {
        platform::Animation::stop(widget);
        platform::Animation::move(widget, to, kSlideMs);
    }

    // A dragged tile at index `mine` trades with the tile at `found`: that one slides to the
    // dragged tile's place and the two change places in the group. The dragged tile stays
    // under the finger; its new place is restingFrame(firstGroup, found, firstCount).
    template <class Tile>
    static void trade(QList<Tile *> &group, int mine, int found, bool firstGroup, int firstCount)
    {
        slide(group[found], restingFrame(firstGroup, mine, firstCount).topLeft());
        group.swapItemsAt(mine, found);
    }

    // A heading or hint on the grid, in the system font of px points, bold or not.
    static QLabel *label(QWidget *grid, const QString &text, QRect frame, int px, bool bold)
    {
        auto *l = new QLabel(text, grid);
        l->setGeometry(frame);
        QFont f;
        f.setPixelSize(px);
        f.setBold(bold);
        l->setFont(f);
        l->show();
        return l;
    }

    // A tile for each model of both groups at its place in the scroller's content, dressed
    // by dress(tile, model) (its name and model), knowing the second heading and both groups,
    // appended to its group and shown. Once the last tile of the second group stands, the
    // content is sized to hold it (never when that group is empty).
    template <class Tile, class Model, class Dress>
    static void build(const QList<Model> &first, const QList<Model> &second, QList<Tile *> &firstTiles,
                      QList<Tile *> &secondTiles, platform::ScrollView *scroller, QLabel *secondHeading, int width,
                      Dress dress)
    {
        auto place = [&](const Model &model, QRect frame, QList<Tile *> *group) {
            auto *tile = new Tile(frame, scroller->contentView());
            dress(tile, model);
            tile->setMoreChannelsLabel(secondHeading);
            tile->setLists(&firstTiles, &secondTiles, group);
            group->append(tile);
            tile->show();
            return tile;
        };
        const int n = int(first.size());
        for (int i = 0; i < n; ++i)
            place(first[i], firstGroupFrame(i), &firstTiles);
        for (int i = 0; i < second.size(); ++i) {
            Tile *tile = place(second[i], secondGroupFrame(i, n), &secondTiles);
            if (i == second.size() - 1)
                scroller->setContentSize(QSize(width, qMax(tile->geometry().bottom() + 1, scroller->height())));
        }
    }

    // Every tile of both groups slides to its place, and the second heading to its row.
    template <class Tile>
    static void layOut(const QList<Tile *> &first, const QList<Tile *> &second, QWidget *secondHeading)
    {
        const int n = int(first.size());
        for (int i = 0; i < n; ++i)
            slide(first[i], firstGroupFrame(i).topLeft());
        for (int i = 0; i < second.size(); ++i)
            slide(second[i], secondGroupFrame(i, n).topLeft());
        if (secondHeading)
            slide(secondHeading, QPoint(secondHeading->x(), secondHeadingY(n)));
    }
};
