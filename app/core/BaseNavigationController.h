#pragma once

#include "platform/ui/NavigationController.h"

// The navigation stack in which every function's first screen and every presented screen
// sits; it only sets the look of the title bar.
class BaseNavigationController : public platform::NavigationController {
    Q_OBJECT
public:
    explicit BaseNavigationController(platform::ViewController *root, QObject *parent = nullptr);

    // Gives the stack's bar its own background again ("title背景.png"), for a screen that
    // shows the stack's look after a screen above it showed its own colour.
    static void restoreBarBackground(platform::NavigationController *nav);

protected:
    void viewDidLoad() override;
};
