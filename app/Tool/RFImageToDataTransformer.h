#pragma once

#include <QByteArray>
#include <QImage>
#include <QMetaType>

// A value transformer between pictures and their PNG data.
class RFImageToDataTransformer {
public:
    static bool allowsReverseTransformation() { return true; }
    // The transformed value is data.
    static QMetaType transformedValueClass() { return QMetaType::fromType<QByteArray>(); }

    // PNG data of the picture; empty data for a null picture.
    QByteArray transformedValue(const QImage &image) const;
    // The picture the data holds; a null picture when the data is not a picture.
    QImage reverseTransformedValue(const QByteArray &data) const;
};
