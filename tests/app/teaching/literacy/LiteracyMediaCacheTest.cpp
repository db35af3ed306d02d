// Where a character's media are cached: the file is named by its address's last component,
// and an address whose last component is no file name has no place in the cache.
#include "teaching/literacy/LiteracyMediaCache.h"

#include "support/HomeTest.h"

namespace {

class LiteracyMediaCacheTest : public testsupport::HomeTest {};

TEST_F(LiteracyMediaCacheTest, AddressesThatNameNoFileHaveNoCachePath)
{
    const QString caches = home() + "/Library/Caches";
    const struct {
        const char *name;
        QString address;
        QString picture;
        QString first;
    } cases[] = {
        {"plain", "http://h/upload/images/a.png", caches + "/DataCaches/a.png", caches + "/[DataCaches]/a.png"},
        {"escapes kept", "http://h/upload/%E5%AD%97.png", caches + "/DataCaches/%E5%AD%97.png",
         caches + "/[DataCaches]/%E5%AD%97.png"},
        {"dot dot", "http://h/upload/..", "", ""},
        {"escaped dot dot", "http://h/upload/%2e%2e", "", ""},
        {"escaped slash", "http://h/upload/..%2F..%2Fa.png", "", ""},
        {"folder", "http://h/upload/", "", ""},
        {"empty", "", "", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(LiteracyMediaCache::picturePath(c.address), c.picture) << c.name;
        EXPECT_EQ(LiteracyMediaCache::pronunciationPath(1, c.address), c.first) << c.name;
    }
}

} // namespace
