#include "shell/AudioBookTourSteps.h"

#include "books/BookCategoryViewController.h"
#include "books/BookListViewController.h"
#include "books/BookListenDetailViewController.h"
#include "books/BookListenReaderViewController.h"
#include "books/BookListenViewController.h"
#include "books/BookMineViewController.h"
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
    if (platform::ViewController *top = presented())
        top->dismissViewControllerAnimated(false);
    AppDelegate::shared().window()->rootViewController()->presentViewController(new BaseNavigationController(screen), false);
}

template <class T>
T *top()
{
    auto *nav = presentedStack();
    return nav ? qobject_cast<T *>(nav->topViewController()) : nullptr;
}

} // namespace

QList<std::function<void()>> AudioBookTourSteps::steps(const QString &prefix, std::function<void(const QString &)> shoot)
{
    QList<std::function<void()>> steps;
    const auto wait = [&steps](int n) {
        for (int i = 0; i < n; ++i)
            steps.append([] {});
    };
    steps.append([] { present(new BookListenViewController); });
    wait(3); // the three lists and their pictures arrive
    steps.append([prefix, shoot] { shoot(prefix + QStringLiteral("1-audiobook-home")); });
    steps.append([] { present(new BookCategoryViewController); });
    wait(1);
    steps.append([prefix, shoot] {
        shoot(prefix + QStringLiteral("2-audiobook-categories"));
        if (auto *grid = top<BookCategoryViewController>(); grid && !grid->dataArray().isEmpty())
            grid->didSelectItemAtIndexPath(grid->cateCollectionView(), {0, 0});
    });
    wait(2);
    steps.append([prefix, shoot] {
        shoot(prefix + QStringLiteral("3-audiobook-list"));
        auto *detail = new BookListenDetailViewController;
        detail->setBookCode(QStringLiteral("B001"));
        present(detail);
    });
    wait(2);
    steps.append([prefix, shoot] {
        shoot(prefix + QStringLiteral("4-audiobook-detail"));
        if (auto *detail = top<BookListenDetailViewController>(); detail && detail->model())
            detail->didSelectRowAtIndexPath(detail->tableView(), {0, 0});
    });
    wait(2); // the chapter's text arrives
    steps.append([prefix, shoot] {
        shoot(prefix + QStringLiteral("5-audiobook-reader"));
        if (auto *reader = top<BookListenReaderViewController>())
            reader->clickFontButton(nullptr);
    });
    steps.append([prefix, shoot] {
        shoot(prefix + QStringLiteral("5a-book-reader-fonts"));
        if (auto *reader = top<BookListenReaderViewController>())
            reader->clickTimeButton(nullptr);
    });
    steps.append([prefix, shoot] {
        shoot(prefix + QStringLiteral("5b-book-reader-timer"));
        // 超大 chosen, then on to the second chapter: the size holds and the chooser marks it.
        if (auto *reader = top<BookListenReaderViewController>()) {
            reader->fontView()->clickButton(3);
            reader->clickNextButton(nullptr);
        }
    });
    wait(2); // the second chapter's text arrives
    steps.append([] {
        if (auto *reader = top<BookListenReaderViewController>())
            reader->clickFontButton(nullptr);
    });
    steps.append([prefix, shoot] {
        shoot(prefix + QStringLiteral("5c-book-reader-second-chapter-largest"));
        if (auto *reader = top<BookListenReaderViewController>())
            reader->clickCatelogueButton(nullptr);
    });
    steps.append([prefix, shoot] {
        shoot(prefix + QStringLiteral("6-audiobook-catalogue"));
        present(new BookMineViewController);
    });
    steps.append([prefix, shoot] {
        shoot(prefix + QStringLiteral("7-audiobook-mine"));
        if (platform::ViewController *p = presented())
            p->dismissViewControllerAnimated(false);
    });
    return steps;
}
