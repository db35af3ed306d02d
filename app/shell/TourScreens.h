#pragma once

#include "core/BaseNavigationController.h"
#include "shell/AppDelegate.h"

#include "platform/ui/DrawerController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

// What the screenshot tour's steps reach on the application's window: its drawer, the screen
// presented over the drawer and the drawer's centre stack. Each gives nothing when there is none.
namespace tour {

inline platform::DrawerController *drawer() { return AppDelegate::shared().drawerController(); }

inline platform::ViewController *presented()
{
    platform::Window *w = AppDelegate::shared().window();
    platform::ViewController *top = w->topPresentedViewController();
    return top != w->rootViewController() ? top : nullptr;
}

inline platform::NavigationController *presentedStack()
{
    return qobject_cast<platform::NavigationController *>(presented());
}

// The top screen of the presented stack, when it is a Screen.
template <class Screen>
Screen *presentedScreen()
{
    platform::NavigationController *nav = presentedStack();
    return nav ? qobject_cast<Screen *>(nav->topViewController()) : nullptr;
}

// Presents the screen in a stack of its own over the window's root, without animation.
inline void present(platform::ViewController *screen)
{
    AppDelegate::shared().window()->rootViewController()->presentViewController(new BaseNavigationController(screen), false);
}

inline void dismissPresented(bool animated = false)
{
    if (platform::ViewController *top = presented())
        top->dismissViewControllerAnimated(animated);
}

inline platform::NavigationController *centreStack()
{
    platform::DrawerController *d = drawer();
    return d ? qobject_cast<platform::NavigationController *>(d->centerViewController()) : nullptr;
}

// Back one screen in the centre stack.
inline void back()
{
    if (platform::NavigationController *nav = centreStack())
        nav->popViewControllerAnimated(false);
}

} // namespace tour
