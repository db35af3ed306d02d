/*
 * Loads the one shared player with an item and its surroundings, then puts it on a stack; push
 * sets no content, so give has to come first.
 */
#include "teaching/PlayerHandOff.h"

#include "teaching/AudioViewController.h"

#include "platform/ui/NavigationController.h"

void PlayerHandOff::give(const std::shared_ptr<ContentModel> &item, const SharedContentList &list,
                         const std::shared_ptr<ColumnModel> &column, const std::shared_ptr<ModuleModel> &module)
{
    AudioViewController *player = AudioViewController::shareAudioViewPlayer();
    player->setModel(item);
    player->setDataList(list);
    player->setColumnModel(column);
    player->setModuleModel(module);
    player->setIsDownloadList(false);
}

bool PlayerHandOff::push(platform::NavigationController *nav)
{
    AudioViewController *player = AudioViewController::shareAudioViewPlayer();
    // The whole stack is searched, so a player lying under other screens is not pushed a second
    // time either.
    if (!nav || nav->viewControllers().contains(player))
        return false;
    nav->pushViewController(player, true);
    return true;
}
