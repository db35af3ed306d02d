#include "core/BaseNavigationController.h"

#include "platform/ui/Images.h"
#include "platform/ui/NavigationBar.h"

BaseNavigationController::BaseNavigationController(platform::ViewController *root, QObject *parent)
    : NavigationController(root, parent)
{
}

void BaseNavigationController::viewDidLoad()
{
    NavigationController::viewDidLoad();
    platform::NavigationBar *bar = navigationBar();
    bar->setBarStyle(platform::NavigationBar::BarStyle::Black);
    bar->setTranslucent(false);
    QFont font = bar->titleFont();
    font.setBold(false);
    font.setPixelSize(19);
    bar->setTitleFont(font);
    // Stretched from the left with the top 22 points kept: the picture is drawn to fit.
    bar->setBackgroundImage(platform::Images::named(QStringLiteral("title背景.png")));
}
