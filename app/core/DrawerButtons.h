#pragma once

#include <QString>

class QPushButton;
namespace platform {
class ViewController;
}

// The bar buttons of the functions' first screens that open the side menus: each toggles
// one side of the application's drawer frame, animated.
class DrawerButtons {
public:
    DrawerButtons() = delete;
    static QPushButton *addLeft(platform::ViewController *screen,
                                const QString &image = QStringLiteral("home.png"));
    static QPushButton *addRight(platform::ViewController *screen,
                                 const QString &image = QStringLiteral("user.png"));
    static void toggleLeft();
    static void toggleRight();
};
