/*
 * Styles the navigation bar and its left button for screens that pass themselves in; the class
 * holds no state of its own. The bar belongs to the navigation controller, so a change made for
 * one screen stays visible to the others on its stack until it is set again.
 */
#include "books/BookBarLook.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

#include <QPixmap>
#include <QPointer>
#include <QPushButton>

namespace {

QPixmap barWhitePixel()
{
    QPixmap pixel(1, 1);
    pixel.fill(Qt::white);
    return pixel;
}

} // namespace

void BookBarLook::showWhiteBar(platform::ViewController *screen)
{
    auto *nav = screen->navigationController();
    // A screen outside a navigation stack has no bar to style, and the call does nothing.
    if (!nav)
        return;
    nav->setNavigationBarHidden(false);
    nav->navigationBar()->setBarStyle(platform::NavigationBar::BarStyle::Default);
    nav->navigationBar()->setBackgroundImage(barWhitePixel());
}

void BookBarLook::keepWhite(platform::ViewController *screen)
{
    if (auto *nav = screen->navigationController())
        nav->navigationBar()->setBackgroundImage(barWhitePixel());
}

QPushButton *BookBarLook::addLeftButton(platform::ViewController *screen, const QString &image, std::function<void()> action)
{
    auto *item = platform::BarButtonItem::withImage(platform::Images::named(image), QStringLiteral("leftButton"), screen,
                                                    std::move(action));
    screen->navigationItem()->setLeftBarButtonItem(item);
    return item->button();
}

QPushButton *BookBarLook::addPopToRootButton(platform::ViewController *screen)
{
    // The button's action can run much later than this call, so it holds a guarded pointer and
    // checks both the screen and its navigation controller before popping.
    QPointer<platform::ViewController> self(screen);
    return addLeftButton(screen, QStringLiteral("返回按钮黑.png"), [self] {
        if (self && self->navigationController())
            self->navigationController()->popToRootViewControllerAnimated(true);
    });
}
