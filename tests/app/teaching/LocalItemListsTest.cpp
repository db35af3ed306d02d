#include "TeachingScreenTest.h"

#include "Tool/StreamAudioEngine.h"
#include "data/DOVDataBase.h"
#include "data/ServerConfig.h"
#include "devserver/services/MediaService.h"
#include "model/JsonValue.h"
#include "teaching/AudioViewController.h"
#include "teaching/CollectionListViewController.h"
#include "teaching/DownLoadListViewController.h"
#include "teaching/ItemFiles.h"
#include "teaching/RecordListViewController.h"
#include "teaching/RecordViewController.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/TableViewCell.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

#include <functional>

namespace {

using testsupport::ScreenDriver;
using testsupport::waitFor;

class LocalItemListsTest : public TeachingScreenTest {
protected:
    // A row of qovd_article for an item of the column, flags as collect, record, download.
    static std::shared_ptr<ContentModel> store(const QString &code, const QString &column, const char *collect,
                                               const char *record, const char *download, const QString &stem = "lesson-02")
    {
        auto item = BaseModel::create<ContentModel>(
            QVariantMap{{"CONTENTCODE", code}, {"COLUMNSCODE", column}, {"CONTENTTITLE", code + " 标题"},
                        {"CONTENTAUDIO", ServerConfig::EducationBaseURL() + "upload/audio/" + stem + ".mp3"},
                        {"CONTENTINTRODUCTION", "简介"}, {"CONTENTIMG", "upload/images/x.png"}});
        DOVDataBase::shareInstanceDB()->insertContentModel(*item, collect, record, download);
        return item;
    }
    // The downloaded copy of an item, as the player would have saved it.
    static QString keepCopy(const std::shared_ptr<ContentModel> &item, const QString &stem)
    {
        const QString path = ItemFiles::downloadPath(*item);
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(devserver::MediaService::encodedMediaDir() + "/audio/" + stem + ".mp3", path));
        return path;
    }
    static QStringList titles(LocalItemListViewController *screen)
    {
        QStringList out;
        for (const auto &item : screen->list())
            out << JsonValue::text(item->CONTENTTITLE());
        return out;
    }
    template <class T>
    T *open(const QString &column)
    {
        auto *screen = new T;
        screen->setColumnsCode(column);
        return showInStack(screen);
    }
    // A person's swipe to the left over the row, then a tap on its "删除".
    static void swipeDelete(platform::TableView *table, int row)
    {
        const QRect r = table->rectForRowAtIndexPath({0, row});
        const int y = r.center().y() - table->contentOffset().y();
        ScreenDriver::drag(table, QPoint(300, y), QPoint(150, y));
        QPushButton *button = table->deleteConfirmationButton();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), "删除");
        EXPECT_TRUE(button->isVisible());
        ScreenDriver::tap(button);
    }
    static QString flag(const QString &code, const char *name)
    {
        const auto row = DOVDataBase::shareInstanceDB()->selectContentModelBycontentCode(code);
        return row ? JsonValue::text(row->property(name)) : QString("no row");
    }
};

// Each list shows its own flag's rows of its column, in table order, under its title.
TEST_F(LocalItemListsTest, EachListShowsItsColumnsFlaggedRowsInTableOrder)
{
    store("A1", "C0101", "Y", "N", "N");
    store("A2", "C0101", "N", "Y", "Y");
    store("A3", "C0101", "Y", "Y", "N");
    store("B1", "C0102", "Y", "Y", "Y");
    store("A4", "C0101", "N", "N", "Y");
    const struct {
        const char *name;
        std::function<LocalItemListViewController *()> open;
        const char *title;
        const char *reuse;
        QStringList rows;
    } cases[] = {
        {"collected", [this] { return open<CollectionListViewController>("C0101"); }, "收藏列表", "CollectCell",
         {"A1 标题", "A3 标题"}},
        {"downloaded", [this] { return open<DownLoadListViewController>("C0101"); }, "下载列表", "DownloadCell",
         {"A2 标题", "A4 标题"}},
        {"recorded", [this] { return open<RecordListViewController>("C0101"); }, "录音列表", "RecordCell",
         {"A2 标题", "A3 标题"}},
        {"no rows", [this] { return open<CollectionListViewController>("C9999"); }, "收藏列表", "CollectCell", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LocalItemListViewController *screen = c.open();
        EXPECT_EQ(screen->title(), c.title);
        EXPECT_EQ(titles(screen), c.rows);
        platform::TableView *table = screen->tableView();
        EXPECT_EQ(table->geometry(), QRect(0, 0, 320, 568 - 64));
        ASSERT_EQ(table->numberOfRowsInSection(0), c.rows.size());
        for (int i = 0; i < c.rows.size(); ++i) {
            platform::TableViewCell *cell = table->cellForRowAtIndexPath({0, i});
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->textLabel()->text(), c.rows.at(i));
            EXPECT_EQ(cell->textLabel()->font(), platform::Fonts::system(16));
            EXPECT_EQ(cell->reuseIdentifier(), c.reuse);
        }
    }
}

// Deleting from the download list clears its flag and its copy and leaves the collection;
// the last row deleted leaves an empty table, and the row stays in qovd_article.
TEST_F(LocalItemListsTest, DeletingADownloadKeepsTheCollectAndTheRow)
{
    auto both = store("A1", "C0101", "Y", "N", "Y", "lesson-02");
    const QString copy = keepCopy(both, "lesson-02");
    store("A2", "C0101", "N", "N", "Y", "lesson-03"); // its copy is already gone
    auto *downloads = open<DownLoadListViewController>("C0101");
    ASSERT_EQ(titles(downloads), (QStringList{"A1 标题", "A2 标题"}));

    swipeDelete(downloads->tableView(), 0);
    EXPECT_EQ(titles(downloads), (QStringList{"A2 标题"}));
    EXPECT_EQ(downloads->tableView()->numberOfRowsInSection(0), 1);
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_EQ(flag("A1", "isDownload"), "N");
    EXPECT_EQ(flag("A1", "isCollect"), "Y");

    swipeDelete(downloads->tableView(), 0);
    EXPECT_EQ(downloads->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(flag("A2", "isDownload"), "N") << "a missing copy is passed over";

    auto *collected = open<CollectionListViewController>("C0101");
    EXPECT_EQ(titles(collected), (QStringList{"A1 标题"}));
    swipeDelete(collected->tableView(), 0);
    EXPECT_EQ(flag("A1", "isCollect"), "N");
    EXPECT_EQ(flag("A1", "CONTENTTITLE"), "A1 标题") << "the row stays";
}

// A copy downloaded before copies were named after their item lies under its address's last
// segment. Deleting the download takes it too, unless another downloaded row of that name is
// still listed (the copy may be that row's); deleting that one as well takes it then.
TEST_F(LocalItemListsTest, ACopyKeptUnderItsOldNameGoesWithItsDownload)
{
    const QString folder = QDir(home()).filePath("Library/Caches/Download");
    ASSERT_TRUE(QDir().mkpath(folder));
    auto keepOld = [&](const QString &stem) {
        const QString path = folder + "/" + stem + ".mp3";
        EXPECT_TRUE(QFile::copy(devserver::MediaService::encodedMediaDir() + "/audio/lesson-02.mp3", path));
        return path;
    };
    store("A1", "C0101", "N", "N", "Y", "lesson-02");
    store("A2", "C0101", "Y", "N", "Y", "lesson-03");
    store("A3", "C0101", "N", "N", "Y", "lesson-03");
    const QString alone = keepOld("lesson-02");
    const QString shared = keepOld("lesson-03");
    auto *downloads = open<DownLoadListViewController>("C0101");
    ASSERT_EQ(titles(downloads), (QStringList{"A1 标题", "A2 标题", "A3 标题"}));

    const struct {
        const char *name;
        const char *code;
        bool aloneStays, sharedStays;
    } steps[] = {
        {"its own old copy goes", "A1", false, true},
        {"a copy another listed download may own stays", "A2", false, true},
        {"the last claim on it takes it", "A3", false, false},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name);
        ASSERT_EQ(JsonValue::text(downloads->list().first()->CONTENTCODE()), s.code);
        swipeDelete(downloads->tableView(), 0);
        EXPECT_EQ(flag(s.code, "isDownload"), "N");
        EXPECT_EQ(QFile::exists(alone), s.aloneStays);
        EXPECT_EQ(QFile::exists(shared), s.sharedStays);
    }
    EXPECT_EQ(downloads->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty()) << QDir(folder).entryList(QDir::Files).join(", ").toStdString();
}

// The third row of four plays its local copy (nothing is fetched); next plays the fourth's.
TEST_F(LocalItemListsTest, TheDownloadListPlaysLocalCopiesAndNextMovesAlongThem)
{
    const QStringList stems{"lesson-02", "lesson-03", "lesson-04", "lesson-05"};
    QList<std::shared_ptr<ContentModel>> items;
    for (int i = 0; i < 4; ++i) {
        items << store(QString("D%1").arg(i), "C0101", "N", "N", "Y", stems.at(i));
        keepCopy(items.last(), stems.at(i));
    }
    auto *downloads = open<DownLoadListViewController>("C0101");
    server().clearRequests();
    ScreenDriver::tapRow(downloads->tableView(), {0, 2});
    AudioViewController *player = AudioViewController::shareAudioViewPlayer();
    ASSERT_EQ(top(), player);
    EXPECT_TRUE(player->isDownloadList());
    EXPECT_EQ(player->playIndex(), 2);
    EXPECT_EQ(player->dataList(), downloads->list());
    EXPECT_EQ(player->title(), "D2 标题");
    EXPECT_EQ(downloads->tableView()->indexPathForSelectedRow(), (platform::IndexPath{-1, -1})) << "deselected";
    ASSERT_TRUE(waitFor([&] { return player->musicPlayer()->player() && player->musicPlayer()->player()->isPlaying(); }));
    EXPECT_NEAR(player->musicPlayer()->player()->duration(), 20.0, 0.5);

    ScreenDriver::tap(ScreenDriver::findByName("nextButton"));
    EXPECT_EQ(player->playIndex(), 3);
    EXPECT_EQ(player->title(), "D3 标题");
    ASSERT_TRUE(waitFor([&] { return player->musicPlayer()->player() && player->musicPlayer()->player()->isPlaying(); }));
    // Only the item-text request went out: no audio came from the server.
    for (const auto &r : server().requests())
        EXPECT_FALSE(r.path.contains("upload/audio")) << qPrintable(r.path);
}

TEST_F(LocalItemListsTest, TheCollectionListStreamsTheTappedItem)
{
    store("C1", "C0101", "Y", "N", "N", "lesson-02");
    store("C2", "C0101", "Y", "N", "N", "lesson-03");
    auto *collected = open<CollectionListViewController>("C0101");
    ScreenDriver::tapRow(collected->tableView(), {0, 1});
    AudioViewController *player = AudioViewController::shareAudioViewPlayer();
    ASSERT_EQ(top(), player);
    EXPECT_FALSE(player->isDownloadList());
    EXPECT_EQ(player->playIndex(), 1);
    ASSERT_TRUE(waitFor([&] { return !server().requests("education", "/qovd_cms/upload/audio/lesson-03.mp3").isEmpty(); }));
}

// The player keeps the list's own rows: a row removed after the tap is gone from the list the
// player moves in, while the player's index stays.
TEST_F(LocalItemListsTest, ARowRemovedAfterTheTapIsGoneFromThePlayersList)
{
    for (int i = 1; i <= 4; ++i)
        store(QString("C%1").arg(i), "C0101", "Y", "N", "N", i % 2 ? "lesson-02" : "lesson-03");
    auto *collected = open<CollectionListViewController>("C0101");
    ScreenDriver::tapRow(collected->tableView(), {0, 1});
    AudioViewController *player = AudioViewController::shareAudioViewPlayer();
    ASSERT_EQ(top(), player);
    nav->popViewControllerAnimated(false); // a swipe back keeps the player and its list
    ScreenDriver::settle();
    ASSERT_EQ(top(), collected);
    swipeDelete(collected->tableView(), 2);
    EXPECT_EQ(titles(collected), (QStringList{"C1 标题", "C2 标题", "C4 标题"}));
    EXPECT_EQ(player->dataList(), collected->list());
    EXPECT_EQ(player->playIndex(), 1);
    player->next();
    EXPECT_EQ(player->title(), "C4 标题") << "the removed row is not played";
}

// The recorded list opens the recorder on the item's row (which holds no text); deleting a
// row removes its recording, so the recorder then has nothing to play.
TEST_F(LocalItemListsTest, TheRecordListOpensTheRecorderAndDeletesRecordings)
{
    auto item = store("R1", "C0101", "N", "Y", "N");
    const QString recording = ItemFiles::recordPath(*item);
    QFile file(recording);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("caff");
    file.close();
    auto *records = open<RecordListViewController>("C0101");
    ScreenDriver::tapRow(records->tableView(), {0, 0});
    auto *recorder = qobject_cast<RecordViewController *>(top());
    ASSERT_NE(recorder, nullptr);
    EXPECT_EQ(recorder->title(), "R1 标题");
    EXPECT_EQ(recorder->contentTextView()->toPlainText(), "");
    EXPECT_EQ(recorder->cafFilePath(), QDir(home()).filePath("Library/Caches/record/R1.caf"));
    ScreenDriver::tap(recorder->backButton());
    ASSERT_EQ(top(), records);

    swipeDelete(records->tableView(), 0);
    EXPECT_FALSE(QFile::exists(recording));
    EXPECT_EQ(flag("R1", "isRecord"), "N");
    EXPECT_EQ(records->tableView()->numberOfRowsInSection(0), 0);
}

} // namespace
