#include "shell/AppDelegate.h"

#include "platform/ui/Images.h"

#include <QDir>
#include <QImage>
#include <QResource>
#include <gtest/gtest.h>

// Every bundle picture is kept decoded by the build and drawn from there, and what is drawn
// is the picture itself.
TEST(BundlePicturesTest, EveryPictureIsKeptDecodedAndMatchesItsPng)
{
    AppDelegate::shared(); // registers the bundle
    const QStringList pictures = QDir(QStringLiteral(":/images")).entryList({QStringLiteral("*.png")});
    ASSERT_GT(pictures.size(), 10);
    for (const QString &file : pictures) {
        SCOPED_TRACE(file.toStdString());
        const QResource decoded(QStringLiteral(":/predecoded/") + file + QStringLiteral(".argb"));
        EXPECT_TRUE(decoded.isValid());
        EXPECT_EQ(decoded.compressionAlgorithm(), QResource::NoCompression);
        const QImage png = QImage(QStringLiteral(":/images/") + file, "png")
                               .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_FALSE(png.isNull());
        const QImage drawn = platform::Images::named(file).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(drawn.size(), png.size());
        EXPECT_TRUE(drawn == png);
    }
}

namespace {
// The largest difference of one channel between two pictures of the same size, and the
// mean over every channel of every pixel.
struct Difference {
    int largest = 0;
    double mean = 0;
};
Difference difference(const QImage &a, const QImage &b)
{
    Difference d;
    qint64 total = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (int c : {qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)), qAbs(qBlue(p) - qBlue(q)),
                          qAbs(qAlpha(p) - qAlpha(q))}) {
                d.largest = std::max(d.largest, c);
                total += c;
            }
        }
    }
    d.mean = a.isNull() ? 0 : double(total) / (qint64(a.width()) * a.height() * 4);
    return d;
}

QImage premultiplied(const QPixmap &pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
} // namespace

// A picture asked for at the size it is shown is that size, and looks as the picture scaled
// smoothly by Qt would: halved exactly where it is twice as large, scaled otherwise.
TEST(BundlePicturesTest, APictureAtTheSizeItIsShownLooksAsTheWholePictureScaled)
{
    AppDelegate::shared();
    struct Case {
        const char *name;
        const char *file;
        QSize size;
    };
    const Case cases[] = {
        {"twice as large, halved", "首页头图.png", QSize(320, 120)},
        {"four times as large, halved twice", "首页头图.png", QSize(160, 60)},
        {"not a power of two", "首页头图.png", QSize(250, 100)},
        {"its own size", "首页头图.png", QSize(640, 240)},
        {"a small icon", "快播.png", QSize(36, 36)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage whole = premultiplied(platform::Images::named(QString::fromUtf8(c.file)));
        ASSERT_FALSE(whole.isNull());
        const QPixmap sized = platform::Images::named(QString::fromUtf8(c.file), c.size);
        EXPECT_EQ(sized.size(), c.size);
        const QImage got = premultiplied(sized);
        const QImage qt = whole.scaled(c.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const Difference d = difference(got, qt);
        EXPECT_LT(d.mean, 2.0) << "largest " << d.largest;
        if (c.size == whole.size()) {
            EXPECT_TRUE(got == whole);
        }
    }
    // Halving averages each block of four premultiplied pixels, rounded.
    const QImage whole = premultiplied(platform::Images::named(QStringLiteral("首页头图.png")));
    const QImage half = premultiplied(platform::Images::named(QStringLiteral("首页头图.png"), QSize(320, 120)));
    auto raw = [](const QImage &image, int x, int y) {
        return reinterpret_cast<const quint32 *>(image.constScanLine(y))[x];
    };
    for (const QPoint &at : {QPoint(0, 0), QPoint(159, 60), QPoint(319, 119), QPoint(37, 101)}) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(at.x()).arg(at.y()).toStdString());
        const int x = 2 * at.x(), y = 2 * at.y();
        const quint32 four[4] = {raw(whole, x, y), raw(whole, x + 1, y), raw(whole, x, y + 1), raw(whole, x + 1, y + 1)};
        for (int shift = 0; shift < 32; shift += 8) {
            int sum = 0;
            for (quint32 p : four)
                sum += int((p >> shift) & 0xff);
            EXPECT_EQ(int((raw(half, at.x(), at.y()) >> shift) & 0xff), (sum + 2) / 4) << "channel at bit " << shift;
        }
    }
    // A name the bundle lacks gives nothing and is noted as missing.
    platform::Images::forgetMissingNames();
    EXPECT_TRUE(platform::Images::named(QStringLiteral("没有这张图.png"), QSize(20, 20)).isNull());
    EXPECT_TRUE(platform::Images::missingNames().contains(QStringLiteral("没有这张图.png")));
}
