#pragma once

#include <QRectF>
#include <QString>

namespace platform {

// A rectangle as the platform writes it into text and reads it back:
// "{{x, y}, {width, height}}", numbers in their shortest form ("{{0, 3.5}, {16, 16}}").
class RectString {
public:
    RectString() = delete;
    static QString fromRect(const QRectF &rect);
    // The zero rectangle for a text not in that form.
    static QRectF toRect(const QString &text);
};

} // namespace platform
