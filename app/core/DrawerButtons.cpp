#include "core/DrawerButtons.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/DrawerController.h"
#include "platform/ui/Images.h"
#include "platform/app/Application.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QPushButton>

namespace {
QPushButton *makeButton(const QString &image, const QString &name)
{
    auto *button = new QPushButton;
    button->setObjectName(name);
    button->setFixedSize(44, 44);
    button->setFlat(true);
    button->setIcon(QIcon(platform::Images::named(image)));
    button->setIconSize(QSize(44, 44));
    button->setStyleSheet(QStringLiteral("QPushButton{border:none;}"));
    return button;
}
// The drawer frame is the window's root screen once the launch has built it.
platform::DrawerController *drawer()
{
    platform::Application &app = platform::Application::sharedApplication();
    if (!app.hasWindow())
        return nullptr;
    return qobject_cast<platform::DrawerController *>(app.window()->rootViewController());
}
} // namespace

QPushButton *DrawerButtons::addLeft(platform::ViewController *screen, const QString &image)
{
    QPushButton *button = makeButton(image, QStringLiteral("leftDrawerButton"));
    QObject::connect(button, &QPushButton::clicked, button, [] { toggleLeft(); });
    screen->navigationItem()->setLeftBarButtonItem(new platform::BarButtonItem(button));
    return button;
}

QPushButton *DrawerButtons::addRight(platform::ViewController *screen, const QString &image)
{
    QPushButton *button = makeButton(image, QStringLiteral("rightDrawerButton"));
    QObject::connect(button, &QPushButton::clicked, button, [] { toggleRight(); });
    screen->navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(button));
    return button;
}

void DrawerButtons::toggleLeft()
{
    if (platform::DrawerController *frame = drawer())
        frame->toggleDrawerSide(platform::DrawerController::Side::Left, true);
}

void DrawerButtons::toggleRight()
{
    if (platform::DrawerController *frame = drawer())
        frame->toggleDrawerSide(platform::DrawerController::Side::Right, true);
}
