/*
 * Builds the list of steps that walk through the literacy screens and take a screenshot at each
 * stop. The steps share one LiteracyTour, filled in as screens open: the first sets the hub, and a
 * later one picks up the learning screen from the top of the navigation stack. The order matters,
 * since each step acts on the screen left by the one before. Steps that find their screen gone
 * skip their action.
 */
#include "teaching/literacy/LiteracyTourSteps.h"

#include "core/BaseNavigationController.h"
#include "shell/AppDelegate.h"
#include "teaching/literacy/LearnViewController.h"
#include "teaching/literacy/LearneedsViewController.h"
#include "teaching/literacy/WordSearchViewController.h"

#include "platform/ui/DrawerController.h"
#include "platform/ui/ImageButton.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <memory>

namespace {

// QPointers turn null when a screen is destroyed, so later steps can test for it.
struct LiteracyTour {
    QPointer<LearneedsViewController> hub;
    QPointer<LearnViewController> learn;
    platform::NavigationController *nav() const { return hub ? hub->navigationController() : nullptr; }
};

// A finger's stroke across the pad.
void trace(QWidget *pad, QPoint from, QPoint to)
{
    // sendEvent() delivers at once, which is why the event can live on the stack.
    auto send = [pad](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, pad->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(pad, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    // Twelve equal moves, the last one landing on the end point: from x 60 to 240 they are 15
    // apart, at 75, 90 and so on up to 240.
    for (int i = 1; i <= 12; ++i)
        send(QEvent::MouseMove, from + (to - from) * i / 12, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

} // namespace

QList<std::function<void()>> LiteracyTourSteps::steps(const QString &prefix, std::function<void(const QString &)> shoot)
{
    // The steps run after this function returns, so those that need the tour hold it through the
    // shared pointer.
    auto tour = std::make_shared<LiteracyTour>();
    // Only the pointer to the name is captured, so pass string literals.
    auto shot = [prefix, shoot](const char *name) {
        return [prefix, shoot, name] { shoot(prefix + QLatin1String(name)); };
    };
    QList<std::function<void()>> out;
    out.append([tour] {
        tour->hub = new LearneedsViewController;
        AppDelegate::shared().drawerController()->setCenterViewController(
            new BaseNavigationController(tour->hub), false);
    });
    out.append([] {}); // the module types and modules arrive
    out.append([tour] {
        if (!tour->hub)
            return;
        if (tour->hub->textField()) {
            tour->hub->textField()->setText(QStringLiteral("大"));
            tour->hub->searchButton()->click();
        } else if (tour->nav()) {
            // Without the catalogue (no module types) the hub has no search bar yet.
            tour->nav()->pushViewController(new WordSearchViewController(QStringLiteral("大")), false);
        }
    });
    out.append([] {}); // the results arrive
    out.append(shot("-literacy-search"));
    out.append([tour] {
        auto *results = tour->nav() ? qobject_cast<WordSearchViewController *>(tour->nav()->topViewController()) : nullptr;
        if (results && results->tableView()->numberOfRowsInSection(0) > 0)
            results->tableView()->tapRowAtIndexPath({0, 0});
        // Read in the same step as the tap, so the push must have happened by the time the tap
        // returns. If another screen is on top, the cast gives null and the later actions on the
        // learning screen are skipped.
        if (tour->nav())
            tour->learn = qobject_cast<LearnViewController *>(tour->nav()->topViewController());
    });
    out.append([] {}); // the character and its picture
    out.append(shot("-learn"));
    out.append([tour] {
        if (tour->learn)
            tour->learn->jumpToWordDetail();
    });
    out.append([] {});
    out.append(shot("-word-meanings"));
    // The meanings page has to be popped first, so that the learning screen is on top again when
    // its tab is clicked.
    out.append([tour] {
        if (tour->nav())
            tour->nav()->popViewControllerAnimated(false);
        if (tour->learn && tour->learn->biHuaButton())
            tour->learn->biHuaButton()->click();
    });
    out.append([] {});
    out.append(shot("-stroke-order"));
    out.append([tour] {
        if (tour->learn && tour->learn->liXiButton())
            tour->learn->liXiButton()->click();
    });
    // Tracing is a step of its own, after the tab click has settled; without a pad it does
    // nothing.
    out.append([tour] {
        if (tour->learn && tour->learn->drawView())
            trace(tour->learn->drawView(), QPoint(60, 115), QPoint(240, 115));
    });
    out.append(shot("-tracing-practice"));
    out.append([tour] {
        if (tour->learn)
            tour->learn->backAction();
    });
    return out;
}
