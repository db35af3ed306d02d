#include "account/MediaCache.h"

#include "platform/app/ApplicationHome.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

QString MediaCache::folderPath() { return platform::ApplicationHome::caches() + QStringLiteral("/DataCaches"); }

quint64 MediaCache::countCacheSize()
{
    quint64 sum = 0;
    QDirIterator it(folderPath(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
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

void MediaCache::clearCacheFiles()
{
    QDir dir(folderPath());
    if (!dir.exists())
        return;
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(entry.absoluteFilePath());
    }
}
