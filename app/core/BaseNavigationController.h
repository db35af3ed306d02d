#pragma once

#include "platform/ui/NavigationController.h"

// The navigation stack in which every function's first screen and every presented screen
// sits; it only sets the look of the title bar.
class BaseNavigationController : public platform::NavigationController {
    Q_OBJECT
public:
    explicit BaseNavigationController(platform::ViewController *root, QObject *parent = nullptr);

protected:
    void viewDidLoad() override;
};
