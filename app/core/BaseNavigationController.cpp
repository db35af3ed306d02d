/*
 * Sets the title bar's look when the stack's view loads: black style, opaque, a 19-point title
 * font, and last the background, through the static helper that other screens can call too.
 */
#include "core/BaseNavigationController.h"

#include "platform/ui/Fonts.h"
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
    bar->setTitleFont(platform::Fonts::system(19));
    restoreBarBackground(this);
}

// A null stack is ignored, so a caller need not check that it sits in one.
void BaseNavigationController::restoreBarBackground(platform::NavigationController *nav)
{
    // Stretched from the left with the top 22 points kept: the picture is drawn to fit.
    if (nav)
        nav->navigationBar()->setBackgroundImage(platform::Images::named(QStringLiteral("title背景.png")));
}
