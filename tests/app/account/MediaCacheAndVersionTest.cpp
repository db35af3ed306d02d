/*
 * Checks the size count and the clearing of the media cache folder on real files in a test home,
 * and the comparison of version numbers.
 */
#include "account/AppVersionCheck.h"
#include "account/MediaCache.h"
#include "Tool/ToolClass.h"
#include "support/HomeTest.h"

#include <QDir>
#include <QFile>

namespace {

class MediaCacheTest : public testsupport::HomeTest {
protected:
    // Creates missing parent folders. The file is closed on return, so its full size is on disk
    // when the cache is counted next.
    void writeFile(const QString &relative, int bytes)
    {
        const QString path = MediaCache::folderPath() + "/" + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(bytes, 'x'));
    }
};

TEST_F(MediaCacheTest, MissingOrEmptyFolderCountsZeroAndClearingDoesNothing)
{
    EXPECT_EQ(MediaCache::countCacheSize(), 0u);
    EXPECT_EQ(ToolClass::formateFileSizeStringWithFileSize(MediaCache::countCacheSize()), "0.0B");
    MediaCache::clearCacheFiles();
    // Clearing must not create the folder as a side effect.
    EXPECT_FALSE(QDir(MediaCache::folderPath()).exists());
    QDir().mkpath(MediaCache::folderPath());
    EXPECT_EQ(MediaCache::countCacheSize(), 0u);
}

TEST_F(MediaCacheTest, CountsEveryItemAtAnyDepthAndClearsOneLevelKeepingTheFolder)
{
    writeFile("a.mp3", 1536);
    EXPECT_EQ(MediaCache::countCacheSize(), 1536u);
    // 1536 / 1024 = 1.5.
    EXPECT_EQ(ToolClass::formateFileSizeStringWithFileSize(MediaCache::countCacheSize()), "1.5K");

    writeFile("books/b1/c.mp3", 1000);
    const QFileInfo books(MediaCache::folderPath() + "/books");
    const QFileInfo b1(MediaCache::folderPath() + "/books/b1");
    // Subfolders count with their own size, which depends on the file system, so it is read here
    // and not written as a number.
    EXPECT_EQ(MediaCache::countCacheSize(), quint64(1536 + 1000 + books.size() + b1.size()));

    MediaCache::clearCacheFiles();
    EXPECT_TRUE(QDir(MediaCache::folderPath()).exists());
    EXPECT_TRUE(QDir(MediaCache::folderPath()).isEmpty());
    EXPECT_EQ(MediaCache::countCacheSize(), 0u);
}

TEST(AppVersionCheckTest, ComparesNumberByNumber)
{
    struct Case { const char *local, *store; bool newer; };
    // Parts compare as numbers, so 10 is above 9, and a missing part equals 0, so 1.7 matches
    // 1.7.0. An empty version on either side gives false.
    const Case cases[] = {
        {"1.7.9", "1.7.10", true}, {"1.7.10", "1.7.9", false}, {"1.7.9", "1.7.9", false},
        {"1.7", "1.7.0", false},   {"1.7", "1.7.1", true},     {"2.0", "10.0", true},
        {"1.10", "1.9.9", false},  {"", "1.0", false},         {"1.0", "", false},
        {"1.0", "1.0.1beta", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AppVersionCheck::isStoreVersionNewer(c.local, c.store), c.newer) << c.local << " " << c.store;
}

} // namespace
