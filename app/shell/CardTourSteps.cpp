#include "shell/CardTourSteps.h"

#include "books/BookStoreViewController.h"
#include "books/CardCatagoryController.h"
#include "books/MainCoverController.h"
#include "books/PicReaderController.h"
#include "core/BaseNavigationController.h"
#include "shell/AppDelegate.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace {

platform::ViewController *presented()
{
    platform::Window *w = AppDelegate::shared().window();
    platform::ViewController *top = w->topPresentedViewController();
    return top != w->rootViewController() ? top : nullptr;
}

platform::NavigationController *presentedStack()
{
    return qobject_cast<platform::NavigationController *>(presented());
}

void present(platform::ViewController *screen)
{
    AppDelegate::shared().window()->rootViewController()->presentViewController(new BaseNavigationController(screen), false);
}

void dismissPresented()
{
    if (platform::ViewController *top = presented())
        top->dismissViewControllerAnimated(false);
}

} // namespace

QList<std::function<void()>> CardTourSteps::steps(const QString &prefix, std::function<void(const QString &)> shoot)
{
    QList<std::function<void()>> steps;
    steps.append([] {
        dismissPresented();
        present(new BookStoreViewController);
    });
    steps.append([] {
        if (auto *nav = presentedStack())
            if (auto *shop = qobject_cast<BookStoreViewController *>(nav->topViewController()); shop && !shop->bookList().isEmpty())
                shop->didSelectRowAtIndexPath(shop->tableView(), {0, 0});
    });
    // The book and its page arrive; the engine starts with the first page.
    for (int i = 0; i < 4; ++i)
        steps.append([] {});
    steps.append([prefix, shoot] {
        shoot(prefix + QStringLiteral("1-book-shop-detail"));
        dismissPresented();
    });
    steps.append([] {
        auto *categories = new PicReaderController;
        categories->setCellType(1);
        present(categories);
    });
    steps.append([] {
        if (auto *nav = presentedStack())
            nav->pushViewController(new CardCatagoryController(QStringLiteral("fruit")), false);
    });
    steps.append([] {}); // the cards arrive
    steps.append([prefix, shoot] {
        shoot(prefix + QStringLiteral("2-card-list"));
        auto *reader = new MainCoverController(QStringLiteral("fruit"));
        if (auto *nav = presentedStack())
            nav->pushViewController(reader, false);
    });
    steps.append([] {});
    steps.append([prefix, shoot] {
        shoot(prefix + QStringLiteral("3-card-reader"));
        if (auto *nav = presentedStack())
            if (auto *reader = qobject_cast<MainCoverController *>(nav->topViewController()))
                reader->rotate();
    });
    steps.append([] {}); // the half turn and the panel
    steps.append([prefix, shoot] {
        shoot(prefix + QStringLiteral("4-card-reader-panel"));
        // The card's video, started from its text side.
        if (auto *nav = presentedStack())
            if (auto *reader = qobject_cast<MainCoverController *>(nav->topViewController()))
                reader->videoButton()->click();
    });
    // The four-second video plays to its end.
    for (int i = 0; i < 12; ++i)
        steps.append([] {});
    steps.append([prefix, shoot] {
        shoot(prefix + QStringLiteral("5-card-reader-after-video"));
        dismissPresented();
    });
    return steps;
}
