/*
 * Returns the tour as closures and runs none of them itself. The steps must run in list order: the
 * first presents the demo and stores it in a holder that the scroll step reads, and the shots fall
 * between. If the drawer was missing, the scroll step finds the holder empty and does nothing.
 */
#include "office/chat/text/BubbleTourSteps.h"

#include "core/BaseNavigationController.h"
#include "office/chat/text/BubbleDemoViewController.h"
#include "shell/AppDelegate.h"

#include "platform/ui/DrawerController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

#include <QPointer>
#include <memory>

QList<std::function<void()>> BubbleTourSteps::steps(const QString &prefix,
                                                    std::function<void(const QString &name)> shoot)
{
    // The holder is shared because the closures outlive this call, and its QPointer turns null if
    // the controller is destroyed.
    auto demo = std::make_shared<QPointer<BubbleDemoViewController>>();
    QList<std::function<void()>> steps;
    steps.append([demo] {
        platform::DrawerController *drawer = AppDelegate::shared().drawerController();
        if (!drawer)
            return;
        *demo = new BubbleDemoViewController;
        drawer->presentViewController(new BaseNavigationController(*demo), true);
    });
    steps.append([shoot, prefix] { shoot(prefix + QStringLiteral("-bubbles")); });
    steps.append([demo] {
        if (*demo && (*demo)->scrollView()) {
            platform::ScrollView *list = (*demo)->scrollView();
            // Content 900 high in a view 600 high scrolls to 300; shorter content stays at 0.
            list->setContentOffset(QPoint(0, qMax(0, list->contentSize().height() - list->height())));
        }
    });
    steps.append([shoot, prefix] { shoot(prefix + QStringLiteral("a-bubbles-long")); });
    steps.append([] {
        platform::Window *w = AppDelegate::shared().window();
        if (platform::ViewController *top = w->topPresentedViewController(); top && top != w->rootViewController())
            top->dismissViewControllerAnimated(false);
    });
    return steps;
}
