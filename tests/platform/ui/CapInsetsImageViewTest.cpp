#include "platform/ui/CapInsetsImageView.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

using platform::CapInsetsImageView;

namespace {

// A 60 x 60 picture of nine plain regions, each its own colour, split by the caps
// (top 30, left 20, bottom 20, right 20: a bubble's).
const QMargins kCaps(20, 30, 20, 20);
const QSize kPicture(60, 60);

QColor regionColour(int column, int row) { return QColor::fromHsv((column * 3 + row) * 40, 255, 255); }

QPixmap ninePatch()
{
    QImage img(kPicture, QImage::Format_RGB32);
    const int xs[] = {0, kCaps.left(), kPicture.width() - kCaps.right(), kPicture.width()};
    const int ys[] = {0, kCaps.top(), kPicture.height() - kCaps.bottom(), kPicture.height()};
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const int column = x < xs[1] ? 0 : x < xs[2] ? 1 : 2;
            const int row = y < ys[1] ? 0 : y < ys[2] ? 1 : 2;
            img.setPixelColor(x, y, regionColour(column, row));
        }
    return QPixmap::fromImage(img);
}

} // namespace

// Each region of the picture lands where the drawn caps put it, whatever the frame: caps
// that fit stay at their size, caps wider or taller than the frame shrink in proportion, so
// a one-line bubble keeps its corners, edges and tail in place.
TEST(CapInsetsImageViewTest, EveryRegionLandsWhereTheCapsAsDrawnPutIt)
{
    struct Case {
        const char *name;
        QSize frame;
        QMargins drawn; // the caps as drawn on that frame
    };
    const Case cases[] = {
        {"larger than the caps", {120, 90}, kCaps},
        {"lower than the caps (a one-line bubble)", {120, 40}, QMargins(20, 24, 20, 16)},
        {"narrower than the caps (a face alone)", {30, 90}, QMargins(15, 30, 15, 20)},
        {"smaller both ways", {24, 25}, QMargins(12, 15, 12, 10)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CapInsetsImageView view;
        view.setImage(ninePatch(), kCaps);
        view.resize(c.frame);
        const QImage shot = view.grab().toImage();
        ASSERT_EQ(shot.size(), c.frame);
        const int xs[] = {0, c.drawn.left(), c.frame.width() - c.drawn.right(), c.frame.width()};
        const int ys[] = {0, c.drawn.top(), c.frame.height() - c.drawn.bottom(), c.frame.height()};
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 3; ++row) {
                // The whole region but a border of 2 points, where smoothing blends neighbours.
                const QRect region = QRect(QPoint(xs[column], ys[row]), QPoint(xs[column + 1] - 1, ys[row + 1] - 1))
                                         .adjusted(2, 2, -2, -2);
                int wrong = 0;
                QPoint firstWrong;
                for (int y = region.top(); y <= region.bottom(); ++y)
                    for (int x = region.left(); x <= region.right(); ++x)
                        if (std::abs(shot.pixelColor(x, y).hue() - regionColour(column, row).hue()) > 6 && !wrong++)
                            firstWrong = QPoint(x, y);
                EXPECT_EQ(wrong, 0) << "region " << column << "," << row << " first wrong at " << firstWrong.x() << ","
                                    << firstWrong.y();
            }
    }
}
