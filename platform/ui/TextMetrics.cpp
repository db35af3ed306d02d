/*
 * Asks a replaceable measuring function first and falls back to QFontMetrics for plain sizes, or
 * to no answer for frames, when that function is empty. The setters write through the references
 * the two helpers return, so the next call sees the change.
 */
#include "platform/ui/TextMetrics.h"

#include "platform/app/SharedInstance.h"

#include <QFontMetrics>
#include <mutex>

namespace platform {

namespace {
TextMetrics::Measure &measure()
{
    static SharedInstance<TextMetrics::Measure> instance;
    return instance.get();
}
TextMetrics::FrameMeasure &frameMeasure()
{
    static SharedInstance<TextMetrics::FrameMeasure> instance;
    return instance.get();
}
} // namespace

QSize TextMetrics::size(const QString &text, const QFont &font, QSize constraint, bool wordWrap)
{
    // A set measure gets no wrap flag, and its answer skips the clamp below.
    if (const Measure &m = measure())
        return m(text, font, constraint);
    const QFontMetrics fm(font);
    const QRect r = fm.boundingRect(QRect(QPoint(0, 0), constraint),
                                    wordWrap ? int(Qt::TextWordWrap) : int(Qt::TextSingleLine), text);
    // boundingRect may exceed the rectangle it is given: 130 wide in a constraint of 100 gives
    // 100.
    return QSize(qMin(r.width(), constraint.width()), qMin(r.height(), constraint.height()));
}

void TextMetrics::setMeasure(Measure m) { measure() = std::move(m); }

void TextMetrics::setFrameMeasure(FrameMeasure m) { frameMeasure() = std::move(m); }

std::optional<QSizeF> TextMetrics::fixedFrameSize(const QString &text, QSizeF constraint)
{
    if (const FrameMeasure &m = frameMeasure())
        return m(text, constraint);
    return std::nullopt;
}

} // namespace platform
