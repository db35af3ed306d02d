/*
 * Tests text against what XML can carry and rewrites what it cannot. carried() first asks
 * canCarry() and walks the text only when something must change.
 */
#include "platform/xmpp/XmlCharacters.h"

namespace platform {

bool XmlCharacters::isCarried(char16_t u)
{
    if (u < 0x20)
        return u == 0x09 || u == 0x0A || u == 0x0D;
    // Surrogate halves pass here, since one unit cannot show whether it is paired; both callers
    // check pairs first.
    return u != 0xFFFE && u != 0xFFFF;
}

bool XmlCharacters::canCarry(const QString &text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate() || !isCarried(c.unicode()))
            return false;
    }
    return true;
}

QString XmlCharacters::carried(const QString &text)
{
    // A carriage return counts as carriable but must still be rewritten, hence the separate test.
    if (canCarry(text) && !text.contains(QLatin1Char('\r')))
        return text;
    QString out;
    // No branch appends more units than it consumes, so the input size is enough. For example "a",
    // CR, LF, "b", BEL (5 units) becomes "a", LF, "b" (3 units).
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            out.append(c).append(text.at(++i));
        } else if (c.isSurrogate() || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF) {
            out.append(QChar::ReplacementCharacter);
        } else if (c.unicode() == 0x0D) {
            // CR LF and a lone CR alike: one line feed (the LF of a pair is skipped).
            out.append(QLatin1Char('\n'));
            if (i + 1 < n && text.at(i + 1).unicode() == 0x0A)
                ++i;
        } else if (c.unicode() == 0x0B || c.unicode() == 0x0C) {
            out.append(QLatin1Char('\n'));
        } else if (isCarried(c.unicode())) {
            out.append(c);
        }
    }
    return out;
}

} // namespace platform
