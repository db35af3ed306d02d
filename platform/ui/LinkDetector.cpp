/*
 * Runs up to three expressions over a text and gathers their matches in one list: web addresses,
 * then mail addresses, then phone numbers. The later passes consult that list and skip a match
 * that starts inside an earlier result, so their order matters. The list is sorted by position at
 * the end.
 */
#include "platform/ui/LinkDetector.h"

#include "platform/ui/Utf16.h"

#include <QRegularExpression>
#include <algorithm>

namespace platform {

namespace {

// Sentence punctuation that follows an address rather than belongs to it.
int trimTrailingPunctuation(const QString &text, int start, int length)
{
    static const QString trailing = QStringLiteral(".,;:!?)'\"。，；：！？）");
    while (length > 0 && trailing.contains(text.at(start + length - 1)))
        --length;
    return length;
}

void addLinks(const QString &text, QList<TextCheckingResult> &out)
{
    // Possessive runs, and matches that begin only where a run of address characters
    // begins: each character is read a bounded number of times, whatever the text's length.
    static const QRegularExpression web(
        QStringLiteral("(?i)(?:(?:https?|ftp)://|www\\.)[^\\s<>\"'\\x{3000}-\\x{303F}\\x{4E00}-\\x{9FFF}\\x{FF01}-\\x{FF0F}]++"));
    static const QRegularExpression mail(
        QStringLiteral("(?<![A-Za-z0-9._%+-])[A-Za-z0-9._%+-]++@[A-Za-z0-9-]++(?:\\.[A-Za-z0-9-]++)*\\.[A-Za-z]{2,}+"));
    for (const QRegularExpressionMatch &m : web.globalMatch(text)) {
        const int start = int(m.capturedStart());
        const int length = trimTrailingPunctuation(text, start, int(m.capturedLength()));
        QString address = text.mid(start, length);
        // The scheme is added to the URL alone; start and length still cover the text as written.
        if (address.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
            address.prepend(QStringLiteral("http://"));
        const QUrl url(address);
        if (url.isValid())
            out.append({LinkDetector::Link, start, length, url});
    }
    for (const QRegularExpressionMatch &m : mail.globalMatch(text)) {
        const int start = int(m.capturedStart());
        // An address inside a web address (user@host in its path) belongs to that link.
        const bool inside = std::any_of(out.cbegin(), out.cend(), [start](const TextCheckingResult &r) {
            return r.contains(start);
        });
        if (!inside)
            out.append({LinkDetector::Link, start, int(m.capturedLength()),
                        QUrl(QStringLiteral("mailto:") + m.captured(0))});
    }
}

void addPhoneNumbers(const QString &text, QList<TextCheckingResult> &out)
{
    // Being possessive, a run followed by a letter fails as a whole instead of matching with fewer
    // digits.
    static const QRegularExpression phone(
        QStringLiteral("(?<![\\w+])\\+?\\d++(?:[- ]\\d++)*+(?!\\w)"));
    for (const QRegularExpressionMatch &m : phone.globalMatch(text)) {
        QString digits = m.captured(0);
        digits.remove(QLatin1Char('-')).remove(QLatin1Char(' '));
        // The plus is not a digit: "+86 138 0013 8000" counts 13 and becomes tel:+8613800138000.
        const int count = int(digits.size()) - (digits.startsWith(QLatin1Char('+')) ? 1 : 0);
        if (count < 7 || count > 15)
            continue;
        const int start = int(m.capturedStart());
        const bool inside = std::any_of(out.cbegin(), out.cend(), [start](const TextCheckingResult &r) {
            return r.contains(start);
        });
        if (!inside)
            out.append({LinkDetector::PhoneNumber, start, int(m.capturedLength()), QUrl(QStringLiteral("tel:") + digits)});
    }
}

} // namespace

QList<TextCheckingResult> LinkDetector::matches(const QString &input, quint64 types)
{
    // QRegularExpression finds no match in invalid UTF-16, so lone surrogates are dealt with
    // first. Locations index this result and fit the input as long as the call keeps its length.
    const QString text = withoutLoneSurrogates(input);
    QList<TextCheckingResult> out;
    // Links go first so that digits inside them are not reported again. When PhoneNumber alone is
    // asked for, the list is still empty and such digits do count.
    if (types & Link)
        addLinks(text, out);
    if (types & PhoneNumber)
        addPhoneNumbers(text, out);
    std::sort(out.begin(), out.end(),
              [](const TextCheckingResult &a, const TextCheckingResult &b) { return a.location < b.location; });
    return out;
}

} // namespace platform
