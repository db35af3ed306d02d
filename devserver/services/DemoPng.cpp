/*
 * Builds PNG files byte by byte. The gradient only computes RGB rows and hands them to the general
 * writer, which prefixes each row with a filter byte, compresses the result and wraps it in
 * length-and-checksum chunks.
 */
#include "devserver/services/DemoPng.h"

#include <QtEndian>

#include <array>

namespace devserver {

namespace {

quint32 crc32(const QByteArray &data)
{
    // Entry n is the checksum step for the byte n worked out bit by bit, so the loop below needs
    // one lookup per byte.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    // char may be signed; the cast keeps bytes above 127 from being sign-extended.
    for (char ch : data)
        c = table[(c ^ quint8(ch)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

QByteArray be32(quint32 v)
{
    QByteArray out(4, '\0');
    qToBigEndian(v, out.data());
    return out;
}

QByteArray chunk(const char *type, const QByteArray &data)
{
    // The type must have four characters. The checksum covers type and data, while the length
    // counts the data alone.
    const QByteArray typed = QByteArray(type, 4) + data;
    return be32(quint32(data.size())) + typed + be32(crc32(typed));
}

// Multiplies before dividing, since num / den alone would be 0 until the far end.
int mix(int a, int b, int num, int den) { return a + (b - a) * num / den; }

} // namespace

QByteArray DemoPng::gradient(int width, int height, Rgb from, Rgb to)
{
    QByteArray raw;
    raw.reserve(width * 3 * height);
    // The largest x + y, so the last corner gets exactly the second colour; at least 1 because a 1
    // × 1 picture would divide by zero.
    const int span = qMax(1, width + height - 2);
    for (int y = 0; y < height; ++y) {
        // Both bounds are exclusive: a height of 120 lightens rows 49 to 71.
        const bool band = y > height * 2 / 5 && y < height * 3 / 5;
        for (int x = 0; x < width; ++x) {
            int r = mix(from.red, to.red, x + y, span);
            int g = mix(from.green, to.green, x + y, span);
            int b = mix(from.blue, to.blue, x + y, span);
            if (band) {
                // Two thirds white: 0 becomes 170 and 255 stays 255.
                r = (r + 255 * 2) / 3;
                g = (g + 255 * 2) / 3;
                b = (b + 255 * 2) / 3;
            }
            raw.append(char(r)).append(char(g)).append(char(b));
        }
    }
    return rgb(width, height, raw);
}

QByteArray DemoPng::rgb(int width, int height, const QByteArray &pixels)
{
    if (width < 1 || height < 1 || pixels.size() != qsizetype(width) * height * 3)
        return {};
    QByteArray raw;
    raw.reserve((width * 3 + 1) * height);
    for (int y = 0; y < height; ++y) {
        raw.append('\0'); // filter: none
        raw.append(pixels.constData() + qsizetype(y) * width * 3, width * 3);
    }
    // qCompress puts the length in front of a zlib stream; PNG wants the stream alone.
    const QByteArray zlib = qCompress(raw, 9).mid(4);

    QByteArray header = be32(quint32(width)) + be32(quint32(height));
    // Bit depth 8, colour type 2 (RGB), then the standard compression and filter methods and no
    // interlacing.
    header.append(char(8)).append(char(2)).append('\0').append('\0').append('\0');

    static const char signature[] = "\x89PNG\r\n\x1a\n";
    return QByteArray(signature, 8) + chunk("IHDR", header) + chunk("IDAT", zlib)
        + chunk("IEND", QByteArray());
}

} // namespace devserver
