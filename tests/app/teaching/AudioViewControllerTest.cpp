#include "TeachingScreenTest.h"

#include "Tool/StreamAudioEngine.h"
#include "account/LoginViewController.h"
#include "shell/AppDelegate.h"
#include "data/DOVDataBase.h"
#include "data/ServerConfig.h"
#include "devserver/services/MediaService.h"
#include "model/JsonValue.h"
#include "payment/PayViewController.h"
#include "teaching/AudioViewController.h"
#include "teaching/ChildTableView.h"
#include "teaching/CollectionListViewController.h"
#include "teaching/EducationViewController.h"
#include "teaching/ItemFiles.h"
#include "teaching/RecordViewController.h"

#include "platform/ui/EdgeSwipeArea.h"
#include "platform/ui/ImageButton.h"

#include "support/LayoutCheck.h"
#include "support/PlayMark.h"
#include "support/StarLook.h"

#include <QDir>
#include <functional>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTextEdit>

namespace {

// A media key as the application receives it: a press and a release delivered to the window,
// through the application's event filters (QTest maps only keys that have text).
void mediaKey(Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(testsupport::ScreenDriver::window(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(testsupport::ScreenDriver::window(), &release);
}

namespace TeachingEndpoints = devserver::TeachingEndpoints;
using devserver::Reply;
using testsupport::PlayMark;
using testsupport::ScreenDriver;
using testsupport::StarLook;
using testsupport::waitFor;

class AudioViewControllerTest : public TeachingScreenTest {
protected:
    // The paid list of the demo column C0101 (items 0 and 1 free with audio, 2 free without,
    // 3 on paid), as the root of the stack.
    void openPaidList()
    {
        auto *screen = new EducationViewController;
        screen->setColumnsCode("C0101");
        screen->setColumnModel(column("C0101", "安全儿歌第一辑"));
        screen->setModuleModel(module("M01", "安全儿歌", "01"));
        list = showInStack(screen);
        ASSERT_TRUE(waitFor([&] { return list->childTableView()->numberOfRowsInSection(0) == 30; }));
    }
    // A person's tap on an item of the paid list; the player is pushed.
    AudioViewController *tapItem(int row)
    {
        ScreenDriver::tapRow(list->childTableView(), {0, row});
        EXPECT_TRUE(waitFor([&] { return top() == AudioViewController::shareAudioViewPlayer(); }));
        return AudioViewController::shareAudioViewPlayer();
    }
    // Waits until the current engine has a player that plays the whole file. The manual clock
    // moves only when a test moves it: a move made while the file still arrives would be held
    // where the file ended then, and the end of the item would never come.
    static bool waitForSound(AudioViewController *player)
    {
        return waitFor([&] {
            const StreamAudioEngine *engine = player->musicPlayer();
            return engine && engine->player() && engine->player()->isPlaying() &&
                   engine->downloadState() != EngineDownloadStateDownloading;
        });
    }
    static QString buttonImage(AudioViewController *player) { return player->playButton()->backgroundImageName(); }
    static QPushButton *button(const char *name) { return qobject_cast<QPushButton *>(ScreenDriver::findByName(name)); }
    static QString audioUrl(const QString &stem) { return ServerConfig::EducationBaseURL() + "upload/audio/" + stem; }
    static std::shared_ptr<ContentModel> row(const QString &code)
    {
        return DOVDataBase::shareInstanceDB()->selectContentModelBycontentCode(code);
    }
    static platform::AlertView *onlyAlert()
    {
        const auto alerts = platform::AlertView::visibleAlerts();
        return alerts.size() == 1 ? alerts.first() : nullptr;
    }

    QPointer<EducationViewController> list;
};

TEST_F(AudioViewControllerTest, ClockTextDropsWholeHours)
{
    const struct {
        const char *name;
        double seconds;
        const char *text;
    } cases[] = {
        {"zero", 0, "00:00"},
        {"a fraction", 59.9, "00:59"},
        {"a minute", 60, "01:00"},
        {"an hour and a bit", 3725, "02:05"},
        {"a whole hour", 3600, "00:00"},
        {"negative", -3, "00:00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AudioViewController::clockText(c.seconds), c.text) << c.name;
}

// A free item tapped in the list: title, the item's text from its own request, the sound,
// the running clock, a seek with the slider and the play button pausing and playing.
TEST_F(AudioViewControllerTest, AnItemPlaysWithItsTextClockSliderAndPlayButton)
{
    server().setReply(TeachingEndpoints::kCatalogueRole, "GET", TeachingEndpoints::kItemText, Reply::json(QVariantMap{{"CONTENT", "服务器上的课文"}}));
    openPaidList();
    AudioViewController *player = tapItem(0);
    EXPECT_EQ(player->title(), "第1课 过马路");
    ASSERT_TRUE(waitFor([&] { return player->contentTextView()->toPlainText() == "服务器上的课文"; }));
    const auto text = requestsTo(TeachingEndpoints::kCatalogueRole, TeachingEndpoints::kItemText);
    ASSERT_EQ(text.size(), 1);
    EXPECT_EQ(order(text.first()),
              (QStringList{"columnsCode", "contentCode", "moduleCode", "moduleTypeCode", "terminalOs", "operationUserCode"}));
    EXPECT_EQ(value(text.first(), "contentCode"), "C0101-01");
    EXPECT_EQ(value(text.first(), "moduleTypeCode"), "01");
    EXPECT_EQ(value(text.first(), "terminalOs"), "iOS");
    EXPECT_EQ(value(text.first(), "operationUserCode"), "") << "nobody logged in";
    EXPECT_TRUE(player->contentTextView()->isReadOnly());

    ASSERT_TRUE(waitForSound(player));
    EXPECT_TRUE(player->isPlay());
    EXPECT_EQ(buttonImage(player), "播放.png");
    // While it plays the button shows what a press does: pause.
    EXPECT_EQ(PlayMark::on(player->playButton()), "pause");
    clock->advance(5150);
    EXPECT_EQ(player->currentTime()->text(), "00:05") << player->musicPlayer()->player()->currentTime();
    EXPECT_EQ(player->duration()->text(), "00:45");
    EXPECT_NEAR(player->progressValue(), 5.1 / 45, 0.01);

    // The slider's handle dragged to the middle seeks there.
    QSlider *slider = player->progressSlider();
    const int handleX = int((slider->width() - 20) * player->progressValue()) + 10;
    ScreenDriver::swipe(slider, QPoint(handleX, slider->height() / 2), QPoint(slider->width() / 2, slider->height() / 2));
    EXPECT_NEAR(player->musicPlayer()->player()->currentTime(), 22.5, 2.5);

    ScreenDriver::tap(player->playButton());
    EXPECT_FALSE(player->isPlay());
    EXPECT_EQ(buttonImage(player), "暂停.png");
    EXPECT_EQ(PlayMark::on(player->playButton()), "play");
    EXPECT_FALSE(player->musicPlayer()->player()->isPlaying());
    const double pausedAt = player->musicPlayer()->player()->currentTime();
    clock->advance(3000);
    EXPECT_DOUBLE_EQ(player->musicPlayer()->player()->currentTime(), pausedAt);
    ScreenDriver::tap(player->playButton());
    EXPECT_TRUE(player->isPlay());
    EXPECT_EQ(buttonImage(player), "播放.png");
    EXPECT_EQ(PlayMark::on(player->playButton()), "pause");
    EXPECT_TRUE(player->musicPlayer()->player()->isPlaying());
}

// No usable answer to the text request leaves the text view as it was.
TEST_F(AudioViewControllerTest, BadTextRepliesKeepTheText)
{
    const struct {
        const char *name;
        Reply reply;
    } cases[] = {
        {"error page", noReply()},
        {"no CONTENT", Reply::json(QVariantMap{{"CONTENTTITLE", "x"}})},
        {"CONTENT null", Reply::json(QVariantMap{{"CONTENT", QVariant::fromValue(nullptr)}})},
        {"CONTENT an object", Reply::json(QVariantMap{{"CONTENT", QVariantMap{{"a", 1}}}})},
        {"a list", Reply::json(QVariantList{1, 2})},
    };
    openPaidList();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server().setReply(TeachingEndpoints::kCatalogueRole, "GET", TeachingEndpoints::kItemText, c.reply);
        server().clearRequests();
        AudioViewController *player = tapItem(0);
        ASSERT_TRUE(waitFor([&] { return requestsTo(TeachingEndpoints::kCatalogueRole, TeachingEndpoints::kItemText).size() == 1; }));
        testsupport::settle(100);
        EXPECT_EQ(player->contentTextView()->toPlainText(), "过马路的安全知识：听老师讲，跟着读一读。")
            << "the list's own text stays";
        ScreenDriver::tap(player->backButton());
        testsupport::settle(50);
    }
}

// The list's collected rows hold no price: the items are free. The end of the last one
// resets the clock, says there is nothing more and stops; previous goes back.
TEST_F(AudioViewControllerTest, TheEndOfAnItemMovesOnAndTheEndOfTheListSaysSo)
{
    for (const char *code : {"C0101-01", "C0101-02"}) {
        auto item = BaseModel::create<ContentModel>(
            QVariantMap{{"CONTENTCODE", code}, {"COLUMNSCODE", "C0101"}, {"CONTENTTITLE", QString(code) + " 标题"},
                        {"CONTENTAUDIO", audioUrl(QString(code) == "C0101-01" ? "lesson-02.mp3" : "lesson-03.mp3")}});
        DOVDataBase::shareInstanceDB()->insertContentModel(*item, "Y", "N", "N");
    }
    auto *collected = new CollectionListViewController;
    collected->setColumnsCode("C0101");
    showInStack(collected);
    ScreenDriver::tapRow(collected->tableView(), {0, 0});
    AudioViewController *player = AudioViewController::shareAudioViewPlayer();
    ASSERT_EQ(top(), player);
    ASSERT_TRUE(waitForSound(player));
    clock->advance(21000);
    ASSERT_TRUE(waitFor([&] { return player->playIndex() == 1; }));
    EXPECT_EQ(player->title(), "C0101-02 标题");
    EXPECT_EQ(player->contentTextView()->toPlainText(), "") << "a stored row has no text";
    ASSERT_TRUE(waitForSound(player));
    clock->advance(5150);
    EXPECT_EQ(player->currentTime()->text(), "00:05");

    clock->advance(16000);
    ASSERT_TRUE(waitFor([&] { return !player->isPlay(); }));
    EXPECT_EQ(player->currentTime()->text(), "00:00");
    EXPECT_EQ(player->duration()->text(), "00:00");
    EXPECT_EQ(player->progressValue(), 0.0);
    EXPECT_EQ(PlayMark::on(player->playButton()), "play") << "nothing plays";
    EXPECT_TRUE(waitForToast("没有可播放音频"));
    EXPECT_EQ(player->playIndex(), 1) << "the item stays";

    // The play mark does what it shows: the item plays again from its start, once.
    ScreenDriver::tap(player->playButton());
    EXPECT_EQ(PlayMark::on(player->playButton()), "pause");
    ASSERT_TRUE(waitForSound(player));
    clock->advance(3100);
    EXPECT_EQ(player->currentTime()->text(), "00:03");
    EXPECT_NE(player->duration()->text(), "00:00");
    ScreenDriver::tap(player->playButton());
    EXPECT_EQ(PlayMark::on(player->playButton()), "play");
    EXPECT_FALSE(player->musicPlayer()->player()->isPlaying());

    clock->advance(2000);
    ScreenDriver::tap(button("nextButton"));
    EXPECT_TRUE(waitForToast("没有可播放音频"));
    ScreenDriver::tap(button("previousButton"));
    EXPECT_EQ(player->playIndex(), 0);
    EXPECT_EQ(player->title(), "C0101-01 标题");
    EXPECT_TRUE(waitForSound(player)) << "a free item plays at once";
    EXPECT_TRUE(requestsTo(TeachingEndpoints::kItemPointsRole, TeachingEndpoints::kItemCheck).isEmpty());
}

// Next onto a paid item (C0101-04, 10 points): the login, the check and the charge decide.
TEST_F(AudioViewControllerTest, NextOntoAPaidItemChecksLoginAndPoints)
{
    struct Case {
        const char *name;
        QString user;                   // empty: nobody logged in
        std::optional<Reply> check;     // the demo server's answer when unset
        std::optional<Reply> charge;
        bool plays;
        const char *shows;              // toast or alert message, or "login" / ""
    };
    const QList<Case> cases{
        {"logged out", "", {}, {}, false, "login"},
        {"points enough", "U0004", {}, {}, true, ""},
        {"already bought", "U0004", Reply::json(1), Reply::json(-1), true, ""},
        {"points short", "U0005", {}, {}, false, "您的积分余额不足,是否充值"},
        {"charge failed", "U0004", Reply::json(0), Reply::json(-1), false, "操作失败"},
        {"no answer to the check", "U0004", noReply(), {}, false, "网络不给力"},
        {"check answers 2", "U0004", Reply::json(2), {}, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server().clearOverrides();
        server().clearRequests();
        platform::UserDefaults::standardUserDefaults().removeObjectForKey("OAUserDic");
        platform::UserDefaults::standardUserDefaults().removeObjectForKey("loginState");
        if (!c.user.isEmpty())
            logIn(c.user);
        if (c.check)
            server().setReply(TeachingEndpoints::kItemPointsRole, "GET", TeachingEndpoints::kItemCheck, *c.check);
        if (c.charge)
            server().setReply(TeachingEndpoints::kItemPointsRole, "POST", TeachingEndpoints::kItemCharge, *c.charge);
        openPaidList();
        AudioViewController *player = tapItem(1);
        ASSERT_TRUE(waitForSound(player));
        ScreenDriver::tap(button("nextButton")); // item 2: free, no audio, which says so
        ASSERT_NE(alertWithMessage("没有音频数据"), nullptr);
        ScreenDriver::tap(alertWithMessage("没有音频数据")->findChild<QWidget *>("alertButton0"));
        ScreenDriver::tap(button("nextButton")); // item 3: paid
        EXPECT_EQ(player->playIndex(), 3);
        EXPECT_EQ(player->title(), "第4课 防溺水");
        if (!c.plays) {
            EXPECT_EQ(buttonImage(player), "暂停.png") << "nothing plays";
        }
        const QString shows = c.shows;
        if (shows == "login") {
            ASSERT_TRUE(waitFor([&] { return presentedRoot<LoginViewController>() != nullptr; }));
            testsupport::settle(100);
            EXPECT_TRUE(requestsTo(TeachingEndpoints::kItemPointsRole, TeachingEndpoints::kItemCheck).isEmpty());
        } else {
            ASSERT_TRUE(waitFor([&] { return requestsTo(TeachingEndpoints::kItemPointsRole, TeachingEndpoints::kItemCheck).size() == 1; }));
            EXPECT_EQ(order(requestsTo(TeachingEndpoints::kItemPointsRole, TeachingEndpoints::kItemCheck).first()),
                      (QStringList{"userCode", "moduleType", "columnCode", "articleCode"}));
            EXPECT_EQ(value(requestsTo(TeachingEndpoints::kItemPointsRole, TeachingEndpoints::kItemCheck).first(), "columnCode"), "C0101");
        }
        if (c.plays) {
            EXPECT_TRUE(waitForSound(player));
            EXPECT_EQ(PlayMark::on(player->playButton()), "pause");
            EXPECT_EQ(JsonValue::text(player->model()->CONTENTCODE()), "C0101-04");
        } else if (shows == "您的积分余额不足,是否充值") {
            ASSERT_TRUE(waitFor([&] { return alertWithMessage(shows) != nullptr; }));
            platform::AlertView *alert = alertWithMessage(shows);
            EXPECT_EQ(alert->title(), "提示");
            EXPECT_EQ(alert->buttonTitles(), (QStringList{"取消", "确定"}));
            ScreenDriver::tap(alert->findChild<QWidget *>("alertButton1"));
            EXPECT_TRUE(waitFor([&] { return presentedRoot<PayViewController>() != nullptr; }));
        } else if (!shows.isEmpty() && shows != "login") {
            EXPECT_TRUE(waitForToast(shows));
        }
        if (!c.plays) {
            testsupport::settle(200);
            EXPECT_FALSE(player->musicPlayer() && player->musicPlayer()->player()) << "nothing plays";
            // The login or pay screen may cover the player: its button's picture is what shows.
            EXPECT_EQ(buttonImage(player), "暂停.png") << "the play mark";
        }
        if (shows == "网络不给力" || QString(c.name) == "check answers 2") {
            EXPECT_TRUE(requestsTo(TeachingEndpoints::kItemPointsRole, TeachingEndpoints::kItemCharge).isEmpty()) << "no answer never charges";
        }
        if (QString(c.name) == "points enough") {
            const auto charge = requestsTo(TeachingEndpoints::kItemPointsRole, TeachingEndpoints::kItemCharge);
            ASSERT_EQ(charge.size(), 1);
            EXPECT_EQ(value(charge.first(), "columnName"), "安全儿歌第一辑");
            EXPECT_EQ(value(charge.first(), "totalIntegral"), "10");
        }
        if (presented())
            presented()->dismissViewControllerAnimated(false);
        ScreenDriver::tap(player->backButton());
        clock->advance(2000);
        testsupport::settle(50);
    }
}

// An item without audio (第3课), however it is reached, says "没有音频数据" as the list does and
// shows the play mark over a clock at zero; it never shows a pause mark over a clock that
// stands still. Its play button says so again.
TEST_F(AudioViewControllerTest, AnItemWithoutAudioSaysSoHoweverItIsReached)
{
    logIn("U0004"); // 第4课 costs 10 points
    openPaidList();
    AudioViewController *player = tapItem(1);
    ASSERT_TRUE(waitForSound(player));
    clock->advance(3200);
    ASSERT_EQ(player->currentTime()->text(), "00:03");

    // Checks that 第3课 is shown as having nothing to play, and closes the message.
    auto expectNoAudio = [&](const char *how) {
        SCOPED_TRACE(how);
        EXPECT_EQ(player->title(), "第3课 防火灾");
        platform::AlertView *alert = alertWithMessage("没有音频数据");
        ASSERT_NE(alert, nullptr) << "no message";
        EXPECT_EQ(alert->title(), "提示");
        EXPECT_EQ(alert->buttonTitles(), QStringList{"确定"});
        EXPECT_EQ(PlayMark::on(player->playButton()), "play");
        EXPECT_FALSE(player->isPlay());
        clock->advance(1500);
        EXPECT_EQ(player->currentTime()->text(), "00:00");
        EXPECT_EQ(player->duration()->text(), "00:00");
        EXPECT_EQ(player->progressValue(), 0.0);
        EXPECT_FALSE(player->musicPlayer() && player->musicPlayer()->player() && player->musicPlayer()->player()->isPlaying());
        ScreenDriver::tap(alert->findChild<QWidget *>("alertButton0"));
        EXPECT_EQ(alertWithMessage("没有音频数据"), nullptr);
    };

    ScreenDriver::tap(button("nextButton"));
    expectNoAudio("下一首 from 第2课");

    ScreenDriver::tap(player->playButton());
    expectNoAudio("the play button");

    ScreenDriver::tap(button("nextButton")); // 第4课, charged
    ASSERT_TRUE(waitForSound(player));
    ScreenDriver::tap(button("previousButton"));
    expectNoAudio("上一首 from 第4课");

    player->next(); // the lock screen's commands: 第4课 plays, bought already
    ASSERT_TRUE(waitForSound(player));
    player->previous();
    expectNoAudio("the lock screen's previous");

    ScreenDriver::tap(button("previousButton"));
    ASSERT_TRUE(waitForSound(player));
    EXPECT_EQ(PlayMark::on(player->playButton()), "pause");
    clock->advance(21000); // 第2课 ends
    ASSERT_TRUE(waitFor([&] { return player->playIndex() == 2; }));
    expectNoAudio("the automatic advance");

    // From the list, and from the collected items, the same.
    ScreenDriver::tap(player->backButton());
    ScreenDriver::tapRow(list->childTableView(), {0, 2});
    ASSERT_NE(alertWithMessage("没有音频数据"), nullptr) << "the list";
    ScreenDriver::tap(alertWithMessage("没有音频数据")->findChild<QWidget *>("alertButton0"));
    DOVDataBase::shareInstanceDB()->insertContentModel(*list->dataList().at(2), "Y", "N", "N");
    auto *collected = new CollectionListViewController;
    collected->setColumnsCode("C0101");
    nav->pushViewController(collected, false);
    ScreenDriver::settle();
    ScreenDriver::tapRow(collected->tableView(), {0, 0});
    player = AudioViewController::shareAudioViewPlayer();
    ASSERT_EQ(top(), player);
    expectNoAudio("the collected items");
}

TEST_F(AudioViewControllerTest, CollectTwiceThenCollectADownloadedRow)
{
    openPaidList();
    AudioViewController *player = tapItem(0);
    QWidget *collect = ScreenDriver::findByName("collectionButton");
    ASSERT_NE(collect, nullptr);
    ScreenDriver::tap(collect);
    ASSERT_NE(onlyAlert(), nullptr);
    EXPECT_EQ(onlyAlert()->message(), "收藏成功");
    EXPECT_EQ(onlyAlert()->title(), "");
    EXPECT_TRUE(onlyAlert()->buttonTitles().isEmpty());
    clock->advance(999);
    EXPECT_NE(onlyAlert(), nullptr);
    clock->advance(1);
    EXPECT_TRUE(platform::AlertView::visibleAlerts().isEmpty()) << "it closes itself after 1 s";
    ASSERT_TRUE(row("C0101-01"));
    EXPECT_EQ(JsonValue::text(row("C0101-01")->isCollect()), "Y");
    EXPECT_EQ(JsonValue::text(row("C0101-01")->isDownload()), "N");
    EXPECT_EQ(JsonValue::text(row("C0101-01")->CONTENTAUDIO()), audioUrl("lesson-01.mp3"));

    ScreenDriver::tap(collect);
    ASSERT_NE(onlyAlert(), nullptr);
    EXPECT_EQ(onlyAlert()->message(), "已收藏");
    clock->advance(1000);

    // A row that exists only because of a download keeps its download flag.
    ScreenDriver::tap(player->backButton());
    auto downloaded = list->dataList().at(1);
    DOVDataBase::shareInstanceDB()->insertContentModel(*downloaded, "N", "N", "Y");
    player = tapItem(1);
    ScreenDriver::tap(ScreenDriver::findByName("collectionButton"));
    EXPECT_EQ(onlyAlert()->message(), "收藏成功");
    EXPECT_EQ(JsonValue::text(row("C0101-02")->isCollect()), "Y");
    EXPECT_EQ(JsonValue::text(row("C0101-02")->isDownload()), "Y");
}

// The star at the top right shows the stored state whenever the player shows an item and
// after each tap: an outline while the item is not collected, the same star filled once it is.
TEST_F(AudioViewControllerTest, TheStarShowsWhetherTheItemIsCollected)
{
    openPaidList();
    QPointer<AudioViewController> player = tapItem(0);
    auto star = [] { return ScreenDriver::findByName("collectionButton"); };
    ASSERT_NE(star(), nullptr);
    const StarLook outline = StarLook::of(star());
    EXPECT_FALSE(outline.filled) << "not collected yet";
    EXPECT_FALSE(outline.box.isEmpty()) << "no star to be seen";

    ScreenDriver::tap(star());
    ASSERT_NE(onlyAlert(), nullptr);
    EXPECT_EQ(onlyAlert()->message(), "收藏成功");
    clock->advance(1000);
    const StarLook filled = StarLook::of(star());
    EXPECT_TRUE(filled.filled) << "after 收藏成功";
    EXPECT_EQ(filled.box, outline.box) << "the same star at the same size and place";

    // Opened again from the list: filled; a tap says 已收藏 and it stays filled.
    ScreenDriver::tap(player->backButton());
    player = tapItem(0);
    EXPECT_TRUE(StarLook::of(star()).filled) << "opened again";
    ScreenDriver::tap(star());
    ASSERT_NE(onlyAlert(), nullptr);
    EXPECT_EQ(onlyAlert()->message(), "已收藏");
    clock->advance(1000);
    EXPECT_TRUE(StarLook::of(star()).filled);

    // The next item is not collected; back on the first, it is.
    ScreenDriver::tap(button("nextButton"));
    EXPECT_FALSE(StarLook::of(star()).filled) << "第2课";
    ScreenDriver::tap(button("previousButton"));
    EXPECT_TRUE(StarLook::of(star()).filled) << "第1课 again";

    // Left by the swipe-back gesture, the item uncollected meanwhile (the collected list's
    // delete), and shown again: the outline.
    auto *edge = nav->view()->findChild<platform::EdgeSwipeArea *>();
    ASSERT_NE(edge, nullptr);
    ScreenDriver::drag(edge, QPoint(4, 200), QPoint(200, 200));
    testsupport::settle(50);
    ASSERT_EQ(top(), list.data());
    DOVDataBase::shareInstanceDB()->updateContentModelWithIscollect(*list->dataList().at(0), "N");
    EXPECT_EQ(tapItem(0), player.data());
    EXPECT_FALSE(StarLook::of(star()).filled) << "shown again after the delete";
}

// The copy goes to Caches/Download under the item's own name, the row is marked, and a
// second press only says so; a failed download frees the button again.
TEST_F(AudioViewControllerTest, DownloadKeepsTheCopyUnderTheItemsOwnName)
{
    openPaidList();
    AudioViewController *player = tapItem(0);
    QPushButton *download = button("downloadButton");
    ScreenDriver::tap(download, ScreenDriver::AfterTap::DoNotSettle);
    EXPECT_FALSE(download->isEnabled());
    ASSERT_NE(onlyAlert(), nullptr);
    EXPECT_EQ(onlyAlert()->message(), "已添加至下载列表");
    clock->advance(1000);
    const QString copy = QDir(home()).filePath("Library/Caches/Download/item_C0101-01.mp3");
    ASSERT_TRUE(waitFor([&] { return alertWithMessage("下载完成") != nullptr; }));
    EXPECT_EQ(alertWithMessage("下载完成")->title(), "第1课 过马路");
    EXPECT_TRUE(download->isEnabled());
    EXPECT_EQ(QFileInfo(copy).size(), 360508);
    ASSERT_TRUE(row("C0101-01"));
    EXPECT_EQ(JsonValue::text(row("C0101-01")->isDownload()), "Y");
    EXPECT_EQ(JsonValue::text(row("C0101-01")->isCollect()), "N");
    clock->advance(1000);

    server().clearRequests();
    ScreenDriver::tap(download);
    ASSERT_NE(onlyAlert(), nullptr);
    EXPECT_EQ(onlyAlert()->title(), "已下载");
    EXPECT_EQ(onlyAlert()->message(), "");
    testsupport::settle(100);
    EXPECT_EQ(server().requestCount(), 0);
    clock->advance(1000);

    // An escaped address: the copy is still named after the item.
    const QString escapedPath = "/qovd_cms/upload/audio/%E8%AF%BE%20a.mp3";
    server().setReply(TeachingEndpoints::kCatalogueRole, "GET", escapedPath, Reply::raw(QByteArray(1234, 'x'), "audio/mpeg"));
    auto escaped = BaseModel::create<ContentModel>(QVariantMap{{"CONTENTCODE", "E1"}, {"CONTENTTITLE", "转义"},
                                                               {"CONTENTAUDIO", ServerConfig::EducationBaseURL() + "upload/audio/%E8%AF%BE%20a.mp3"}});
    player->downloadWithContentModel(escaped);
    const QString decoded = QDir(home()).filePath("Library/Caches/Download/item_E1.mp3");
    ASSERT_TRUE(waitFor([&] { return QFileInfo(decoded).size() == 1234; }));
    EXPECT_EQ(ItemFiles::downloadPath(*escaped), decoded);
    clock->advance(2000);

    // A 404: nothing stored, the button works again.
    server().setReply(TeachingEndpoints::kCatalogueRole, "GET", "/qovd_cms/upload/audio/lesson-02.mp3", Reply::raw("<html>no</html>", "text/html", 404));
    ScreenDriver::tap(player->backButton());
    player = tapItem(1);
    download = button("downloadButton");
    ScreenDriver::tap(download);
    EXPECT_TRUE(waitForToast("下载失败"));
    EXPECT_TRUE(download->isEnabled());
    EXPECT_FALSE(QFile::exists(QDir(home()).filePath("Library/Caches/Download/item_C0101-02.mp3")));
    EXPECT_FALSE(row("C0101-02"));
}

TEST_F(AudioViewControllerTest, LocalFileNamesNeverLeaveTheirFolder)
{
    const struct {
        const char *name;
        QString audio;
        QString code;
        QString downloadName;
        bool recordable;
    } cases[] = {
        {"plain", "http://h/upload/audio/a.mp3", "C1", "item_C1.mp3", true},
        {"escaped", "http://h/upload/audio/a%20b.mp3", "C2", "item_C2.mp3", true},
        {"folder address", "http://h/upload/audio/", "C3", "", true},
        {"dot dot", "http://h/upload/%2E%2E", "..", "", false},
        {"escaped slash", "http://h/upload/..%2F..%2Fevil.mp3", "C4", "", true},
        {"code with a separator", "http://h/upload/audio/a.mp3", "a/b", "item_a%2Fb.mp3", false},
        {"no code", "http://h/upload/audio/a.mp3", "", "", false},
        {"empty", "", "", "", false},
        {"dot", "http://h/.", ".", "", false},
    };
    for (const auto &c : cases) {
        auto item = BaseModel::create<ContentModel>(QVariantMap{{"CONTENTAUDIO", c.audio}, {"CONTENTCODE", c.code}});
        EXPECT_EQ(ItemFiles::downloadName(*item), c.downloadName) << c.name;
        const QString download = ItemFiles::downloadPath(*item);
        if (!c.downloadName.isEmpty()) {
            EXPECT_EQ(QFileInfo(download).dir().path(), QDir(home()).filePath("Library/Caches/Download")) << c.name;
        }
        EXPECT_EQ(!ItemFiles::recordPath(*item).isEmpty(), c.recordable) << c.name;
    }
}

// The back button lets the player go with its sound; the swipe-back gesture keeps both.
// Handed another item, the kept player plays that one.
TEST_F(AudioViewControllerTest, OnlyTheBackButtonLetsThePlayerGo)
{
    openPaidList();
    QPointer<AudioViewController> player = tapItem(0);
    ASSERT_TRUE(waitForSound(player));
    auto *edge = nav->view()->findChild<platform::EdgeSwipeArea *>();
    ASSERT_NE(edge, nullptr);
    ScreenDriver::drag(edge, QPoint(4, 200), QPoint(200, 200));
    testsupport::settle(50);
    ASSERT_EQ(top(), list.data());
    ASSERT_TRUE(player);
    EXPECT_TRUE(AudioViewController::hasSharedPlayer());
    EXPECT_TRUE(player->musicPlayer()->player()->isPlaying()) << "playback goes on";
    clock->advance(2000);
    EXPECT_GT(player->musicPlayer()->player()->currentTime(), 1.5);

    // Another item: the kept player starts it.
    EXPECT_EQ(tapItem(1), player.data());
    EXPECT_EQ(player->title(), "第2课 乘电梯");
    EXPECT_EQ(player->playIndex(), 1);
    ASSERT_TRUE(waitForSound(player));
    EXPECT_NEAR(player->musicPlayer()->player()->duration(), 20.0, 0.5);
    EXPECT_EQ(requestsTo(TeachingEndpoints::kCatalogueRole, TeachingEndpoints::kItemText).size(), 2);

    // The lock screen's next moves to the item after it (free, without audio), which says so.
    player->next();
    EXPECT_EQ(player->playIndex(), 2);
    ASSERT_NE(alertWithMessage("没有音频数据"), nullptr);
    ScreenDriver::tap(alertWithMessage("没有音频数据")->findChild<QWidget *>("alertButton0"));

    ScreenDriver::tap(player->backButton());
    testsupport::settle(50);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(player.isNull()) << "gone with the pop";
    EXPECT_FALSE(AudioViewController::hasSharedPlayer());
    // A lock-screen play afterwards reaches a fresh, empty player that plays nothing.
    AudioViewController *fresh = AudioViewController::shareAudioViewPlayer();
    fresh->play();
    fresh->next();
    EXPECT_FALSE(fresh->isPlay());
    EXPECT_EQ(fresh->musicPlayer(), nullptr);
    EXPECT_FALSE(fresh->isViewLoaded());
}

// A pause before the sound has started, or before its download completes (the sleep timer
// may come then), holds; the button keeps its picture and its next press plays.
TEST_F(AudioViewControllerTest, APauseHoldsWhileTheAudioStillArrives)
{
    server().setReply(TeachingEndpoints::kCatalogueRole, "GET", "/qovd_cms/upload/audio/lesson-01.mp3",
                      Reply::file(devserver::MediaService::encodedMediaDir() + "/audio/lesson-01.mp3", "audio/mpeg")
                          .withThrottle(120000));
    openPaidList();
    AudioViewController *player = tapItem(0);
    player->pause(); // as the sleep timer does
    EXPECT_EQ(PlayMark::on(player->playButton()), "play") << "nothing plays";
    ASSERT_TRUE(waitFor([&] { return player->musicPlayer()->player() != nullptr; }));
    EXPECT_FALSE(player->musicPlayer()->player()->isPlaying());
    ASSERT_TRUE(waitFor([&] { return player->musicPlayer()->downloadState() == EngineDownloadStateDone; }, 10000));
    testsupport::settle(50);
    EXPECT_FALSE(player->musicPlayer()->player()->isPlaying()) << "the completed download does not undo the pause";
    ScreenDriver::tap(player->playButton());
    EXPECT_TRUE(player->musicPlayer()->player()->isPlaying());
}

TEST_F(AudioViewControllerTest, TheRecorderOpensForTheItemAndPlaybackResumesOnReturn)
{
    openPaidList();
    AudioViewController *player = tapItem(0);
    ASSERT_TRUE(waitForSound(player));
    ScreenDriver::tap(button("recordButton"));
    auto *recorder = qobject_cast<RecordViewController *>(top());
    ASSERT_NE(recorder, nullptr);
    EXPECT_EQ(recorder->model(), player->model());
    EXPECT_FALSE(player->musicPlayer()->player()->isPlaying());
    ScreenDriver::tap(recorder->backButton());
    ASSERT_EQ(top(), player);
    EXPECT_TRUE(player->musicPlayer()->player()->isPlaying());
    EXPECT_EQ(buttonImage(player), "播放.png");
}

// Whatever stops the sound (a media key, the sleep timer), the button shows the play mark, and
// a press on it plays again.
TEST_F(AudioViewControllerTest, WhatStopsTheSoundLeavesThePlayMarkAndATapPlays)
{
    // Media keys reach the player as the application receives them: key presses anywhere.
    qApp->installEventFilter(&AppDelegate::shared());
    const struct {
        const char *name;
        std::function<void(AudioViewController *)> stop;
    } cases[] = {
        {"the media Pause key", [](AudioViewController *) { mediaKey(Qt::Key_MediaPause); }},
        {"the media play/pause key",
         [](AudioViewController *) { mediaKey(Qt::Key_MediaTogglePlayPause); }},
        {"the sleep timer", [](AudioViewController *p) { p->pause(); }},
    };
    openPaidList();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AudioViewController *player = tapItem(0);
        ASSERT_TRUE(waitForSound(player));
        ASSERT_EQ(PlayMark::on(player->playButton()), "pause");
        c.stop(player);
        EXPECT_FALSE(player->musicPlayer()->player()->isPlaying());
        EXPECT_EQ(PlayMark::on(player->playButton()), "play");
        const QString stoppedAt = player->currentTime()->text();
        clock->advance(2000);
        EXPECT_EQ(player->currentTime()->text(), stoppedAt);
        ScreenDriver::tap(player->playButton());
        EXPECT_TRUE(player->musicPlayer()->player()->isPlaying());
        EXPECT_EQ(PlayMark::on(player->playButton()), "pause");
        ScreenDriver::tap(player->backButton());
        testsupport::settle(50);
    }
    qApp->removeEventFilter(&AppDelegate::shared());
}

// A pause the person gave holds over a visit to the recorder: the same time, the play mark.
TEST_F(AudioViewControllerTest, ALessonPausedBeforeTheRecorderStaysPausedOnReturn)
{
    openPaidList();
    AudioViewController *player = tapItem(0);
    ASSERT_TRUE(waitForSound(player));
    clock->advance(12100);
    ScreenDriver::tap(player->playButton());
    ASSERT_EQ(player->currentTime()->text(), "00:12");
    ScreenDriver::tap(button("recordButton"));
    auto *recorder = qobject_cast<RecordViewController *>(top());
    ASSERT_NE(recorder, nullptr);
    ScreenDriver::tap(recorder->backButton());
    ASSERT_EQ(top(), player);
    EXPECT_FALSE(player->musicPlayer()->player()->isPlaying());
    EXPECT_EQ(PlayMark::on(player->playButton()), "play");
    clock->advance(3000);
    EXPECT_EQ(player->currentTime()->text(), "00:12");
    ScreenDriver::tap(player->playButton());
    EXPECT_TRUE(player->musicPlayer()->player()->isPlaying());
}

} // namespace
