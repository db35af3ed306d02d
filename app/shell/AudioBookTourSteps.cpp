/*
 * Builds an ordered list of closures that walk through the audio book screens and hand a picture
 * name to the shoot callback at each stop. Building the list shows nothing; the screens appear as
 * the caller runs the steps in order. Empty steps serve as pauses for content to arrive. Steps
 * keep no pointer to a screen but look up the presented one when they run, so if the expected
 * screen is absent its action is skipped while the shot is still taken.
 */
#include "shell/AudioBookTourSteps.h"

#include "books/BookCategoryViewController.h"
#include "books/BookListViewController.h"
#include "books/BookListenDetailViewController.h"
#include "books/BookListenReaderViewController.h"
#include "books/BookListenViewController.h"
#include "books/BookMineViewController.h"
#include "core/BaseNavigationController.h"
#include "shell/AppDelegate.h"
#include "shell/TourScreens.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace {

// The screen in place of whatever is presented.
void presentInstead(platform::ViewController *screen)
{
    // Dismissal comes first so that the new screen takes the old one's place instead of stacking
    // on it.
    tour::dismissPresented();
    tour::present(screen);
}

} // namespace

QList<std::function<void()>> AudioBookTourSteps::steps(const QString &prefix, std::function<void(const QString &)> shoot)
{
    QList<std::function<void()>> steps;
    // Captures the list by reference, which holds because it is called only while the list is
    // being built; the stored steps capture prefix and shoot by value and outlive this function.
    const auto wait = [&steps](int n) {
        for (int i = 0; i < n; ++i)
            steps.append([] {});
    };
    steps.append([] { presentInstead(new BookListenViewController); });
    wait(3); // the three lists and their pictures arrive
    steps.append([prefix, shoot] { shoot(prefix + QStringLiteral("1-audiobook-home")); });
    steps.append([] { presentInstead(new BookCategoryViewController); });
    wait(1);
    // The shot precedes the tap, as the tap moves on to another screen. An empty grid has no item
    // {0, 0}, so it is left untapped.
    steps.append([prefix, shoot] {
        shoot(prefix + QStringLiteral("2-audiobook-categories"));
        if (auto *grid = tour::presentedScreen<BookCategoryViewController>(); grid && !grid->dataArray().isEmpty())
            grid->didSelectItemAtIndexPath(grid->cateCollectionView(), {0, 0});
    });
    wait(2);
    steps.append([prefix, shoot] {
        shoot(prefix + QStringLiteral("3-audiobook-list"));
        // Opened by a fixed book code, so this step doesn't depend on what the category's list
        // returned.
        auto *detail = new BookListenDetailViewController;
        detail->setBookCode(QStringLiteral("B001"));
        presentInstead(detail);
    });
    wait(2);
    steps.append([prefix, shoot] {
        shoot(prefix + QStringLiteral("4-audiobook-detail"));
        // Until the detail has its model there is no chapter to open; the reader steps below then
        // find no reader and only shoot.
        if (auto *detail = tour::presentedScreen<BookListenDetailViewController>(); detail && detail->model())
            detail->didSelectRowAtIndexPath(detail->tableView(), {0, 0});
    });
    wait(2); // the chapter's text arrives
    steps.append([prefix, shoot] {
        shoot(prefix + QStringLiteral("5-audiobook-reader"));
        if (auto *reader = tour::presentedScreen<BookListenReaderViewController>())
            reader->clickFontButton(nullptr);
    });
    // Each panel is opened at the end of one step and shot at the start of the next, which gives
    // it a turn to appear.
    steps.append([prefix, shoot] {
        shoot(prefix + QStringLiteral("5a-book-reader-fonts"));
        if (auto *reader = tour::presentedScreen<BookListenReaderViewController>())
            reader->clickTimeButton(nullptr);
    });
    steps.append([prefix, shoot] {
        shoot(prefix + QStringLiteral("5b-book-reader-timer"));
        // 超大 chosen, then on to the second chapter: the size holds and the chooser marks it.
        if (auto *reader = tour::presentedScreen<BookListenReaderViewController>()) {
            reader->fontView()->clickButton(3);
            reader->clickNextButton(nullptr);
        }
    });
    wait(2); // the second chapter's text arrives
    // Takes no picture itself: the reopened chooser is shot by the following step.
    steps.append([] {
        if (auto *reader = tour::presentedScreen<BookListenReaderViewController>())
            reader->clickFontButton(nullptr);
    });
    steps.append([prefix, shoot] {
        shoot(prefix + QStringLiteral("5c-book-reader-second-chapter-largest"));
        if (auto *reader = tour::presentedScreen<BookListenReaderViewController>())
            reader->clickCatelogueButton(nullptr);
    });
    steps.append([prefix, shoot] {
        shoot(prefix + QStringLiteral("6-audiobook-catalogue"));
        presentInstead(new BookMineViewController);
    });
    // Closes the last screen, so the tour's own presentation doesn't stay up after its final step.
    steps.append([prefix, shoot] {
        shoot(prefix + QStringLiteral("7-audiobook-mine"));
        if (platform::ViewController *p = tour::presented())
            p->dismissViewControllerAnimated(false);
    });
    return steps;
}
