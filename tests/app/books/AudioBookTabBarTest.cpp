#include "AudioBookScreenTest.h"

#include "shell/RootViewController.h"

#include "support/LayoutCheck.h"

#include <QToolButton>

namespace {

using testsupport::LayoutCheck;
using testsupport::ScreenDriver;

class AudioBookTabBarTest : public AudioBookScreenTest {};

// The tab bar the shell makes for the audio books: the white tint on the green bar tells the
// tab in use from the others. Its picture is drawn white, theirs are not (yet still stand out
// from the bar), after each tap on a tab.
TEST_F(AudioBookTabBarTest, OnlyTheTabInUseIsDrawnWhite)
{
    platform::TabBarController *tabs = RootViewController::makeAudioBookTabBar();
    ScreenDriver::show(tabs);
    ASSERT_TRUE(waitForRequestsTo(kList, 3));
    ASSERT_TRUE(settled());
    ASSERT_EQ(tabs->tabButtons().size(), 3);
    const char *names[] = {"听", "类", "我"};
    for (int chosen : {0, 1, 2, 0}) {
        SCOPED_TRACE(names[chosen]);
        ScreenDriver::tap(tabs->tabButtons()[chosen]);
        ASSERT_TRUE(settled());
        ScreenDriver::settle();
        ASSERT_EQ(tabs->selectedIndex(), chosen);
        for (int i = 0; i < 3; ++i) {
            QToolButton *tab = tabs->tabButtons()[i];
            const int light = int(LayoutCheck::shadesOf(tab).light * tab->width() * tab->height() + 0.5);
            if (i == chosen)
                EXPECT_GE(light, 20) << names[i] << " in use shows no white picture";
            else
                EXPECT_LE(light, 2) << names[i] << " not in use is drawn white (" << light << " light pixels)";
            EXPECT_GE(LayoutCheck::inkOf(tab).inked, LayoutCheck::kInkedPixels) << names[i] << " does not stand out from the bar";
        }
    }
}

} // namespace
