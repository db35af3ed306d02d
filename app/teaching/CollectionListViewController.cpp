/*
 * Fills in the steps of the local item list for collected items: reading the rows, opening one in
 * the shared player and removing one.
 */
#include "teaching/CollectionListViewController.h"

#include "data/DOVDataBase.h"
#include "teaching/AudioViewController.h"
#include "teaching/PlayerHandOff.h"

CollectionListViewController::CollectionListViewController(QObject *parent)
    : LocalItemListViewController(QStringLiteral("收藏列表"), QStringLiteral("CollectCell"), parent)
{
}

LocalItemListViewController::Items CollectionListViewController::loadRows()
{
    return DOVDataBase::shareInstanceDB()->selectContentModelsByColumnsCodeIscollect(columnsCode(), QStringLiteral("Y"));
}

void CollectionListViewController::openItem(int row)
{
    AudioViewController *player = AudioViewController::shareAudioViewPlayer();
    player->setModel(list().at(row));
    player->setDataList(sharedList());
    // The player is shared and keeps its settings, so the flag is cleared in case the download
    // list set it.
    player->setIsDownloadList(false);
    PlayerHandOff::push(navigationController());
}

void CollectionListViewController::removeItem(const ContentModel &item)
{
    // loadRows() selects "Y", so an item marked "N" is absent from the next load.
    DOVDataBase::shareInstanceDB()->updateContentModelWithIscollect(item, QStringLiteral("N"));
}
