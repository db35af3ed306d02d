/*
 * Builds the ordered closures that drive the daily question and then the contest screens for the
 * screenshot run. Nothing happens while the list is built; the screens are created by the steps
 * themselves and remembered in one shared LearningTour. Steps that need a screen go through a
 * wrapper that skips them when it is missing. The contest steps reuse one navigation stack, so
 * they return to its root before opening the next page.
 */
#include "learning/LearningTourSteps.h"

#include "core/BaseNavigationController.h"
#include "learning/BGScrollView.h"
#include "learning/CompoGuideViewController.h"
#include "learning/CompoMainViewController.h"
#include "learning/DailyAnswerViewController.h"
#include "learning/EnterContestViewController.h"
#include "shell/AppDelegate.h"

#include "platform/ui/DrawerController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <memory>

namespace {

// Both pointers are guarded and turn null when their screen is destroyed. The navigation
// controller is looked up from the contest page on each call, so it is null until that page sits
// in a stack.
struct LearningTour {
    QPointer<DailyAnswerViewController> daily;
    QPointer<CompoMainViewController> contest;
    platform::NavigationController *nav() const { return contest ? contest->navigationController() : nullptr; }
};

// Wraps the screen in a fresh navigation controller, so each call replaces the drawer's centre
// with a new stack.
void makeCentre(platform::ViewController *screen)
{
    AppDelegate::shared().drawerController()->setCenterViewController(new BaseNavigationController(screen), false);
}

} // namespace

QList<std::function<void()>> LearningTourSteps::steps(const QString &prefix, std::function<void(const QString &)> shoot)
{
    auto tour = std::make_shared<LearningTour>();
    // Only string literals may be passed, since the pointer is read later, when the step runs.
    auto shot = [prefix, shoot](const char *name) {
        return [prefix, shoot, name] { shoot(prefix + QLatin1String(name)); };
    };
    // The scroll view is checked as well as the screen, so these steps are skipped when no
    // question page exists.
    auto daily = [tour](std::function<void(DailyAnswerViewController *, BGScrollView *)> f) {
        return [tour, f] {
            if (tour->daily && tour->daily->BgScrollView())
                f(tour->daily, tour->daily->BgScrollView());
        };
    };
    auto contest = [tour](std::function<void(CompoMainViewController *, platform::NavigationController *)> f) {
        return [tour, f] {
            if (tour->contest && tour->nav())
                f(tour->contest, tour->nav());
        };
    };
    QList<std::function<void()>> out;
    out.append([tour] {
        tour->daily = new DailyAnswerViewController;
        makeCentre(tour->daily);
    });
    out.append([] {}); // today's question arrives
    // Ticks the first and fourth rows before pressing the answer button, so the shot shows an
    // answer with two options.
    out.append(daily([](DailyAnswerViewController *, BGScrollView *page) {
        page->selectionTableview()->tapRowAtIndexPath({0, 0});
        page->selectionTableview()->tapRowAtIndexPath({0, 3});
        page->anonymousAnswerButton()->click();
    }));
    out.append(shot("-daily-answered"));
    out.append(daily([](DailyAnswerViewController *, BGScrollView *page) { page->lookAnswerButton()->click(); }));
    out.append(shot("a-daily-revealed"));
    // Forces the empty state by calling it directly, whatever question the server sent.
    out.append(daily([](DailyAnswerViewController *screen, BGScrollView *) { screen->noResultBG(QStringLiteral("今日没有答题。")); }));
    out.append(shot("b-daily-empty"));

    out.append([tour] {
        tour->contest = new CompoMainViewController;
        makeCentre(tour->contest);
    });
    out.append([] {}); // the event arrives
    out.append(shot("c-contest"));
    out.append(contest([](CompoMainViewController *page, platform::NavigationController *) {
        page->tableView()->tapRowAtIndexPath({0, 0});
    }));
    out.append([] {}); // the page loads
    out.append(shot("d-contest-details"));
    out.append(contest([](CompoMainViewController *page, platform::NavigationController *nav) {
        // The details page is still on top; the tap must act on the contest page at the root.
        nav->popToRootViewControllerAnimated(false);
        page->tableView()->tapRowAtIndexPath({0, 3});
    }));
    out.append([] {}); // the user's questions arrive
    out.append(shot("e-guide-area"));
    out.append(contest([](CompoMainViewController *, platform::NavigationController *nav) {
        // If the tap did not lead to the guide page, the cast gives null and nothing is typed or
        // sent.
        if (auto *guide = dynamic_cast<CompoGuideViewController *>(nav->topViewController())) {
            guide->textView()->setPlainText(QStringLiteral("作品可以是诗歌吗？"));
            guide->upButton()->click();
        }
    }));
    out.append(shot("e1-guide-asked")); // the toast with its words
    out.append(contest([](CompoMainViewController *page, platform::NavigationController *nav) {
        nav->popToRootViewControllerAnimated(false);
        page->clickConfirm();
    }));
    out.append(shot("f-contest-entry"));
    out.append(contest([](CompoMainViewController *page, platform::NavigationController *nav) {
        nav->popToRootViewControllerAnimated(false);
        // Builds the guidance form directly instead of through a tap. The event and the guide flag
        // are set before the push, so they are in place when the form comes on screen.
        auto *guidance = new EnterContestViewController;
        guidance->setModel(page->model());
        guidance->setIsGuide(true);
        nav->pushViewController(guidance, false);
    }));
    out.append([] {}); // the experts arrive
    out.append(shot("g-contest-guidance"));
    return out;
}
