/*
 * Encodes pictures as PNG in memory and loads picture data back, reporting failure only through an
 * empty or null result.
 */
#include "Tool/RFImageToDataTransformer.h"

#include <QBuffer>

QByteArray RFImageToDataTransformer::transformedValue(const QImage &image) const
{
    if (image.isNull())
        return {};
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return data;
}

QImage RFImageToDataTransformer::reverseTransformedValue(const QByteArray &data) const
{
    QImage image;
    // No format is named, so Qt detects it from the data, and other formats it can read load too.
    image.loadFromData(data);
    return image;
}
