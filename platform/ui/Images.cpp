#include "platform/ui/Images.h"

#include <QFile>
#include <QGuiApplication>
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

// Half the size, each pixel the average of the four it replaces (premultiplied ARGB32 in
// and out). Plain arithmetic on this thread: Qt's own smooth scaling and painting share
// large pictures out over a thread pool.
QImage halved(const QImage &source)
{
    QImage out(source.width() / 2, source.height() / 2, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < out.height(); ++y) {
        const auto *top = reinterpret_cast<const quint32 *>(source.constScanLine(2 * y));
        const auto *bottom = reinterpret_cast<const quint32 *>(source.constScanLine(2 * y + 1));
        auto *row = reinterpret_cast<quint32 *>(out.scanLine(y));
        const int width = out.width();
        for (int x = 0; x < width; ++x) {
            // Two channels at a time, each summed in 16 bits (four times 255 fits), plus 2
            // to round.
            constexpr quint32 mask = 0x00ff00ffu;
            const quint32 a = top[2 * x], b = top[2 * x + 1], c = bottom[2 * x], d = bottom[2 * x + 1];
            const quint32 even = (a & mask) + (b & mask) + (c & mask) + (d & mask) + 0x00020002u;
            const quint32 odd =
                ((a >> 8) & mask) + ((b >> 8) & mask) + ((c >> 8) & mask) + ((d >> 8) & mask) + 0x00020002u;
            row[x] = ((even >> 2) & mask) | (((odd >> 2) & mask) << 8);
        }
    }
    return out;
}

} // namespace

QPixmap Images::named(const QString &name, const QSize &size)
{
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    const QSize pixels = (QSizeF(size) * ratio).toSize();
    if (name.isEmpty() || pixels.isEmpty())
        return named(name);
    const QString path = resourcePath(name);
    const QString key = path + QStringLiteral("@%1x%2").arg(pixels.width()).arg(pixels.height());
    QPixmap pm;
    if (QPixmapCache::find(key, &pm))
        return pm;
    QImage source = predecoded(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1));
    if (source.isNull()) {
        const QPixmap whole = named(name);
        if (whole.isNull())
            return whole;
        source = whole.toImage();
    }
    if (source.format() != QImage::Format_ARGB32_Premultiplied)
        source = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    while (source.width() >= 2 * pixels.width() && source.height() >= 2 * pixels.height())
        source = halved(source);
    if (source.size() != pixels)
        source = source.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    pm = QPixmap::fromImage(std::move(source));
    pm.setDevicePixelRatio(ratio);
    QPixmapCache::insert(key, pm);
    return pm;
}

QPixmap Images::plain(const QColor &colour)
{
    QPixmap pixel(1, 1);
    pixel.fill(colour);
    return pixel;
}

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
