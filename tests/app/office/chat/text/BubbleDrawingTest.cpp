#include "office/chat/text/BubbleTextView.h"
#include "office/chat/text/CustomMethod.h"
#include "office/chat/text/FaceTable.h"
#include "office/chat/text/MarkupParser.h"

#include "support/HomeTest.h"
#include "support/ScreenDriver.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/RectString.h"

#include <QImage>
#include <gtest/gtest.h>
#include <limits>

namespace {

using testsupport::ScreenDriver;
using BubbleDrawingTest = testsupport::HomeTest;

const QColor kGround(0, 90, 200);

// How many pixels of the rectangle differ from the ground.
int inked(const QImage &image, const QRect &r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += image.pixelColor(x, y) != kGround;
    return n;
}

// A held link is filled behind its text until the lift; the places of faces stay clear of
// everything the view draws, the fill included, for the pictures laid over them.
TEST_F(BubbleDrawingTest, AHeldLinkIsHighlightedAndFacePlacesStayClear)
{
    QWidget host;
    host.resize(320, 80);
    host.setAutoFillBackground(true);
    QPalette palette = host.palette();
    palette.setColor(QPalette::Window, kGround);
    host.setPalette(palette);
    auto *view = new BubbleTextView(&host);
    MarkupParser parser;
    platform::AttributedString text =
        parser.attrStringFromMarkup(CustomMethod::markupForBody(QStringLiteral("ab[微笑]cd efgh"), FaceTable::load()));
    platform::TextAttributes font;
    font.font = platform::Fonts::system(16);
    text.addAttributes(font, 0, text.length());
    view->setAttString(text, parser.images());
    view->setAutomaticallyAddLinksForType(0);
    view->setHighlightedLinkColor(QColor(255, 255, 0));
    view->move(10, 10);
    view->resize(view->sizeThatFits(QSizeF(300, std::numeric_limits<float>::max())).toSize());
    view->addCustomLink(QUrl("https://a.cn"), 0, 6); // "ab", the face, "cd"
    host.show();
    ScreenDriver::activateWindow();
    ScreenDriver::settle();
    view->displayLayer();
    ASSERT_EQ(view->imageInfoArr().size(), 1);
    // Inside the place by a pixel: its edges fall between pixels.
    const QRect face = platform::RectString::toRect(view->imageInfoArr()[0].value(2))
                           .toRect()
                           .translated(view->pos())
                           .adjusted(1, 1, -1, -1);
    const QRect line(view->pos(), view->size());

    const QImage before = host.grab().toImage();
    EXPECT_EQ(inked(before, face), 0) << "nothing is drawn at the face's place";
    ScreenDriver::pressAt(view, QPoint(4, view->height() / 2));
    ASSERT_TRUE(view->activeLink().has_value());
    const QImage held = host.grab().toImage();
    // The fill: many more pixels of the line are not ground, but not at the face's place.
    EXPECT_GT(inked(held, line), inked(before, line) + 200);
    EXPECT_EQ(inked(held, face), 0);
    int filled = 0;
    for (int y = line.top(); y <= line.bottom(); ++y)
        for (int x = line.left(); x <= line.right(); ++x)
            filled += held.pixelColor(x, y) == QColor(255, 255, 0);
    EXPECT_GT(filled, 200);
    ScreenDriver::releaseAt(view, QPoint(4, view->height() / 2));
    EXPECT_FALSE(view->activeLink().has_value());
    EXPECT_EQ(inked(host.grab().toImage(), line), inked(before, line));
}

} // namespace
