/*
 * Maps media addresses to cache paths and downloads files so that one path has at most one
 * transfer on its way. Callers waiting for the same path are queued under it in a shared map;
 * success answers them all and failure drops them. The map has no lock, so calls and download
 * callbacks must share a thread.
 */
#include "teaching/literacy/LiteracyMediaCache.h"

#include "Tool/SafeFileName.h"
#include "Tool/ToolClass.h"
#include "model/JsonValue.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QUrl>

namespace {

// The callback runs only while its context object is alive, so a null context means it is never
// called.
struct MediaWaiter {
    QPointer<QObject> context;
    std::function<void()> done;
};

// Downloads on their way, by the path they write: every screen asking for one path while it
// downloads is answered by the same transfer.
QHash<QString, QList<MediaWaiter>> &mediaDownloadsInFlight()
{
    static QHash<QString, QList<MediaWaiter>> inFlight;
    return inFlight;
}

} // namespace

QString LiteracyMediaCache::pathIn(const QString &folder, const QVariant &address)
{
    const QString name = SafeFileName::lastSegmentAsWritten(JsonValue::text(address));
    if (name.isEmpty())
        return {};
    return SafeFileName::inFolder(ToolClass::getDownloadFolderPathWithName(folder), name);
}

QString LiteracyMediaCache::picturePath(const QVariant &address)
{
    return pathIn(QStringLiteral("DataCaches"), address);
}

QString LiteracyMediaCache::pronunciationPath(int n, const QVariant &address)
{
    // Separate folders keep the two recordings apart even when their addresses end in the same
    // file name.
    return pathIn(n == 1 ? QStringLiteral("[DataCaches]") : QStringLiteral("DataCaches"), address);
}

void LiteracyMediaCache::download(const QVariant &address, const QString &path, QObject *context,
                                  std::function<void()> done)
{
    if (path.isEmpty())
        return; // an address that names no file has no place in the cache
    auto &inFlight = mediaDownloadsInFlight();
    // Must be read before the next line, because operator[] creates the entry.
    const bool started = inFlight.contains(path);
    inFlight[path].append(MediaWaiter{context, std::move(done)});
    if (started)
        return;
    ToolClass::downLoadFileWithURLString(
        JsonValue::text(address), path,
        [path] {
            ToolClass::addSkipBackupAttributeToItemAtURL(QUrl::fromLocalFile(path));
            // take() empties the entry before the callbacks run, so a callback may request the
            // same path again and start a fresh transfer.
            const QList<MediaWaiter> waiters = mediaDownloadsInFlight().take(path);
            for (const MediaWaiter &w : waiters)
                if (w.context && w.done)
                    w.done();
        },
        [path] { mediaDownloadsInFlight().remove(path); });
}
