#pragma once

#include <QFont>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <functional>
#include <optional>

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

    // The size a laid-out text frame suggests for a whole text within a constraint (sizes in
    // fractions of points, as a typesetter gives them). Real runs lay the text out; a test
    // sets a fixed answer to pin the rounding and placing formulas built on it.
    using FrameMeasure = std::function<QSizeF(const QString &text, QSizeF constraint)>;
    static void setFrameMeasure(FrameMeasure measure);
    // The fixed answer for the text, or nothing when no fixed frame measure is set.
    static std::optional<QSizeF> fixedFrameSize(const QString &text, QSizeF constraint);
};

} // namespace platform
