#include "shell/OpenOption.h"

#include "core/BaseNavigationController.h"
#include "office/chat/text/BubbleDemoViewController.h"
#include "payment/DonateViewController.h"
#include "payment/PayViewController.h"
#include "shell/AppDelegate.h"

#include "platform/ui/DrawerController.h"

QStringList OpenOption::names()
{
    return {QStringLiteral("recharge"), QStringLiteral("donation"), QStringLiteral("BubbleDemo")};
}

bool OpenOption::open(const QString &name)
{
    platform::DrawerController *drawer = AppDelegate::shared().drawerController();
    if (!drawer)
        return false;
    if (name == QLatin1String("recharge")) {
        drawer->presentViewController(new BaseNavigationController(new PayViewController), true);
        return true;
    }
    if (name == QLatin1String("donation")) {
        drawer->setCenterViewController(new BaseNavigationController(new DonateViewController), false);
        return true;
    }
    if (name == QLatin1String("BubbleDemo")) {
        drawer->presentViewController(new BaseNavigationController(new BubbleDemoViewController), true);
        return true;
    }
    return false;
}
