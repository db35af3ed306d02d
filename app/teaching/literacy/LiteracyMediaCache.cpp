#include "teaching/literacy/LiteracyMediaCache.h"

#include "Tool/ToolClass.h"
#include "model/JsonValue.h"

#include <QPointer>
#include <QUrl>

QString LiteracyMediaCache::pathIn(const QString &folder, const QVariant &address)
{
    const QString text = JsonValue::text(address);
    const QString name = text.section(QLatin1Char('/'), -1);
    return ToolClass::getDownloadFolderPathWithName(folder) + QLatin1Char('/') + name;
}

QString LiteracyMediaCache::picturePath(const QVariant &address)
{
    return pathIn(QStringLiteral("DataCaches"), address);
}

QString LiteracyMediaCache::pronunciationPath(int n, const QVariant &address)
{
    return pathIn(n == 1 ? QStringLiteral("[DataCaches]") : QStringLiteral("DataCaches"), address);
}

void LiteracyMediaCache::download(const QVariant &address, const QString &path, QObject *context,
                                  std::function<void()> done)
{
    QPointer<QObject> alive(context);
    ToolClass::downLoadFileWithURLString(JsonValue::text(address), path, [alive, path, done] {
        ToolClass::addSkipBackupAttributeToItemAtURL(QUrl::fromLocalFile(path));
        if (alive && done)
            done();
    });
}
