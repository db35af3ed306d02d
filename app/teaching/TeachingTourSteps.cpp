/*
 * Builds a list of closures that walk the app through its teaching screens and take numbered
 * pictures on the way. Building the list runs none of them: each closure looks up the drawer's
 * centre and its top screen when it is called, so it acts on whatever the earlier steps left
 * there. The order therefore matters, and a step that finds another screen than it expects mostly
 * does nothing, while the picture steps still shoot.
 */
#include "teaching/TeachingTourSteps.h"

#include "core/BaseNavigationController.h"
#include "core/DOVSliderSwitchView.h"
#include "shell/AppDelegate.h"
#include "teaching/AudioViewController.h"
#include "teaching/ColumnListViewController.h"
#include "teaching/EducationViewController.h"
#include "teaching/LocalItemListViewController.h"
#include "teaching/ModuleCollectionView.h"
#include "teaching/ModuleListViewController.h"
#include "teaching/RecordViewController.h"

#include "platform/ui/DrawerController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopupMenu.h"

#include <QPushButton>

namespace {

platform::NavigationController *centre()
{
    platform::DrawerController *drawer = AppDelegate::shared().drawerController();
    // Null when there is no drawer or when its centre is not a navigation controller; callers test
    // for both at once.
    return drawer ? qobject_cast<platform::NavigationController *>(drawer->centerViewController()) : nullptr;
}

platform::ViewController *centreTop()
{
    platform::NavigationController *nav = centre();
    return nav ? nav->topViewController() : nullptr;
}

// Opens the hub's tile with the given module code, from the hub at the root of the centre.
void openModule(const QString &code)
{
    platform::NavigationController *nav = centre();
    if (!nav)
        return;
    // Going back to the root first lets this be called from any depth, such as from the item list
    // of the module opened before.
    nav->popToRootViewControllerAnimated(false);
    auto *hub = qobject_cast<ModuleListViewController *>(nav->topViewController());
    if (!hub || hub->views().isEmpty() || !hub->views().first())
        return;
    // Only the hub's first grid is searched, so a module shown under another tab is not found.
    ModuleCollectionView *grid = hub->views().first();
    const auto modules = grid->dataList();
    for (int i = 0; i < modules.size(); ++i)
        if (modules.at(i)->MODULECODE().toString() == code)
            grid->selectItemAtIndexPath({0, i});
}

// Chooses the hub's tab of the given index, as a tap on it does.
void chooseHubTab(int index)
{
    // Unlike openModule this does not go back to the root, so the hub must already be on top.
    platform::NavigationController *nav = centre();
    auto *hub = nav ? qobject_cast<ModuleListViewController *>(nav->topViewController()) : nullptr;
    if (!hub || !hub->sliderSwitchView())
        return;
    if (QPushButton *tab = hub->sliderSwitchView()->tabButton(index))
        tab->click();
}

void openFirstColumn()
{
    // Does nothing unless a column list with at least one column is on top.
    if (auto *columns = qobject_cast<ColumnListViewController *>(centreTop()))
        if (!columns->columnmodelArr().isEmpty())
            columns->openColumn(columns->columnmodelArr().first());
}

} // namespace

QList<std::function<void()>> TeachingTourSteps::steps(const QString &prefix, std::function<void(const QString &)> shoot)
{
    // The closures outlive this call, so those that take pictures hold their own copies of prefix
    // and shoot.
    QList<std::function<void()>> steps;
    steps.append([] {
        if (platform::DrawerController *drawer = AppDelegate::shared().drawerController())
            drawer->setCenterViewController(new BaseNavigationController(new ModuleListViewController), false);
    });
    // An empty step still takes a turn, which gives requests started by the step before it time to
    // finish.
    steps.append([] {}); // the types and the first type's modules arrive
    // The second type's tab: its own modules, asked for as it is chosen.
    steps.append([] { chooseHubTab(1); });
    steps.append([] {}); // its modules arrive
    steps.append([prefix, shoot] { shoot(prefix + QStringLiteral("0-teaching-hub-second-tab")); });
    steps.append([] { chooseHubTab(0); });
    steps.append([] { openModule(QStringLiteral("M03")); });
    steps.append([prefix, shoot] { shoot(prefix + QStringLiteral("1-teaching-columns")); });
    steps.append([] { openFirstColumn(); });
    steps.append([prefix, shoot] { shoot(prefix + QStringLiteral("2-teaching-items")); });
    steps.append([] { openModule(QStringLiteral("M01")); });
    steps.append([] { openFirstColumn(); });
    steps.append([prefix, shoot] { shoot(prefix + QStringLiteral("3-teaching-paid-list")); });
    steps.append([] {
        if (auto *list = qobject_cast<EducationViewController *>(centreTop()))
            list->dingshi();
    });
    // The menu is dismissed only after the picture, and before the next step opens the player.
    steps.append([prefix, shoot] {
        shoot(prefix + QStringLiteral("4-sleep-timer"));
        for (platform::PopupMenu *menu : platform::PopupMenu::visibleMenus())
            menu->dismiss();
    });
    // The first item in the player, collected there, then the column's collected items and
    // the recorder of the item.
    steps.append([] {
        // With an empty list no player opens; the collecting step then finds no
        // AudioViewController on top and is skipped.
        if (auto *list = qobject_cast<EducationViewController *>(centreTop()))
            if (!list->dataList().isEmpty())
                list->playWithContentModel(list->dataList().first());
    });
    steps.append([] {}); // the item's text arrives
    steps.append([prefix, shoot] { shoot(prefix + QStringLiteral("5-teaching-player")); });
    steps.append([] {
        if (auto *player = qobject_cast<AudioViewController *>(centreTop())) {
            // Collecting comes before going back, while the player is still the top screen; the
            // next step expects the paid list there again.
            player->collectionAction();
            player->backAction();
        }
    });
    steps.append([] {
        if (auto *list = qobject_cast<EducationViewController *>(centreTop()))
            list->buttonAction(2000);
    });
    steps.append([prefix, shoot] { shoot(prefix + QStringLiteral("6-teaching-collected")); });
    steps.append([] {
        platform::NavigationController *nav = centre();
        // The recorder takes its item from the collected list, so it opens only if the collecting
        // step left something in it.
        if (auto *list = qobject_cast<LocalItemListViewController *>(centreTop()); list && nav && !list->list().isEmpty()) {
            auto *recorder = new RecordViewController;
            // The model is set before the push because the recorder reads it once, when its view
            // loads.
            recorder->setModel(list->list().first());
            nav->pushViewController(recorder, false);
        }
    });
    steps.append([prefix, shoot] { shoot(prefix + QStringLiteral("7-teaching-recorder")); });
    return steps;
}
