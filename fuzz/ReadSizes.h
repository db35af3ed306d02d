#pragma once

#include <QByteArray>

#include <algorithm>
#include <cstdint>

namespace fuzzsupport {

// Feeds bytes to a parser as a connection would: whole, or in reads of 1 to `largest`
// bytes whose sizes follow a repeatable sequence from `seed` (xorshift), until the parser
// stops asking for more. Returns the parser's last state.
template <class Parser>
auto feedInReads(Parser &parser, const QByteArray &bytes, quint32 seed, bool whole, qsizetype largest)
{
    auto state = Parser::State::Incomplete;
    qsizetype at = 0;
    quint32 x = seed | 1;
    while (at < bytes.size() && state == Parser::State::Incomplete) {
        qsizetype n = bytes.size() - at;
        if (!whole) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            n = std::min<qsizetype>(n, 1 + qsizetype(x % quint32(largest)));
        }
        state = parser.feed(bytes.mid(at, n));
        at += n;
    }
    return state;
}

// The read sizes' seed from an input's first four bytes (little-endian); the input must
// have them.
inline quint32 readSizesSeed(const uint8_t *data)
{
    return quint32(data[0]) | quint32(data[1]) << 8 | quint32(data[2]) << 16 | quint32(data[3]) << 24;
}

} // namespace fuzzsupport
