#pragma once

#include <QFont>
#include <QSize>
#include <QString>
#include <functional>

namespace platform {

// The one place text is measured, so tests can pin layout formulas with fixed metrics.
// Real runs measure with the font's metrics.
class TextMetrics {
public:
    using Measure = std::function<QSize(const QString &text, const QFont &font, QSize constraint)>;

    // The size of the text in the font, wrapped or cut to the constraint's width.
    static QSize size(const QString &text, const QFont &font, QSize constraint, bool wordWrap = false);
    // Tests set a fixed measure; an empty one restores real measuring.
    static void setMeasure(Measure measure);
};

} // namespace platform
