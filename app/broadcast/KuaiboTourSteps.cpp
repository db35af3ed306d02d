/*
 * Builds an ordered list of small actions that visit the detail and history pages, with a
 * screenshot of each. The caller runs them one after another. An action that touches a page looks
 * it up only when it runs, so no page pointer is held between steps, and it does nothing if the
 * page is not there.
 */
#include "broadcast/KuaiboTourSteps.h"

#include "broadcast/KuaiboFrontTableView.h"
#include "broadcast/KuaiboFrontViewController.h"
#include "shell/AppDelegate.h"

#include "platform/ui/DrawerController.h"
#include "platform/ui/NavigationController.h"

namespace {

platform::NavigationController *kuaiboCentre()
{
    platform::DrawerController *drawer = AppDelegate::shared().drawerController();
    return drawer ? qobject_cast<platform::NavigationController *>(drawer->centerViewController()) : nullptr;
}

// The front page is the root of the centre's stack, index 0, so it is found even while another
// page lies on top. An empty stack gives null.
KuaiboFrontViewController *frontPage()
{
    platform::NavigationController *nav = kuaiboCentre();
    return nav ? qobject_cast<KuaiboFrontViewController *>(nav->viewControllers().value(0)) : nullptr;
}

void kuaiboBack()
{
    if (platform::NavigationController *nav = kuaiboCentre())
        nav->popViewControllerAnimated(false);
}

} // namespace

QList<std::function<void()>> KuaiboTourSteps::steps(const QString &prefix, std::function<void(const QString &)> shoot)
{
    QList<std::function<void()>> out;
    out.append([] {
        if (KuaiboFrontViewController *front = frontPage(); front && front->pushTableView()->hasList())
            front->pushTableView()->tableView()->tapRowAtIndexPath({0, 0});
    });
    out.append([prefix, shoot] { shoot(prefix + QStringLiteral("a-quick-broadcast-detail")); });
    out.append([] { kuaiboBack(); });
    out.append([] {
        if (KuaiboFrontViewController *front = frontPage())
            front->rightDrawerButtonPress();
    });
    out.append([prefix, shoot] { shoot(prefix + QStringLiteral("b-quick-broadcast-history")); });
    out.append([] { kuaiboBack(); });
    return out;
}
