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
