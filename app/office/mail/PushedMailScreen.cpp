/*
 * Hides the tab bar each time the screen is about to appear, if there is one, after the base's own
 * step.
 */
#include "office/mail/PushedMailScreen.h"

#include "platform/ui/TabBarController.h"

PushedMailScreen::PushedMailScreen(QObject *parent) : BaseViewController(parent) {}

void PushedMailScreen::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    if (platform::TabBarController *tabs = tabBarController())
        tabs->setTabBarHidden(true);
}
