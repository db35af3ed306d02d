/*
 * Checks the geometry helpers on bare widgets. One test runs a table of changes, each from a known
 * start rectangle to an expected one; the other reads edges, corners and size from a single
 * rectangle.
 */
#include "core/ViewGeometry.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

// One row of the table: change is applied to a widget placed at start, and the whole resulting
// rectangle is compared, so a side effect on another edge or size fails too.
struct Case {
    const char *name;
    QRect start;
    std::function<void(QWidget *)> change;
    QRect expected;
};

TEST(ViewGeometryTest, SettersKeepWhatTheyDoNotName)
{
    const QRect f(10, 20, 50, 30);
    // Setting the bottom or right edge moves the view and keeps its size: bottom 100 with height
    // 30 gives y = 70. Fitting keeps the origin and the proportions and only shrinks: 100 x 200
    // into 50 x 50 is scaled by 50 / 200 to 25 x 50, while 40 x 30 stays as it is. A height of
    // zero must still give a usable result, 50 x 0.
    const Case cases[] = {
        {"setBottom", f, [](QWidget *v) { ViewGeometry::setBottom(v, 100); }, QRect(10, 70, 50, 30)},
        {"setRight", f, [](QWidget *v) { ViewGeometry::setRight(v, 100); }, QRect(50, 20, 50, 30)},
        {"setLeft", f, [](QWidget *v) { ViewGeometry::setLeft(v, 3); }, QRect(3, 20, 50, 30)},
        {"setTop", f, [](QWidget *v) { ViewGeometry::setTop(v, 4); }, QRect(10, 4, 50, 30)},
        {"setWidth", f, [](QWidget *v) { ViewGeometry::setWidth(v, 7); }, QRect(10, 20, 7, 30)},
        {"setHeight", f, [](QWidget *v) { ViewGeometry::setHeight(v, 8); }, QRect(10, 20, 50, 8)},
        {"setOrigin", f, [](QWidget *v) { ViewGeometry::setOrigin(v, {1, 2}); }, QRect(1, 2, 50, 30)},
        {"setSize", f, [](QWidget *v) { ViewGeometry::setSize(v, {5, 6}); }, QRect(10, 20, 5, 6)},
        {"moveBy", f, [](QWidget *v) { ViewGeometry::moveBy(v, {5, -5}); }, QRect(15, 15, 50, 30)},
        {"scaleBy", f, [](QWidget *v) { ViewGeometry::scaleBy(v, 2); }, QRect(10, 20, 100, 60)},
        {"fit tall", QRect(0, 0, 100, 200), [](QWidget *v) { ViewGeometry::fitInSize(v, {50, 50}); }, QRect(0, 0, 25, 50)},
        {"fit small", QRect(0, 0, 40, 30), [](QWidget *v) { ViewGeometry::fitInSize(v, {50, 50}); }, QRect(0, 0, 40, 30)},
        {"fit zero height", QRect(0, 0, 100, 0), [](QWidget *v) { ViewGeometry::fitInSize(v, {50, 50}); }, QRect(0, 0, 50, 0)},
        {"fit wide", QRect(2, 3, 200, 40), [](QWidget *v) { ViewGeometry::fitInSize(v, {50, 50}); }, QRect(2, 3, 50, 10)},
    };
    for (const Case &c : cases) {
        // Names the row in a failure message, since all rows share one check.
        SCOPED_TRACE(c.name);
        QWidget view;
        view.setGeometry(c.start);
        c.change(&view);
        EXPECT_EQ(view.geometry(), c.expected);
    }
}

TEST(ViewGeometryTest, DerivedPoints)
{
    QWidget view;
    view.setGeometry(10, 20, 50, 30);
    // The right edge is x + width, 10 + 50 = 60, and the bottom is 20 + 30 = 50. QRect::right()
    // and QRect::bottom() would give one less, so they cannot stand in for these helpers.
    EXPECT_EQ(ViewGeometry::right(&view), 60);
    EXPECT_EQ(ViewGeometry::bottom(&view), 50);
    EXPECT_EQ(ViewGeometry::topRight(&view), QPointF(60, 20));
    EXPECT_EQ(ViewGeometry::bottomLeft(&view), QPointF(10, 50));
    EXPECT_EQ(ViewGeometry::bottomRight(&view), QPointF(60, 50));
    EXPECT_EQ(ViewGeometry::size(&view), QSizeF(50, 30));
}

} // namespace
