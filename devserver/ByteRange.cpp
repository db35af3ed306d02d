/*
 * Reads a Range header in steps: check the unit, split at the dash, then take the suffix form or
 * the start form. Text that cannot be read falls back to the whole body, while a readable range
 * with no bytes to send becomes Unsatisfiable. The total size decides the end of an open range and
 * clamps a long one.
 */
#include "devserver/ByteRange.h"

namespace devserver {

namespace {

// A run of 1 to 18 decimal digits (so it fits a qint64); -1 for anything else.
qint64 rangeNumber(const QByteArray &text)
{
    if (text.isEmpty() || text.size() > 18)
        return -1;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

ByteRange ByteRange::parse(const QByteArray &header, qint64 total)
{
    ByteRange whole;
    whole.last = total - 1;
    const QByteArray text = header.trimmed();
    if (!text.toLower().startsWith("bytes="))
        return whole;
    const QByteArray spec = text.mid(6).trimmed();
    if (spec.contains(','))
        return whole;
    const qsizetype dash = spec.indexOf('-');
    if (dash < 0)
        return whole;
    const QByteArray from = spec.left(dash).trimmed();
    const QByteArray to = spec.mid(dash + 1).trimmed();

    ByteRange range;
    range.outcome = Outcome::Partial;
    if (from.isEmpty()) {
        const qint64 suffix = rangeNumber(to);
        if (suffix < 0)
            return whole;
        if (suffix == 0 || total == 0) {
            range.outcome = Outcome::Unsatisfiable;
            return range;
        }
        // With a total of 1000, "-200" gives 800 to 999, and "-5000" is held at 0, so it gives 0
        // to 999.
        range.first = qMax<qint64>(0, total - suffix);
        range.last = total - 1;
        return range;
    }
    range.first = rangeNumber(from);
    if (range.first < 0)
        return whole;
    if (to.isEmpty()) {
        range.last = total - 1;
    } else {
        range.last = rangeNumber(to);
        // Reversal is tested before the clamp: for "1200-1300" of 1000 bytes the clamp alone would
        // make last 999, and the range must reach the test below as unsatisfiable, not be ignored
        // as reversed.
        if (range.last < 0 || range.last < range.first)
            return whole;
        range.last = qMin(range.last, total - 1);
    }
    if (range.first >= total) {
        range.outcome = Outcome::Unsatisfiable;
        range.first = 0;
        range.last = -1;
    }
    return range;
}

} // namespace devserver
