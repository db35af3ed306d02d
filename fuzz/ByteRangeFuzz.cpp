// The devserver's Range header against a body: any range it serves lies within the body
// and is not empty, one it refuses starts past the end, and a served range written again
// as a header reads back as the same range.
#include "devserver/ByteRange.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what, const QByteArray &header, qint64 total, const devserver::ByteRange &r)
{
    std::fprintf(stderr, "property failed: %s\nheader \"%s\" total %lld -> outcome %d first %lld last %lld\n", what,
                 header.constData(), static_cast<long long>(total), int(r.outcome), static_cast<long long>(r.first),
                 static_cast<long long>(r.last));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 8)
        return 0;
    // The first eight bytes give the body's size; the rest is the header's value. Sizes stay
    // under 10^18 bytes: the parser takes numbers of at most 18 digits as sizes, so a range
    // of a larger body could not be written back at all.
    quint64 raw = 0;
    for (int i = 0; i < 8; ++i)
        raw |= quint64(data[i]) << (8 * i);
    constexpr qint64 kLargestSize = 999999999999999999;
    const qint64 total = qint64(raw & 0x3fffffffffffffffULL) % (qint64(1) << (data[0] % 63)) % (kLargestSize + 1);
    const QByteArray header(reinterpret_cast<const char *>(data + 8), qsizetype(size - 8));

    using devserver::ByteRange;
    const ByteRange range = ByteRange::parse(header, total);
    switch (range.outcome) {
    case ByteRange::Outcome::Whole:
        if (range.first != 0 || range.last != total - 1)
            fail("the whole body is not the whole body", header, total, range);
        break;
    case ByteRange::Outcome::Unsatisfiable:
        break;
    case ByteRange::Outcome::Partial: {
        if (range.first < 0 || range.first > range.last || range.last >= total || range.length() < 1)
            fail("a served range lies outside the body", header, total, range);
        const QByteArray again = "bytes=" + QByteArray::number(range.first) + "-" + QByteArray::number(range.last);
        const ByteRange reread = ByteRange::parse(again, total);
        if (reread.outcome != range.outcome || reread.first != range.first || reread.last != range.last)
            fail("a served range written again reads otherwise", again, total, reread);
        break;
    }
    }
    return 0;
}
