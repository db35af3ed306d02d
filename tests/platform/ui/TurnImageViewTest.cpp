/*
 * Checks a view that turns a picture about its upright middle line, by drawing it into an image
 * and sampling colours. The fixture builds a two-coloured picture for each test, drawnAt sets an
 * angle and renders, and near judges a sampled pixel. One test samples half and whole turns; the
 * other gets the turned corners from turnTransform and picks its sample points from them.
 */
#include "platform/ui/TurnImageView.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <numbers>

using platform::TurnImageView;

namespace {

constexpr double kPi = std::numbers::pi;
const QColor kLeft(220, 30, 30);
const QColor kRight(30, 30, 220);

// A 300 x 200 view showing a picture whose left half is red and right half blue.
class TurnImageViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QImage picture(300, 200, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixelColor(x, y, x < 150 ? kLeft : kRight);
        view.setImage(QPixmap::fromImage(picture));
        view.resize(300, 200);
    }
    QImage drawnAt(double radians)
    {
        view.setAngle(radians);
        QImage out(view.size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so without this fill the checks for alpha 0 would
        // read leftover memory.
        out.fill(Qt::transparent);
        view.render(&out, QPoint(), QRegion(), QWidget::DrawChildren); // the picture alone, no background
        return out;
    }
    static bool near(const QColor &a, const QColor &b)
    {
        // The two colours differ by 190 in red and in blue, so a margin of 40 cannot take one for
        // the other. The alpha limit rejects pixels where little or nothing was drawn.
        return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 && std::abs(a.blue() - b.blue()) < 40
               && a.alpha() > 200;
    }
    TurnImageView view;
};

TEST_F(TurnImageViewTest, AHalfTurnShowsThePicturesBackMirroredAndAWholeTurnItsFace)
{
    const struct {
        const char *name;
        double angle;
        QColor atLeft;
        QColor atRight;
    } cases[] = {
        {"at rest", 0, kLeft, kRight},
        {"half turn", kPi, kRight, kLeft},
        {"whole turn", 2 * kPi, kLeft, kRight},
        {"three half turns", 3 * kPi, kRight, kLeft},
    };
    for (const auto &c : cases) {
        const QImage shot = drawnAt(c.angle);
        EXPECT_TRUE(near(shot.pixelColor(20, 100), c.atLeft)) << c.name;
        EXPECT_TRUE(near(shot.pixelColor(280, 100), c.atRight)) << c.name;
    }
}

TEST_F(TurnImageViewTest, MidTurnTheNearerEdgeIsTallerThanTheFartherOne)
{
    // A third of a half turn: the picture's right edge comes nearer, its left goes away.
    const double angle = kPi / 3;
    const QTransform t = TurnImageView::turnTransform(angle, QSizeF(300, 200));
    const QPointF leftTop = t.map(QPointF(0, 0));
    const QPointF rightTop = t.map(QPointF(300, 0));
    ASSERT_GT(leftTop.y(), 10) << "the farther edge is shorter than the view";
    ASSERT_LT(rightTop.y(), 0) << "the nearer edge is taller than the view";
    const QImage shot = drawnAt(angle);
    // Row 3 is above the left corner, asserted to be below row 10, and under the right one,
    // asserted to be above row 0. The 4 pixels inwards keep the sample off the picture's side
    // edge.
    EXPECT_EQ(shot.pixelColor(int(leftTop.x()) + 4, 3).alpha(), 0) << "above the farther edge nothing is drawn";
    EXPECT_TRUE(near(shot.pixelColor(int(rightTop.x()) - 4, 3), kRight)) << "the nearer edge reaches the top";
    EXPECT_TRUE(near(shot.pixelColor(int(leftTop.x()) + 4, 100), kLeft));
    // Edge-on, nothing shows.
    const QImage edgeOn = drawnAt(kPi / 2);
    EXPECT_EQ(edgeOn.pixelColor(150, 100).alpha(), 0);
    EXPECT_EQ(edgeOn.pixelColor(20, 100).alpha(), 0);
}

} // namespace
