#include "teaching/PlayerHandOff.h"

#include "teaching/AudioViewController.h"

#include "platform/ui/NavigationController.h"

void PlayerHandOff::give(const std::shared_ptr<ContentModel> &item, const Items &list,
                         const std::shared_ptr<ColumnModel> &, const std::shared_ptr<ModuleModel> &)
{
    // The player's least form keeps the list and the item's place in it.
    AudioViewController::shareAudioViewPlayer()->setItems(list, int(list.indexOf(item)));
}

bool PlayerHandOff::push(platform::NavigationController *nav)
{
    AudioViewController *player = AudioViewController::shareAudioViewPlayer();
    if (!nav || nav->viewControllers().contains(player))
        return false;
    nav->pushViewController(player, true);
    return true;
}
