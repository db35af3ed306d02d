/*
 * Follows one panel from its waiting place under the screen, up into view and down again, checking
 * its layout on the way. The done callback is counted separately from the movement: sliding up
 * must not run it, and a click on the button runs it once.
 */
#include "core/SlideUpPanel.h"

#include "support/HomeTest.h"

#include "platform/app/Application.h"

#include <QLabel>
#include <QPushButton>

namespace {

class SlideUpPanelTest : public testsupport::HomeTest {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        useManualScheduler();
        h = platform::Application::sharedApplication().screenSize().height();
        w = platform::Application::sharedApplication().screenSize().width();
        // The screen is 64 points shorter than the device, so y = h - 64 is its lower edge and a
        // panel placed there is out of view.
        screen.resize(w, h - 64);
    }
    QWidget screen;
    int h = 0;
    int w = 0;
};

TEST_F(SlideUpPanelTest, WaitsBelowTheScreenSlidesUpByItsHeightAndDownAgain)
{
    int done = 0;
    auto *panel = new SlideUpPanel("入学年份", "yearPanel", &screen, [&] { ++done; });
    new QWidget(&screen); // made after the panel, so only raising puts the panel in front
    EXPECT_EQ(panel->objectName(), "yearPanel");
    EXPECT_EQ(panel->geometry(), QRect(0, h - 64, w, SlideUpPanel::kHeight));
    EXPECT_EQ(panel->titleLabel()->text(), "入学年份");
    EXPECT_EQ(panel->titleLabel()->geometry(), QRect(100, 0, w - 200, SlideUpPanel::contentTop()));
    EXPECT_TRUE(panel->titleLabel()->font().bold());
    EXPECT_EQ(panel->doneButton()->text(), "完成");
    EXPECT_EQ(panel->doneButton()->geometry(), QRect(250, 0, 60, SlideUpPanel::contentTop()));

    panel->slideUp();
    EXPECT_EQ(panel->y(), h - 64 - SlideUpPanel::kHeight);
    // Qt keeps children in stacking order and raising moves a widget to the end of the list, so
    // the last child is the one in front.
    EXPECT_EQ(screen.children().last(), panel) << "a shown panel is in front of the screen's other views";
    EXPECT_EQ(done, 0);
    panel->doneButton()->click();
    EXPECT_EQ(done, 1);
    panel->slideDown();
    EXPECT_EQ(panel->y(), h - 64);
}

} // namespace
