/*
 * Replaces unpaired surrogates in two passes over one index: the first only looks, the second
 * repairs a copy from where the first stopped.
 */
#include "platform/ui/Utf16.h"

namespace platform {

QString withoutLoneSurrogates(const QString &text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Most texts are valid: copy nothing until a lone half is found.
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        // A full pair moves the index by two, so its low half is not taken for a lone one.
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            break;
    }
    if (i == n)
        return text;
    QString out = text;
    for (; i < n; ++i) {
        const QChar c = out.at(i);
        if (c.isHighSurrogate() && i + 1 < n && out.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            out[i] = QChar::ReplacementCharacter;
    }
    return out;
}

} // namespace platform
