/*
 * Puts a button at the left or right of a screen's navigation bar which, when tapped, toggles the
 * matching side of the drawer. The tap handlers capture nothing: each looks up the window's root
 * controller at the time of the tap, so a button may be made before the drawer exists. Without a
 * window, or with another kind of root controller, the tap does nothing.
 */
#include "core/DrawerButtons.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/DrawerController.h"
#include "platform/ui/Images.h"
#include "platform/app/Application.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QPushButton>

namespace {
// The drawer frame is the window's root screen once the launch has built it.
platform::DrawerController *rootDrawer()
{
    platform::Application &app = platform::Application::sharedApplication();
    if (!app.hasWindow())
        return nullptr;
    // The cast gives null for a root of another class, which both toggles take as nothing to do.
    return qobject_cast<platform::DrawerController *>(app.window()->rootViewController());
}
} // namespace

QPushButton *DrawerButtons::addLeft(platform::ViewController *screen, const QString &image)
{
    auto *item = platform::BarButtonItem::withImage(platform::Images::named(image), QStringLiteral("leftDrawerButton"),
                                                    nullptr, [] { toggleLeft(); });
    screen->navigationItem()->setLeftBarButtonItem(item);
    return item->button();
}

QPushButton *DrawerButtons::addRight(platform::ViewController *screen, const QString &image)
{
    auto *item = platform::BarButtonItem::withImage(platform::Images::named(image), QStringLiteral("rightDrawerButton"),
                                                    nullptr, [] { toggleRight(); });
    screen->navigationItem()->setRightBarButtonItem(item);
    return item->button();
}

void DrawerButtons::toggleLeft()
{
    if (platform::DrawerController *frame = rootDrawer())
        frame->toggleDrawerSide(platform::DrawerController::Side::Left, true);
}

void DrawerButtons::toggleRight()
{
    if (platform::DrawerController *frame = rootDrawer())
        frame->toggleDrawerSide(platform::DrawerController::Side::Right, true);
}
