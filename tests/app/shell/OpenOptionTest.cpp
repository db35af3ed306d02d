#include "shell/OpenOption.h"

#include "payment/DonateViewController.h"
#include "payment/PayViewController.h"
#include "shell/AppDelegate.h"

#include "support/AppServerFixture.h"
#include "support/ScreenDriver.h"
#include "support/Wait.h"

#include "platform/ui/DrawerController.h"

namespace {

using testsupport::ScreenDriver;

class OpenOptionTest : public testsupport::AppServerFixture {};

TEST_F(OpenOptionTest, EachNameOpensItsScreenOverTheLaunchedApplication)
{
    ASSERT_TRUE(AppDelegate::shared().applicationDidFinishLaunchingWithOptions({}));
    ScreenDriver::settle();
    EXPECT_FALSE(OpenOption::open("nowhere"));

    ASSERT_TRUE(OpenOption::open("recharge"));
    ASSERT_TRUE(testsupport::waitFor([] { return dynamic_cast<PayViewController *>(ScreenDriver::visibleScreen()); }));
    auto *pay = dynamic_cast<PayViewController *>(ScreenDriver::visibleScreen());
    ASSERT_TRUE(testsupport::waitFor([pay] { return pay->integralTableView()->isVisible(); }));
    pay->backAction();
    ScreenDriver::settle();

    ASSERT_TRUE(OpenOption::open("donation"));
    ASSERT_TRUE(testsupport::waitFor([] { return dynamic_cast<DonateViewController *>(ScreenDriver::visibleScreen()); }));
    EXPECT_TRUE(ScreenDriver::isShowing("我要捐款"));
}

} // namespace
