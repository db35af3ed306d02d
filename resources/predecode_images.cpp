// Decodes the bundle's PNG pictures at build time into their pixels, so the application
// draws them at start without decoding anything (platform::Images reads them first).
//
//   predecode_images OUT_DIR PICTURE.png...
//
// Each picture becomes OUT_DIR/<its file name>.argb: width and height as little-endian
// 32-bit numbers, then the rows of premultiplied ARGB32 pixels (4 bytes each, no padding).
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QtEndian>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fputs("usage: predecode_images OUT_DIR PICTURE.png...\n", stderr);
        return 2;
    }
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        const QImage image = QImage(path, "png").convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (image.isNull()) {
            std::fprintf(stderr, "predecode_images: cannot read %s\n", argv[i]);
            return 1;
        }
        QFile out(outDir + QLatin1Char('/') + QFileInfo(path).fileName() + QStringLiteral(".argb"));
        if (!out.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "predecode_images: cannot write %s\n", qPrintable(out.fileName()));
            return 1;
        }
        const quint32 size[2] = {qToLittleEndian(quint32(image.width())), qToLittleEndian(quint32(image.height()))};
        out.write(reinterpret_cast<const char *>(size), sizeof size);
        for (int y = 0; y < image.height(); ++y)
            out.write(reinterpret_cast<const char *>(image.constScanLine(y)), qsizetype(image.width()) * 4);
    }
    return 0;
}
