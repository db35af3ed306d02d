/*
 * Runs ByteRange::parse over a table of header and body size pairs and compares the outcome and
 * both offsets. The offsets are inclusive: Whole spans 0 to total - 1, while Unsatisfiable gives 0
 * and -1, a length of zero. Headers that cannot be read as one range fall back to Whole instead of
 * failing.
 */
#include "devserver/ByteRange.h"

#include <gtest/gtest.h>

namespace {

using devserver::ByteRange;
using Outcome = ByteRange::Outcome;

// The edges the HTTP tests do not reach: empty bodies, zero-length suffixes, numbers too
// long to be sizes, spacing and case.
TEST(ByteRangeTest, HeadersAgainstBodySizes)
{
    struct Case {
        const char *name;
        QByteArray header;
        qint64 total;
        Outcome outcome;
        qint64 first;
        qint64 last;
    };
    // A suffix longer than the body starts at 0, so -500 of 100 gives 0-99. The limit on numbers
    // goes by digits: 18 digits are read and found past the end, while 19 digits make the header
    // ignored, though that value would still fit a qint64.
    const Case cases[] = {
        {"no header", "", 100, Outcome::Whole, 0, 99},
        {"open end", "bytes=10-", 100, Outcome::Partial, 10, 99},
        {"last byte only", "bytes=99-99", 100, Outcome::Partial, 99, 99},
        {"first at the size", "bytes=100-", 100, Outcome::Unsatisfiable, 0, -1},
        {"suffix longer than the body", "bytes=-500", 100, Outcome::Partial, 0, 99},
        {"zero-length suffix", "bytes=-0", 100, Outcome::Unsatisfiable, 0, -1},
        {"any range of an empty body", "bytes=0-", 0, Outcome::Unsatisfiable, 0, -1},
        {"suffix of an empty body", "bytes=-5", 0, Outcome::Unsatisfiable, 0, -1},
        {"unit in capitals and spaces", " Bytes= 5 - 9 ", 100, Outcome::Partial, 5, 9},
        {"19 digits is no size", "bytes=1000000000000000000-", 100, Outcome::Whole, 0, 99},
        {"18 digits past the end", "bytes=100000000000000000-", 100, Outcome::Unsatisfiable, 0, -1},
        {"sign", "bytes=+5-9", 100, Outcome::Whole, 0, 99},
        {"no dash", "bytes=5", 100, Outcome::Whole, 0, 99},
        {"nothing on either side", "bytes=-", 100, Outcome::Whole, 0, 99},
        {"two ranges", "bytes=0-1,3-4", 100, Outcome::Whole, 0, 99},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ByteRange range = ByteRange::parse(c.header, c.total);
        EXPECT_EQ(range.outcome, c.outcome);
        EXPECT_EQ(range.first, c.first);
        EXPECT_EQ(range.last, c.last);
    }
}

} // namespace
