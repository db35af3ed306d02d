#include "teaching/ItemFiles.h"

#include "Tool/ToolClass.h"
#include "model/JsonValue.h"

#include <QUrl>

bool ItemFiles::isSafeName(const QString &name)
{
    return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

QString ItemFiles::downloadName(const ContentModel &item)
{
    const QString path = QUrl(JsonValue::text(item.CONTENTAUDIO())).path(QUrl::FullyDecoded);
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    return isSafeName(name) ? name : QString();
}

QString ItemFiles::downloadPath(const ContentModel &item)
{
    const QString name = downloadName(item);
    if (name.isEmpty())
        return QString();
    return ToolClass::getDownloadFolderPathWithName(QStringLiteral("Download")) + QLatin1Char('/') + name;
}

QString ItemFiles::recordPath(const ContentModel &item)
{
    const QString code = JsonValue::text(item.CONTENTCODE());
    if (!isSafeName(code))
        return QString();
    return ToolClass::getDownloadFolderPathWithName(QStringLiteral("record")) + QLatin1Char('/') + code + QStringLiteral(".caf");
}
