/*
 * Builds a list of closures that walks through the book shop and then the picture cards, taking
 * five screenshots on the way. Steps that act on an open screen look up the presented stack again
 * and check what lies on top, so a screen that did not come up is passed over. The empty steps
 * only use up turns, which leaves time for loading and animation as long as the caller runs the
 * list in order with a pause between steps.
 */
#include "shell/CardTourSteps.h"

#include "books/BookStoreViewController.h"
#include "books/CardCatagoryController.h"
#include "books/MainCoverController.h"
#include "books/PicReaderController.h"
#include "core/BaseNavigationController.h"
#include "shell/AppDelegate.h"
#include "shell/TourScreens.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

QList<std::function<void()>> CardTourSteps::steps(const QString &prefix, std::function<void(const QString &)> shoot)
{
    QList<std::function<void()>> steps;
    steps.append([] {
        tour::dismissPresented();
        tour::present(new BookStoreViewController);
    });
    // Selects the first row as a tap would, but only if the shop already has books; otherwise the
    // tour goes on without a detail screen.
    steps.append([] {
        if (auto *nav = tour::presentedStack())
            if (auto *shop = qobject_cast<BookStoreViewController *>(nav->topViewController()); shop && !shop->bookList().isEmpty())
                shop->didSelectRowAtIndexPath(shop->tableView(), {0, 0});
    });
    // The book and its page arrive; the engine starts with the first page.
    for (int i = 0; i < 4; ++i)
        steps.append([] {});
    // The prefix and the callback are captured by value, because the closures run after this
    // function has returned.
    steps.append([prefix, shoot] {
        shoot(prefix + QStringLiteral("1-book-shop-detail"));
        tour::dismissPresented();
    });
    steps.append([] {
        auto *categories = new PicReaderController;
        categories->setCellType(1);
        tour::present(categories);
    });
    steps.append([] {
        if (auto *nav = tour::presentedStack())
            nav->pushViewController(new CardCatagoryController(QStringLiteral("fruit")), false);
    });
    steps.append([] {}); // the cards arrive
    steps.append([prefix, shoot] {
        // The shot comes before the push, so it shows the list and not the reader.
        shoot(prefix + QStringLiteral("2-card-list"));
        auto *reader = new MainCoverController(QStringLiteral("fruit"));
        if (auto *nav = tour::presentedStack())
            nav->pushViewController(reader, false);
    });
    steps.append([] {});
    steps.append([prefix, shoot] {
        // Taken before rotate() starts, while the picture side is still in front.
        shoot(prefix + QStringLiteral("3-card-reader"));
        if (auto *nav = tour::presentedStack())
            if (auto *reader = qobject_cast<MainCoverController *>(nav->topViewController()))
                reader->rotate();
    });
    steps.append([] {}); // the half turn and the panel
    steps.append([prefix, shoot] {
        shoot(prefix + QStringLiteral("4-card-reader-panel"));
        // The card's video, started from its text side.
        if (auto *nav = tour::presentedStack())
            if (auto *reader = qobject_cast<MainCoverController *>(nav->topViewController()))
                reader->videoButton()->click();
    });
    // The four-second video plays to its end.
    for (int i = 0; i < 12; ++i)
        steps.append([] {});
    steps.append([prefix, shoot] {
        shoot(prefix + QStringLiteral("5-card-reader-after-video"));
        tour::dismissPresented();
    });
    return steps;
}
