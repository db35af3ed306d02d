#include "shell/OpenOption.h"

#include "books/BookDetailViewController.h"
#include "core/BaseNavigationController.h"
#include "news/AreasViewController.h"
#include "news/NewsViewController.h"
#include "office/chat/text/BubbleDemoViewController.h"
#include "payment/DonateViewController.h"
#include "payment/LevelListViewController.h"
#include "payment/PayViewController.h"
#include "payment/TransformDetailViewController.h"
#include "shell/AppDelegate.h"
#include "shell/BuyPromptDemoViewController.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/DrawerController.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationItem.h"

#include <QPointer>

namespace {
// The screen a new one is presented from: the last one presented anywhere (a screen refuses a
// second presentation while it shows one, so presenting from the drawer under 充值 would show
// nothing), else the drawer.
platform::ViewController *topOf(platform::DrawerController *drawer)
{
    platform::ViewController *presented = drawer->deepestPresentedViewController();
    return presented ? presented : drawer;
}

void presentOnTop(platform::DrawerController *drawer, platform::ViewController *screen)
{
    topOf(drawer)->presentViewController(screen, true);
}

// The drawer's centre shows only once nothing presented covers it: every presented screen
// goes first, the last presented first.
void uncoverCentre(platform::DrawerController *drawer)
{
    while (platform::ViewController *presented = drawer->deepestPresentedViewController()) {
        platform::ViewController *presenter = presented->presentingViewController();
        if (!presenter)
            return;
        presenter->dismissViewControllerAnimated(false);
        if (drawer->deepestPresentedViewController() == presented)
            return; // still going (a slide under way): it is gone by the time anyone looks
    }
}

// Presents the screen as the root of its own stack, with a back button that closes it.
void presentClosable(platform::DrawerController *drawer, BaseViewController *screen)
{
    QPointer<BaseViewController> guarded(screen);
    screen->navigationItem()->setLeftBarButtonItem(platform::BarButtonItem::withImage(
        platform::Images::named(QStringLiteral("返回按钮.png")), QStringLiteral("backButton"), screen, [guarded] {
            if (guarded)
                guarded->dismissViewControllerAnimated(true);
        }));
    presentOnTop(drawer, new BaseNavigationController(screen));
}
} // namespace

QStringList OpenOption::names()
{
    return {QStringLiteral("recharge"),  QStringLiteral("donation"),    QStringLiteral("BubbleDemo"),
            QStringLiteral("levels"),    QStringLiteral("statement"),   QStringLiteral("book-detail"),
            QStringLiteral("buy-prompt"), QStringLiteral("news:12:西湖区"), QStringLiteral("news-areas")};
}

bool OpenOption::isKnown(const QString &name)
{
    return names().contains(name)
        || (name.startsWith(QLatin1String("news:")) && !name.section(QLatin1Char(':'), 1, 1).isEmpty());
}

bool OpenOption::open(const QString &name)
{
    platform::DrawerController *drawer = AppDelegate::shared().drawerController();
    if (!drawer)
        return false;
    if (name == QLatin1String("recharge")) {
        presentOnTop(drawer, new BaseNavigationController(new PayViewController));
        return true;
    }
    if (name == QLatin1String("donation")) {
        // Over the home, as the recharge: its menu button closes it and the home shows again.
        presentOnTop(drawer, new BaseNavigationController(new DonateViewController));
        return true;
    }
    if (name == QLatin1String("BubbleDemo")) {
        presentOnTop(drawer, new BaseNavigationController(new BubbleDemoViewController));
        return true;
    }
    if (name == QLatin1String("levels")) {
        presentClosable(drawer, new LevelListViewController);
        return true;
    }
    if (name == QLatin1String("statement")) {
        presentClosable(drawer, new TransformDetailViewController);
        return true;
    }
    if (name == QLatin1String("book-detail")) {
        auto book = std::make_shared<BookModel>();
        book->setCommodityCodeString(QStringLiteral("SP0001"));
        book->setCommodityNameString(QStringLiteral("校园安全教育读本"));
        book->setPresentPrice(29.9f);
        auto *detail = new BookDetailViewController;
        detail->setBookModel(book);
        presentClosable(drawer, detail);
        return true;
    }
    if (name.startsWith(QLatin1String("news:")) && isKnown(name)) {
        auto *home = new NewsViewController;
        home->setAreaId(name.section(QLatin1Char(':'), 1, 1));
        home->setAreaName(name.section(QLatin1Char(':'), 2));
        uncoverCentre(drawer);
        drawer->setCenterViewController(new BaseNavigationController(home), false);
        return true;
    }
    if (name == QLatin1String("news-areas")) {
        uncoverCentre(drawer);
        drawer->setCenterViewController(new BaseNavigationController(new AreasViewController), false);
        return true;
    }
    if (name == QLatin1String("buy-prompt")) {
        presentClosable(drawer, new BuyPromptDemoViewController);
        return true;
    }
    return false;
}
