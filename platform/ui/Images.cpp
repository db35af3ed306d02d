#include "platform/ui/Images.h"

#include <QFile>
#include <QImageReader>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QResource>
#include <QtEndian>
#include <QPixmapCache>

namespace platform {

namespace {
Q_LOGGING_CATEGORY(lcImages, "anlan.ui")

QMutex missingMutex;
QSet<QString> &missing()
{
    static QSet<QString> names;
    return names;
}

void noteMissing(const QString &name)
{
    QMutexLocker lock(&missingMutex);
    if (!missing().contains(name)) {
        missing().insert(name);
        qCWarning(lcImages, "no bundle image named \"%s\"", qUtf8Printable(name));
    }
}
} // namespace

QSet<QString> Images::missingNames()
{
    QMutexLocker lock(&missingMutex);
    return missing();
}

void Images::forgetMissingNames()
{
    QMutexLocker lock(&missingMutex);
    missing().clear();
}

QString Images::resourcePath(const QString &name)
{
    QString file = name;
    if (!file.contains(QLatin1Char('.')))
        file += QStringLiteral(".png");
    return QStringLiteral(":/images/") + file;
}

namespace {

// The picture's pixels kept decoded beside it (":/predecoded/<file>.argb", stored
// uncompressed by the build: width and height as little-endian 32-bit numbers, then
// premultiplied ARGB32 rows); a null image when there are none.
QImage predecoded(const QString &file)
{
    const QResource resource(QStringLiteral(":/predecoded/") + file + QStringLiteral(".argb"));
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression || resource.size() < 8)
        return {};
    const uchar *data = resource.data();
    const quint32 width = qFromLittleEndian<quint32>(data);
    const quint32 height = qFromLittleEndian<quint32>(data + 4);
    if (width == 0 || height == 0 || width > 16384 || height > 16384
        || qint64(resource.size()) != 8 + qint64(width) * height * 4)
        return {};
    // The resource lives as long as the program: the image can point into it.
    return QImage(data + 8, int(width), int(height), int(width) * 4, QImage::Format_ARGB32_Premultiplied);
}

} // namespace

QPixmap Images::named(const QString &name)
{
    if (name.isEmpty()) {
        noteMissing(name);
        return {};
    }
    const QString path = resourcePath(name);
    QPixmap pm;
    if (QPixmapCache::find(path, &pm))
        return pm;
    const QImage decoded = predecoded(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1));
    if (!decoded.isNull()) {
        pm = QPixmap::fromImage(decoded);
        QPixmapCache::insert(path, pm);
        return pm;
    }
    if (!QFile::exists(path)) {
        noteMissing(name);
        return {};
    }
    // The bundle's pictures are all PNG: read as such, without asking the image format
    // plugins (the first question loads every one of them).
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    pm = QPixmap::fromImage(reader.read());
    QPixmapCache::insert(path, pm);
    return pm;
}

} // namespace platform
