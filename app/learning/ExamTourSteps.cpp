/*
 * Builds, without running any of them, the ordered closures that walk the answer activities from
 * the list to the answer review. The closures share one ExamTour holding the navigation
 * controller, and a step that needs a screen looks for it on top of that controller at the moment
 * it runs. When another screen is on top, the step does nothing and the run goes on. The order
 * matters, because a step acts on the screen that the steps before it left on top.
 */
#include "learning/ExamTourSteps.h"

#include "account/OAAcountTool.h"
#include "core/BaseNavigationController.h"
#include "data/DOVDataService.h"
#include "learning/ActivityViewController.h"
#include "learning/AnswerQuestionViewController.h"
#include "learning/ExamPaperViewController.h"
#include "learning/QuestionTableView.h"
#include "learning/ResultViewController.h"
#include "shell/AppDelegate.h"

#include "platform/ui/DrawerController.h"
#include "platform/ui/NavigationController.h"

#include <QPointer>
#include <QPushButton>
#include <memory>

namespace {

// Filled by the first step and read by the later ones. The guarded pointer turns null if the
// navigation controller is destroyed, so later steps skip instead of touching a dead object.
struct ExamTour {
    QPointer<BaseNavigationController> nav;
    template <typename Screen>
    Screen *top() const
    {
        return nav ? qobject_cast<Screen *>(nav->topViewController()) : nullptr;
    }
};

// The option rows to tick on each of the demo activity's three levels (its right answers).
const QList<QList<int>> kAnswers{{1}, {0, 2}, {0}};

} // namespace

QList<std::function<void()>> ExamTourSteps::steps(const QString &prefix, std::function<void(const QString &)> shoot)
{
    // Shared by the closures that capture it, so it outlives this call and lasts until the last of
    // them is dropped.
    auto tour = std::make_shared<ExamTour>();
    // The name is kept as a bare pointer until the step runs, so pass string literals only. It is
    // joined to the prefix as it stands: prefix "x" gives "x-activity-list" and "xa-question".
    auto shot = [prefix, shoot](const char *name) {
        return [prefix, shoot, name] { shoot(prefix + QLatin1String(name)); };
    };
    auto play = [tour](std::function<void(AnswerQuestionViewController *)> f) {
        return [tour, f] {
            if (auto *screen = tour->top<AnswerQuestionViewController>())
                f(screen);
        };
    };
    QList<std::function<void()>> out;
    out.append([tour] {
        // Sent before the list opens, because without a location a tap on the paper row would lead
        // to the location screen instead of a level.
        DOVDataService::requestWithURL(QStringLiteral("/retailusermanager/updateUserExamRoleToInterface.action"),
                                       {{QStringLiteral("userCode"), OAAcountTool::getOAUserCode()},
                                        {QStringLiteral("province"), QStringLiteral("浙江省")},
                                        {QStringLiteral("city"), QStringLiteral("杭州市")},
                                        {QStringLiteral("district"), QStringLiteral("西湖区")},
                                        {QStringLiteral("examRole"), QStringLiteral("1")},
                                        {QStringLiteral("schoolName"), QStringLiteral("西湖小学")},
                                        {QStringLiteral("organizationCode"), QStringLiteral("ORG1")}},
                                       QStringLiteral("POST"), {});
        tour->nav = new BaseNavigationController(new ActivityViewController);
        AppDelegate::shared().drawerController()->setCenterViewController(tour->nav, false);
    });
    out.append([] {}); // the list arrives
    out.append(shot("-activity-list"));
    out.append([tour] {
        if (auto *list = tour->top<ActivityViewController>())
            list->tableView()->tapRowAtIndexPath({0, 0});
    });
    out.append([] {}); // the papers arrive
    out.append([tour] {
        if (auto *papers = tour->top<ExamPaperViewController>())
            papers->paperTableView()->tapRowAtIndexPath({0, 0});
    });
    out.append([] {}); // the first level's questions arrive
    for (int level = 0; level < kAnswers.size(); ++level) {
        // The level is captured by value because the closure runs after the loop has ended. Ticks
        // go to the first question page only, and option n is row n + 1: the second level's {0, 2}
        // taps rows 1 and 3.
        out.append(play([level](AnswerQuestionViewController *screen) {
            if (TitleTableView *page = screen->tableView()->pageTable(0))
                for (int option : kAnswers.at(level))
                    page->tapRowAtIndexPath({0, option + 1});
        }));
        if (level == 0)
            out.append(shot("a-question"));
        out.append(play([](AnswerQuestionViewController *screen) { screen->uploadScore(screen->getScore()); }));
        if (level == 0)
            out.append(shot("b-level-passed"));
        out.append(play([](AnswerQuestionViewController *screen) {
            if (screen->topicView())
                screen->topicView()->clickButton();
        }));
        if (level == 0)
            out.append(shot("c-prize"));
        out.append(play([](AnswerQuestionViewController *screen) {
            if (screen->awardView())
                screen->awardView()->nextPart();
        }));
    }
    // Returning to the paper list makes it reload, which brings in the last level's score that the
    // award button depends on.
    out.append([tour] {
        if (tour->nav)
            tour->nav->popViewControllerAnimated(false);
    });
    out.append([tour] {
        if (auto *papers = tour->top<ExamPaperViewController>())
            papers->showAward();
    });
    out.append(shot("d-papers-codes"));
    // The same row as before, but with all levels answered the tap now opens the result board.
    out.append([tour] {
        if (auto *papers = tour->top<ExamPaperViewController>())
            papers->paperTableView()->tapRowAtIndexPath({0, 0});
    });
    out.append(shot("e-result"));
    out.append([tour] {
        if (auto *board = tour->top<ResultViewController>())
            board->lookCorectAnswer();
    });
    out.append(shot("f-review"));
    return out;
}
