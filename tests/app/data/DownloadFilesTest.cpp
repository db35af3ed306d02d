// Where downloaded teaching audio and audio-book chapters lie, and which file kept under the
// old name (the address's last segment) an item may take over.
#include "DataBaseFixture.h"

#include "data/DownloadFiles.h"
#include "model/ChapterModel.h"
#include "model/ContentModel.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Combines database rows with real files in the download folder. Asking DownloadFiles for a path
// may also move a file kept under the old name, so the rows and the file have to be in place
// before the path is requested, and the order of the requests matters.
class DownloadFilesTest : public DataBaseFixture {
protected:
    // The downloaded flag, "Y" or "N", is what decides below whether a chapter can claim an old
    // file; the argument before it is the same in every row.
    void storeChapter(const QString &book, const QString &code, const QString &url, const char *downloaded)
    {
        ChapterModel c;
        c.setBookCode(book);
        c.setChapterCode(code);
        c.setAudioUrl(url);
        db().insertChapterModel(c, "N", downloaded);
    }
    // Items share one column code, since these tests tell them apart by content code and audio
    // address.
    void storeItem(const QString &code, const QString &audio, const char *downloaded)
    {
        auto item = BaseModel::create<ContentModel>(QVariantMap{{"CONTENTCODE", code}, {"COLUMNSCODE", "C1"}, {"CONTENTAUDIO", audio}});
        db().insertContentModel(*item, "N", "N", downloaded);
    }
    static QString old(const QString &name) { return DownloadFiles::folder() + "/" + name; }
};

// The name is built from the codes and takes only its extension from the address, so two books
// that both use chapter-04.mp3 get separate files. An empty book code drops out of the name. Dots
// and slashes in a code are escaped: "../.." becomes "%2E%2E%2F%2E%2E", one file name that cannot
// lead out of the folder.
TEST_F(DownloadFilesTest, EachItemAndChapterHasItsOwnNameAndFolderAddressesHaveNone)
{
    const QString folder = QDir(home()).filePath("Library/Caches/Download");
    EXPECT_EQ(DownloadFiles::chapterPath("B001", "B001-C04", "upload/audio/chapter-04.mp3"), folder + "/chapter_B001_B001-C04.mp3");
    EXPECT_EQ(DownloadFiles::chapterPath("B004", "B004-C01", "upload/audio/chapter-04.mp3"), folder + "/chapter_B004_B004-C01.mp3");
    EXPECT_EQ(DownloadFiles::chapterPath("", "B004-C01", "upload/audio/chapter-04.mp3"), folder + "/chapter_B004-C01.mp3");
    EXPECT_EQ(DownloadFiles::itemPath("C0101-02", "http://h/qovd_cms/upload/audio/lesson-02.mp3"), folder + "/item_C0101-02.mp3");
    EXPECT_EQ(DownloadFiles::itemPath("C0102-02", "http://h/qovd_cms/upload/audio/lesson-02.mp3"), folder + "/item_C0102-02.mp3");
    EXPECT_EQ(DownloadFiles::itemPath("../..", "http://h/a.mp3"), folder + "/item_%2E%2E%2F%2E%2E.mp3");

    // An empty path means there is nowhere to store the file. The escaped rows show that "%2e%2e"
    // and "%2F" are refused just like their plain forms.
    const struct {
        const char *name;
        QString code;
        QString address;
    } none[] = {
        {"no code", "", "http://h/a.mp3"},
        {"dot dot", "C1", "http://h/upload/.."},
        {"escaped dot dot", "C1", "http://h/upload/%2e%2e"},
        {"escaped slash", "C1", "http://h/upload/%2F"},
        {"folder", "C1", "http://h/upload/"},
        {"empty", "C1", ""},
    };
    for (const auto &c : none) {
        EXPECT_EQ(DownloadFiles::itemPath(c.code, c.address), "") << c.name;
        EXPECT_EQ(DownloadFiles::chapterPath("B1", c.code, c.address), "") << c.name;
    }
}

TEST_F(DownloadFilesTest, AFileUnderTheOldNameIsTakenOverOnlyWhenTheRowsProveWhoseItIs)
{
    const QString address04 = "upload/audio/chapter-04.mp3";
    // Proven: 第4章's row is the only downloaded one with that name; the fox's says not downloaded.
    storeChapter("B001", "B001-C04", address04, "Y");
    // Same address as the row above but not downloaded, so it does not compete for the file.
    storeChapter("B004", "B004-C01", address04, "N");
    ASSERT_TRUE(testsupport::writeFile(old("chapter-04.mp3"), "squirrel"));
    // The fox is asked first, while the old file still exists; asked after the rightful chapter,
    // it would find nothing to take and the check would prove little.
    const QString fox = DownloadFiles::chapterPath("B004", "B004-C01", address04);
    EXPECT_FALSE(QFileInfo::exists(fox)) << "not the fox's";
    EXPECT_TRUE(QFileInfo::exists(old("chapter-04.mp3"))) << "left where it was";
    // Computing this path is what moves the file: the content written under the old name is now
    // read from the chapter's own.
    EXPECT_EQ(testsupport::fileContent(DownloadFiles::chapterPath("B001", "B001-C04", address04)), "squirrel");
    EXPECT_FALSE(QFileInfo::exists(old("chapter-04.mp3"))) << "moved: nobody else can take it";

    // Not proven: two downloaded rows (a chapter and a teaching item) share lesson-02.mp3.
    storeChapter("B002", "B002-C02", "upload/audio/lesson-02.mp3", "Y");
    // One address is relative and the other complete, yet both end in lesson-02.mp3. The last
    // segment is what counts, across both tables, so neither row can prove ownership and the file
    // stays.
    storeItem("C0101-02", "http://h/qovd_cms/upload/audio/lesson-02.mp3", "Y");
    ASSERT_TRUE(testsupport::writeFile(old("lesson-02.mp3"), "either"));
    EXPECT_FALSE(QFileInfo::exists(DownloadFiles::itemPath("C0101-02", "http://h/qovd_cms/upload/audio/lesson-02.mp3")));
    EXPECT_FALSE(QFileInfo::exists(DownloadFiles::chapterPath("B002", "B002-C02", "upload/audio/lesson-02.mp3")));
    EXPECT_EQ(testsupport::fileContent(old("lesson-02.mp3")), "either");

    // Proven for a teaching item; a folder under the old name is never taken.
    storeItem("C0101-03", "http://h/qovd_cms/upload/audio/lesson-03.mp3", "Y");
    ASSERT_TRUE(testsupport::writeFile(old("lesson-03.mp3"), "item"));
    EXPECT_EQ(testsupport::fileContent(DownloadFiles::itemPath("C0101-03", "http://h/qovd_cms/upload/audio/lesson-03.mp3")), "item");
    storeItem("C0101-04", "http://h/qovd_cms/upload/audio/lesson-04.mp3", "Y");
    // The row alone would prove the claim here, as in the lesson-03 case, so what stops the move
    // is that the old name belongs to a folder. The inner folder shows that its contents stay in
    // place too.
    QDir().mkpath(old("lesson-04.mp3") + "/inside");
    EXPECT_FALSE(QFileInfo::exists(DownloadFiles::itemPath("C0101-04", "http://h/qovd_cms/upload/audio/lesson-04.mp3")));
    EXPECT_TRUE(QFileInfo(old("lesson-04.mp3") + "/inside").isDir());
}

} // namespace
