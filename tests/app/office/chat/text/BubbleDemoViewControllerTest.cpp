/*
 * Puts the bubble demo on screen inside a navigation controller and compares its bubbles with the
 * demo's own message list, one by one. Each bubble is measured in the demo view's coordinates, and
 * its face overlays are counted against the face codes in the text.
 */
#include "office/chat/text/BubbleDemoViewController.h"
#include "office/chat/text/BubbleTextView.h"

#include "core/BaseNavigationController.h"

#include "support/HomeTest.h"
#include "support/ScreenDriver.h"

#include "platform/ui/AnimatedImageView.h"
#include "platform/ui/Window.h"

#include <QPixmap>
#include <gtest/gtest.h>

namespace {

using BubbleDemoViewControllerTest = testsupport::HomeTest;

// The demo shows every message as a bubble inside the screen's width, with its faces laid
// over it, and the face keyboard below the list.
TEST_F(BubbleDemoViewControllerTest, ShowsEveryMessageAsABubbleWithItsFacesAndTheFaceKeyboard)
{
    auto *demo = new BubbleDemoViewController;
    testsupport::ScreenDriver::show(new BaseNavigationController(demo));
    testsupport::ScreenDriver::settle();
    ASSERT_TRUE(testsupport::ScreenDriver::isShowing(QStringLiteral("气泡演示")));
    const auto messages = BubbleDemoViewController::messages();
    ASSERT_EQ(demo->bubbles().size(), messages.size());
    const int width = demo->view()->width();
    for (int i = 0; i < messages.size(); ++i) {
        SCOPED_TRACE(i);
        BubbleTextView *bubble = demo->bubbles()[i];
        const QRect inScreen(bubble->mapTo(demo->view(), QPoint(0, 0)), bubble->size());
        EXPECT_GE(inScreen.left(), 0);
        EXPECT_LE(inScreen.right(), width);
        EXPECT_LE(bubble->width(), 201);
        // Counts opening brackets as face codes, so a demo message with a [ that starts no face
        // would break this check.
        const int faces = int(messages[i].first.count(QLatin1Char('[')));
        EXPECT_EQ(bubble->findChildren<platform::AnimatedImageView *>().size(), faces);
    }
    ASSERT_NE(demo->facePage(), nullptr);
    EXPECT_TRUE(demo->facePage()->isVisible());
    // Saves a picture of the window for looking at, only when the variable names a directory; the
    // outcome of saving is not checked.
    if (const QByteArray dir = qgetenv("ANLAN_TEST_PICTURES"); !dir.isEmpty())
        testsupport::ScreenDriver::window()->grab().save(QString::fromLocal8Bit(dir) + "/bubble-demo.png");
}

} // namespace
