#include "account/MediaCache.h"

#include "Tool/ToolClass.h"

#include "platform/app/ApplicationHome.h"
#include "platform/ui/ImageCache.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

QString MediaCache::folderPath() { return platform::ApplicationHome::caches() + QStringLiteral("/DataCaches"); }

QStringList MediaCache::folderPaths()
{
    return {folderPath(), platform::ApplicationHome::caches() + QStringLiteral("/[DataCaches]"),
            platform::ImageCache::diskFolder()};
}

namespace {
// Pictures downloaded a moment ago are written on a worker thread: they are on disk before
// the folders are read.
void finishPictureWrites()
{
    if (platform::ImageCache *pictures = platform::ImageCache::sharedCacheIfMade())
        pictures->finishWrites();
}

quint64 mediaCacheFolderSize(const QString &folder)
{
    quint64 sum = 0;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // A link counts as itself, not as what it points to.
        if (!info.isSymLink())
            sum += quint64(qMax<qint64>(0, info.size()));
    }
    return sum;
}

} // namespace

quint64 MediaCache::countCacheSize()
{
    finishPictureWrites();
    quint64 sum = 0;
    for (const QString &folder : folderPaths())
        sum += mediaCacheFolderSize(folder);
    return sum;
}

void MediaCache::clearCacheFiles()
{
    finishPictureWrites();
    for (const QString &folder : folderPaths())
        ToolClass::removeAllFilesAtFolderPath(folder);
    if (platform::ImageCache *pictures = platform::ImageCache::sharedCacheIfMade())
        pictures->clearMemory();
}
