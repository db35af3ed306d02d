/*
 * Supplies the download-specific steps of a local item list: which rows to load, what a tap does
 * and what a removal does. Rows come from the database by column code and download flag, and a tap
 * fills the shared player before pushing it.
 */
#include "teaching/DownLoadListViewController.h"

#include "data/DOVDataBase.h"
#include "teaching/AudioViewController.h"
#include "teaching/ItemFiles.h"
#include "teaching/PlayerHandOff.h"

DownLoadListViewController::DownLoadListViewController(QObject *parent)
    : LocalItemListViewController(QStringLiteral("下载列表"), QStringLiteral("DownloadCell"), parent)
{
}

LocalItemListViewController::Items DownLoadListViewController::loadRows()
{
    return DOVDataBase::shareInstanceDB()->selectContentModelsByColumnsCodeIsdownload(columnsCode(), QStringLiteral("Y"));
}

void DownLoadListViewController::openItem(int row)
{
    AudioViewController *player = AudioViewController::shareAudioViewPlayer();
    player->setModel(list().at(row));
    player->setDataList(sharedList());
    player->setPlayIndex(row);
    player->setIsDownloadList(true);
    PlayerHandOff::push(navigationController());
}

void DownLoadListViewController::removeItem(const ContentModel &item)
{
    // "N" takes the item out of the "Y" selection in loadRows, so a later load no longer lists it.
    DOVDataBase::shareInstanceDB()->updateContentModelWithIsdownload(item, QStringLiteral("N"));
    ItemFiles::removeDownload(item);
}
