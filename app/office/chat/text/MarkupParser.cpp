#include "office/chat/text/MarkupParser.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/NamedColors.h"
#include "platform/ui/Utf16.h"

#include <QRegularExpression>
#include <limits>

namespace {

// Every value of one attribute in a tag, in order: the name, "=" and a quote stand before it.
QStringList attributeValues(const QString &tag, const QRegularExpression &pattern)
{
    QStringList values;
    for (const QRegularExpressionMatch &m : pattern.globalMatch(tag))
        values.append(m.captured(0));
    return values;
}

QString lastValue(const QString &tag, const QRegularExpression &pattern)
{
    const QStringList values = attributeValues(tag, pattern);
    return values.isEmpty() ? QString() : values.last();
}

// The integer at the start of the text (after white space), 0 when there is none; a number
// past the range of int is held at its end.
int leadingInt(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?\\d{1,12})"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch())
        return 0;
    const qlonglong value = m.captured(1).toLongLong();
    return int(qBound(qlonglong(std::numeric_limits<int>::min()), value, qlonglong(std::numeric_limits<int>::max())));
}

} // namespace

MarkupParser::MarkupParser()
    : m_font(QStringLiteral("ArialMT")), m_color(Qt::black), m_strokeColor(Qt::white), m_strokeWidth(0)
{
}

QString MarkupParser::escapedString(const QString &text)
{
    QString out = text;
    out.replace(QLatin1String("&lt"), QLatin1String("<"));
    out.replace(QLatin1String("&gt"), QLatin1String(">"));
    return out;
}

platform::TextAttributes MarkupParser::currentAttributes() const
{
    platform::TextAttributes a;
    a.foregroundColor = m_color;
    a.font = platform::Fonts::named(m_font, kFontSize);
    a.strokeColor = m_strokeColor;
    a.strokeWidth = m_strokeWidth;
    return a;
}

void MarkupParser::applyFontTag(const QString &tag)
{
    static const QRegularExpression strokeColor(QStringLiteral("(?<=strokeColor=['\"])\\w+"));
    static const QRegularExpression color(QStringLiteral("(?<=color=['\"])\\w+"));
    static const QRegularExpression face(QStringLiteral("(?<=face=['\"])[^'\"]+"));
    for (const QString &value : attributeValues(tag, strokeColor)) {
        if (value == QLatin1String("none")) {
            m_strokeWidth = 0;
            continue;
        }
        m_strokeWidth = -2;
        if (const auto named = platform::NamedColors::colorNamed(value))
            m_strokeColor = *named;
    }
    for (const QString &value : attributeValues(tag, color)) {
        if (const auto named = platform::NamedColors::colorNamed(value))
            m_color = *named;
    }
    for (const QString &value : attributeValues(tag, face))
        m_font = value;
}

void MarkupParser::appendImage(const QString &tag, platform::AttributedString &out)
{
    static const QRegularExpression width(QStringLiteral("(?<=width=['\"])[^'\"]+"));
    static const QRegularExpression height(QStringLiteral("(?<=height=['\"])[^'\"]+"));
    static const QRegularExpression src(QStringLiteral("(?<=src=['\"])[^'\"]+"));
    MarkupImageEntry entry;
    entry.width = leadingInt(lastValue(tag, width));
    entry.height = leadingInt(lastValue(tag, height));
    entry.fileName = lastValue(tag, src);
    entry.location = out.length();
    m_images.append(entry);
    platform::TextAttributes placeholder;
    placeholder.runDelegate = platform::RunDelegate{qreal(entry.height), 0, qreal(entry.width)};
    out.append(QString(kPlaceholder), placeholder);
}

void MarkupParser::appendChunk(const QString &chunk, platform::AttributedString &out)
{
    const QStringList pieces = chunk.split(QLatin1Char('<'));
    const QString text = escapedString(pieces.value(0));
    if (!text.isEmpty())
        out.append(text, currentAttributes());
    if (pieces.size() < 2)
        return;
    const QString &tag = pieces.at(1);
    if (tag.startsWith(QLatin1String("font")))
        applyFontTag(tag);
    else if (tag.startsWith(QLatin1String("img")))
        appendImage(tag, out);
}

platform::AttributedString MarkupParser::attrStringFromMarkup(const QString &input)
{
    const QString markup = platform::withoutLoneSurrogates(input);
    // Each match is a stretch of text followed by one tag. Up to the last ">" every "<"
    // finds its ">", so the expression reads each character once; what follows the last
    // ">" is the closing stretch, split by hand as the expression's "\Z" alternative would
    // (which also stops before a final line feed), instead of letting a "<" without its
    // ">" be scanned to the end again from every later character.
    static const QRegularExpression chunk(QStringLiteral("(.*?)(<[^>]*+>|\\Z)"),
                                          QRegularExpression::CaseInsensitiveOption
                                              | QRegularExpression::DotMatchesEverythingOption);
    platform::AttributedString out;
    const qsizetype closed = markup.lastIndexOf(QLatin1Char('>')) + 1;
    const QString tagged = markup.left(closed);
    for (const QRegularExpressionMatch &m : chunk.globalMatch(tagged))
        appendChunk(m.captured(0), out);
    QString rest = markup.mid(closed);
    const bool finalLineFeed = rest.endsWith(QLatin1Char('\n'));
    if (finalLineFeed)
        rest.chop(1);
    appendChunk(rest, out);
    if (finalLineFeed)
        appendChunk(QStringLiteral("\n"), out);
    out.append(QStringLiteral(" "));
    return out;
}
