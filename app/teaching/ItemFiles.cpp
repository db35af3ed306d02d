/*
 * Turns an item's server fields into local file paths. Downloads are delegated to DownloadFiles
 * with the code and audio address, so path and removal work from the same pair, while the
 * recording's path is built and checked here.
 */
#include "teaching/ItemFiles.h"

#include "Tool/SafeFileName.h"
#include "Tool/ToolClass.h"
#include "data/DownloadFiles.h"
#include "model/JsonValue.h"

#include <QFileInfo>

bool ItemFiles::isSafeName(const QString &name)
{
    return SafeFileName::isSafe(name);
}

QString ItemFiles::downloadName(const ContentModel &item)
{
    return QFileInfo(downloadPath(item)).fileName();
}

QString ItemFiles::downloadPath(const ContentModel &item)
{
    return DownloadFiles::itemPath(JsonValue::text(item.CONTENTCODE()), JsonValue::text(item.CONTENTAUDIO()));
}

void ItemFiles::removeDownload(const ContentModel &item)
{
    DownloadFiles::removeItem(JsonValue::text(item.CONTENTCODE()), JsonValue::text(item.CONTENTAUDIO()));
}

QString ItemFiles::recordPath(const ContentModel &item)
{
    const QString code = JsonValue::text(item.CONTENTCODE());
    // Both forms are tested: an empty code would pass as ".caf", which does name a file, but fails
    // on its own.
    if (!isSafeName(code + QStringLiteral(".caf")) || !isSafeName(code))
        return QString();
    return ToolClass::getDownloadFolderPathWithName(QStringLiteral("record")) + QLatin1Char('/') + code + QStringLiteral(".caf");
}
