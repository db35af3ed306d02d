#pragma once

#include "support/HomeTest.h"
#include "support/ScreenDriver.h"

#include "shell/AppDelegate.h"

#include "platform/app/Scheduler.h"
#include "platform/app/SharedInstances.h"
#include "platform/kits/LocationKit.h"
#include "platform/ui/DrawerController.h"
#include "platform/ui/Window.h"

// A launched application (window, drawer frame, home menu) on a manual clock.
class ShellTest : public testsupport::HomeTest {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        clock = &useManualScheduler();
        // No servers here: without a fix there is no "定位失败" alert over the menus.
        platform::LocationKit::setLocationServicesEnabled(false);
    }

    void launch()
    {
        AppDelegate::shared().applicationDidFinishLaunchingWithOptions();
        testsupport::ScreenDriver::settle();
    }

    platform::DrawerController *drawer() { return AppDelegate::shared().drawerController(); }

    platform::ManualScheduler *clock = nullptr;
};
