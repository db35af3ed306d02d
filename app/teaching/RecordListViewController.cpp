/*
 * Supplies the common list screen with the rows marked as recorded in the local database, opens a
 * tapped one in a new recorder, and on removal clears the mark and deletes the recording.
 */
#include "teaching/RecordListViewController.h"

#include "Tool/ToolClass.h"
#include "data/DOVDataBase.h"
#include "teaching/ItemFiles.h"
#include "teaching/RecordViewController.h"

#include "platform/ui/NavigationController.h"

#include <QFile>

RecordListViewController::RecordListViewController(QObject *parent)
    : LocalItemListViewController(QStringLiteral("录音列表"), QStringLiteral("RecordCell"), parent)
{
}

LocalItemListViewController::Items RecordListViewController::loadRows()
{
    return DOVDataBase::shareInstanceDB()->selectContentModelsByColumnsCodeIsrecord(columnsCode(), QStringLiteral("Y"));
}

void RecordListViewController::openItem(int row)
{
    platform::NavigationController *nav = navigationController();
    if (!nav)
        return;
    auto *recorder = new RecordViewController;
    // The base class checks the row against the list before calling, as at() needs a valid index.
    recorder->setModel(list().at(row));
    nav->pushViewController(recorder, true);
}

void RecordListViewController::removeItem(const ContentModel &item)
{
    DOVDataBase::shareInstanceDB()->updateContentModelWithIsrecord(item, QStringLiteral("N"));
    const QString file = ItemFiles::recordPath(item);
    // An item with no path or no file on disk still loses its mark, which was cleared above.
    if (!file.isEmpty() && ToolClass::isFileExistAtFilePath(file))
        QFile::remove(file);
}
