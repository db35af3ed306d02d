/*
 * Keeps a text together with a sorted list of attribute runs that covers it without gaps.
 * Appending extends the text and hands the new stretch to pushRun(), which joins it to the last
 * run when the attributes match. Changing a range cuts runs at both ends, merges the attributes
 * into the runs between and joins equal neighbours again.
 */
#include "platform/ui/AttributedString.h"

#include <algorithm>

namespace platform {

bool TextAttributes::isEmpty() const
{
    return !foregroundColor && !font && !strokeColor && !strokeWidth && !runDelegate && !underlineStyle
        && !paragraphStyle;
}

// An attribute absent from other leaves this one's value alone, so merging can't remove an
// attribute.
void TextAttributes::merge(const TextAttributes &other)
{
    if (other.foregroundColor)
        foregroundColor = other.foregroundColor;
    if (other.font)
        font = other.font;
    if (other.strokeColor)
        strokeColor = other.strokeColor;
    if (other.strokeWidth)
        strokeWidth = other.strokeWidth;
    if (other.runDelegate)
        runDelegate = other.runDelegate;
    if (other.underlineStyle)
        underlineStyle = other.underlineStyle;
    if (other.paragraphStyle)
        paragraphStyle = other.paragraphStyle;
}

AttributedString::AttributedString(const QString &text, const TextAttributes &attributes)
{
    append(text, attributes);
}

TextAttributes AttributedString::attributesAt(int index) const
{
    if (index < 0 || index >= length())
        return {};
    // Runs are sorted by start: the last one starting at or before index holds it.
    const auto it = std::upper_bound(m_runs.cbegin(), m_runs.cend(), index,
                                     [](int i, const Run &run) { return i < run.start; });
    return it == m_runs.cbegin() ? TextAttributes{} : std::prev(it)->attributes;
}

// Only attributes are compared, not positions, so the caller must pass a run that starts where the
// last one ends. Empty runs are dropped, so appending an empty text adds none.
void AttributedString::pushRun(Run run)
{
    if (run.length <= 0)
        return;
    if (!m_runs.isEmpty() && m_runs.last().attributes == run.attributes) {
        m_runs.last().length += run.length;
        return;
    }
    m_runs.append(std::move(run));
}

void AttributedString::append(const QString &text, const TextAttributes &attributes)
{
    // Read before the text grows, as the old length is where the new run starts.
    const int start = length();
    m_text += text;
    pushRun({start, int(text.size()), attributes});
}

void AttributedString::append(const AttributedString &other)
{
    const int offset = length();
    m_text += other.m_text;
    for (Run run : other.m_runs) {
        run.start += offset;
        pushRun(std::move(run));
    }
}

int AttributedString::splitAt(int index)
{
    for (int i = 0; i < m_runs.size(); ++i) {
        Run &run = m_runs[i];
        if (run.start == index)
            return i;
        if (run.start < index && index < run.start + run.length) {
            // Cutting a run of 10 characters from 0 at index 4 leaves 0 to 3 in place, inserts 4
            // to 9 after it and returns the second one's index.
            Run tail = run;
            tail.start = index;
            tail.length = run.start + run.length - index;
            run.length = index - run.start;
            m_runs.insert(i + 1, tail);
            return i + 1;
        }
    }
    return int(m_runs.size());
}

void AttributedString::joinNeighbours()
{
    QList<Run> joined;
    joined.reserve(m_runs.size());
    for (Run &run : m_runs) {
        if (!joined.isEmpty() && joined.last().attributes == run.attributes)
            joined.last().length += run.length;
        else
            joined.append(std::move(run));
    }
    m_runs = std::move(joined);
}

void AttributedString::addAttributes(const TextAttributes &attributes, int start, int len)
{
    const int begin = std::clamp(start, 0, length());
    // The sum is taken in 64 bits, so a huge len can't overflow. In a text of 10, start 8 and len
    // 5 give the range 8 to 10; start -2 and len 5 give 0 to 3.
    const int end = std::clamp(qint64(start) + len, qint64(begin), qint64(length()));
    if (begin >= end || attributes.isEmpty())
        return;
    const int first = splitAt(begin);
    // The second cut lies behind the first, so the index in first stays valid.
    const int last = end < length() ? splitAt(end) : int(m_runs.size());
    for (int i = first; i < last; ++i)
        m_runs[i].attributes.merge(attributes);
    joinNeighbours();
}

} // namespace platform
