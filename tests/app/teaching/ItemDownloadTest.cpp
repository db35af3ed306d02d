// Teaching downloads as a person meets them: a lesson of one column and the lesson of another
// column with the same address are each downloaded on their own, and each column's 下载列表
// holds its own.
#include "TeachingScreenTest.h"

#include "data/DOVDataBase.h"
#include "model/JsonValue.h"
#include "teaching/AudioViewController.h"
#include "teaching/ChildTableView.h"
#include "teaching/DownLoadListViewController.h"
#include "teaching/EducationViewController.h"
#include "teaching/ItemFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

namespace {

using testsupport::ScreenDriver;
using testsupport::waitFor;

// Fixture whose helpers are called in a fixed order: openLesson() leaves the shared player on top
// of the stack, tapDownload() presses its button and returns the alert texts, and waitForDone()
// then waits for the download to end.
class ItemDownloadTest : public TeachingScreenTest {
protected:
    // A column's list as the root of the stack, and a person's tap on one of its lessons.
    AudioViewController *openLesson(const QString &columnCode, const QString &columnName, int row)
    {
        auto *screen = new EducationViewController;
        screen->setColumnsCode(columnCode);
        screen->setColumnModel(column(columnCode, columnName));
        screen->setModuleModel(module("M01", "安全儿歌", "01"));
        list = showInStack(screen);
        // Rows count from 0, so row 1 needs at least two rows loaded before the tap. A helper that
        // returns a value cannot use ASSERT_*, so a failed wait is recorded and the code runs on.
        EXPECT_TRUE(waitFor([&] { return list->childTableView()->numberOfRowsInSection(0) > row; }));
        ScreenDriver::tapRow(list->childTableView(), {0, row});
        EXPECT_TRUE(waitFor([&] { return top() == AudioViewController::shareAudioViewPlayer(); }));
        return AudioViewController::shareAudioViewPlayer();
    }
    // The confirmation the download button shows: its title and message.
    QStringList tapDownload()
    {
        ScreenDriver::tap(qobject_cast<QPushButton *>(ScreenDriver::findByName("downloadButton")),
                          ScreenDriver::AfterTap::DoNotSettle);
        QStringList shown;
        // Title and message go in as separate entries. Callers' contains() matches a whole entry,
        // not part of one, and the list is empty when no alert is showing.
        for (auto *a : platform::AlertView::visibleAlerts())
            shown << a->title() << a->message();
        return shown;
    }
    bool waitForDone()
    {
        const bool done = waitFor([&] { return alertWithMessage("下载完成") != nullptr; });
        // The result is already held in done, so moving the clock on, which may take the alert
        // away, cannot change the answer.
        clock->advance(2000);
        return done;
    }
    static QString downloadFlag(const QString &code)
    {
        const auto row = DOVDataBase::shareInstanceDB()->selectContentModelBycontentCode(code);
        // A missing row gives an empty string, so comparing with "" passes both for no row and for
        // a blank flag.
        return row ? JsonValue::text(row->isDownload()) : QString();
    }

    QPointer<EducationViewController> list;
};

TEST_F(ItemDownloadTest, TheSameLessonInTwoColumnsIsDownloadedEachOnItsOwn)
{
    AudioViewController *first = openLesson("C0101", "安全儿歌第一辑", 1);
    // Kept in a local because the player is used again for the second lesson, and both items are
    // needed later to work out their copies' paths.
    const auto firstItem = first->model();
    ASSERT_EQ(JsonValue::text(firstItem->CONTENTCODE()), "C0101-02");
    EXPECT_TRUE(tapDownload().contains("已添加至下载列表"));
    ASSERT_TRUE(waitForDone());
    ScreenDriver::tap(first->backButton());
    ScreenDriver::settle();

    AudioViewController *second = openLesson("C0102", "安全儿歌第二辑", 1);
    const auto secondItem = second->model();
    ASSERT_EQ(JsonValue::text(secondItem->CONTENTCODE()), "C0102-02");
    // The test rests on this: two codes, C0101-02 and C0102-02, with one audio address. With
    // different addresses, separate copies would prove nothing.
    ASSERT_EQ(JsonValue::text(secondItem->CONTENTAUDIO()), JsonValue::text(firstItem->CONTENTAUDIO()))
        << "the demo data's shared address";
    const QStringList shown = tapDownload();
    EXPECT_FALSE(shown.contains("已下载")) << "第一辑's 第2课 was downloaded, not this one";
    EXPECT_TRUE(shown.contains("已添加至下载列表")) << qPrintable(shown.join(", "));
    ASSERT_TRUE(waitForDone());
    EXPECT_EQ(downloadFlag("C0102-02"), "Y");

    const QString firstCopy = ItemFiles::downloadPath(*firstItem);
    const QString secondCopy = ItemFiles::downloadPath(*secondItem);
    // Checked before the files themselves: if both paths were equal, one file would satisfy both
    // isFile() checks below.
    EXPECT_NE(firstCopy, secondCopy);
    EXPECT_TRUE(QFileInfo(firstCopy).isFile());
    EXPECT_TRUE(QFileInfo(secondCopy).isFile());

    // Each column's 下载列表 shows its own lesson; deleting one keeps the other's copy.
    ScreenDriver::tap(second->backButton());
    ScreenDriver::settle();
    auto *downloads = new DownLoadListViewController;
    downloads->setColumnsCode("C0102");
    showInStack(downloads);
    // Two lessons are downloaded by now, so a size of 1 shows the column filter at work. It is an
    // ASSERT because first() must not be called on an empty list.
    ASSERT_EQ(downloads->list().size(), 1);
    EXPECT_EQ(JsonValue::text(downloads->list().first()->CONTENTCODE()), "C0102-02");
    const QRect r = downloads->tableView()->rectForRowAtIndexPath({0, 0});
    // The row's rectangle is in content coordinates; taking off the scroll offset gives the height
    // within the visible table. The drag then runs left from x 300 to 150 at that height.
    const int y = r.center().y() - downloads->tableView()->contentOffset().y();
    ScreenDriver::drag(downloads->tableView(), QPoint(300, y), QPoint(150, y));
    ASSERT_NE(downloads->tableView()->deleteConfirmationButton(), nullptr);
    ScreenDriver::tap(downloads->tableView()->deleteConfirmationButton());
    EXPECT_FALSE(QFileInfo::exists(secondCopy));
    EXPECT_TRUE(QFileInfo(firstCopy).isFile()) << "第一辑's copy stays";
    // The flag is checked as well as the file, since a deletion could leave the copy but clear the
    // other lesson's row.
    EXPECT_EQ(downloadFlag("C0101-02"), "Y");
}

// An item whose address names a folder is never downloaded and never says 已下载.
TEST_F(ItemDownloadTest, ALessonWhoseAddressNamesAFolderIsNeverDownloaded)
{
    // Another lesson's download already lies in the folder: nothing below may take it away.
    const QString folder = QDir(home()).filePath("Library/Caches/Download");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString other = QDir(folder).filePath("item_other.mp3");
    {
        // The inner block closes the file, and so writes it out, before any lesson is opened.
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ID3");
    }
    // The last segments decode to "..", "..", "/" and ".". Joined to the download folder, ".."
    // would mean Library/Caches and "." the folder itself, so none of them can name a file.
    const struct {
        const char *name;
        const char *audio;
    } cases[] = {
        {"dot dot", "upload/audio/.."},
        {"escaped dot dot", "upload/audio/%2e%2e"},
        {"escaped slash", "upload/audio/%2F"},
        {"dot", "upload/audio/."},
    };
    // All four cases use code X1, so a row wrongly stored by one case would also show up in the
    // flag check of the next.
    for (const auto &c : cases) {
        QVariantList rows;
        rows << QVariantMap{{"CONTENTCODE", "X1"}, {"COLUMNSCODE", "C0101"}, {"CONTENTTITLE", "第1课 敌意"},
                            {"CONTENTAUDIO", c.audio}, {"INTEGRAL", 0}};
        server().setReply(devserver::TeachingEndpoints::kCatalogueRole, "GET", devserver::TeachingEndpoints::kItems,
                          devserver::Reply::json(QVariantMap{{"rows", rows}, {"total", 1}}));
        AudioViewController *player = openLesson("C0101", "安全儿歌第一辑", 0);
        const QStringList shown = tapDownload();
        EXPECT_FALSE(shown.contains("已下载")) << c.name;
        EXPECT_FALSE(shown.contains("已添加至下载列表")) << c.name;
        // An empty path is how an item with no usable file name is told apart from one that has a
        // place to be saved.
        EXPECT_TRUE(ItemFiles::downloadPath(*player->model()).isEmpty()) << c.name;
        EXPECT_EQ(downloadFlag("X1"), "") << c.name;
        clock->advance(3000);
        ScreenDriver::tap(player->backButton());
        ScreenDriver::settle();
    }
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(QFileInfo(other).isFile());
}

} // namespace
