/*
 * Writes a rectangle as text and parses it back; both ways use C-locale numbers, so the system's
 * language never changes the decimal point.
 */
#include "platform/ui/RectString.h"

#include <QLocale>
#include <QRegularExpression>

namespace platform {

namespace {
QString number(qreal value)
{
    // The fewest digits that still read back as the same double: 0.1 gives "0.1".
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}
} // namespace

QString RectString::fromRect(const QRectF &rect)
{
    return QStringLiteral("{{%1, %2}, {%3, %4}}")
        .arg(number(rect.x()), number(rect.y()), number(rect.width()), number(rect.height()));
}

QRectF RectString::toRect(const QString &text)
{
    static const QRegularExpression form(QStringLiteral(
        "^\\{\\{\\s*([-+0-9.eE]+)\\s*,\\s*([-+0-9.eE]+)\\s*\\}\\s*,\\s*\\{\\s*([-+0-9.eE]+)\\s*,\\s*([-+0-9.eE]+)\\s*\\}\\}$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    // Text with "nan" or "inf" ends here too, as the pattern lacks those letters.
    if (!m.hasMatch())
        return {};
    return QRectF(m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(), m.captured(4).toDouble());
}

} // namespace platform
