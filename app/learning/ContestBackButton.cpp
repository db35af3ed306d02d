/*
 * Makes the back item, sets it as the screen's left bar item and returns its button to the caller.
 */
#include "learning/ContestBackButton.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

#include <QPointer>
#include <QPushButton>

QPushButton *ContestBackButton::add(platform::ViewController *screen)
{
    // The tap handler holds a guarded pointer, so a screen already deleted, or one outside a
    // navigation stack, makes the tap do nothing.
    QPointer<platform::ViewController> guard(screen);
    auto *item = platform::BarButtonItem::withImage(platform::Images::named(QStringLiteral("返回按钮黑.png")),
                                                    QStringLiteral("backButton"), screen, [guard] {
                                                        if (guard && guard->navigationController())
                                                            guard->navigationController()->popToRootViewControllerAnimated(true);
                                                    });
    screen->navigationItem()->setLeftBarButtonItem(item);
    return item->button();
}
