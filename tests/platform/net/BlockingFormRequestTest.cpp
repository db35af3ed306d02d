#include "platform/net/BlockingFormRequest.h"

#include "support/DevServerFixture.h"

#include <limits>

namespace {

class BlockingFormRequestTest : public testsupport::DevServerFixture {};

// Whole numbers go out as integers; a number past the 64-bit range, or not finite, is sent
// as the number's own text instead of being converted (which would be undefined).
TEST_F(BlockingFormRequestTest, NumbersOutsideTheIntegerRangeKeepTheirOwnText)
{
    const struct { const char *name; double value; const char *sent; } cases[] = {
        {"whole", 12.0, "12"},
        {"negative whole", -7.0, "-7"},
        {"fraction", 2.5, "2.5"},
        {"milliseconds", 1700000000123.0, "1700000000123"},
        {"2^63", 9223372036854775808.0, "9223372036854776000"},
        {"past 2^64", 1e20, "1e+20"},
        {"below -2^63", -1e19, "-1e+19"},
        {"infinity", std::numeric_limits<double>::infinity(), "inf"},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), "nan"},
    };
    server().setReply("oa", "POST", "/velt_oa//form", devserver::Reply::json(1));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server().clearRequests();
        const auto result = platform::BlockingFormRequest::run(
            server().url("oa", "/form").toString(), "POST", {{"t", QVariant(c.value)}}, 5000);
        ASSERT_TRUE(result.completed);
        ASSERT_EQ(server().requestCount(), 1);
        EXPECT_EQ(server().requests().first().form.value("t").toString(), QString::fromLatin1(c.sent));
    }
}

} // namespace
