#include "platform/ui/Images.h"

#include <QFile>
#include <QImageReader>
#include <QPixmapCache>

namespace platform {

QString Images::resourcePath(const QString &name)
{
    QString file = name;
    if (!file.contains(QLatin1Char('.')))
        file += QStringLiteral(".png");
    return QStringLiteral(":/images/") + file;
}

QPixmap Images::named(const QString &name)
{
    if (name.isEmpty())
        return {};
    const QString path = resourcePath(name);
    QPixmap pm;
    if (QPixmapCache::find(path, &pm))
        return pm;
    if (!QFile::exists(path))
        return {};
    // The bundle's pictures are all PNG: read as such, without asking the image format
    // plugins (the first question loads every one of them).
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    pm = QPixmap::fromImage(reader.read());
    QPixmapCache::insert(path, pm);
    return pm;
}

} // namespace platform
