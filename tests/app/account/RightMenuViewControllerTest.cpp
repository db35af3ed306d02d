/*
 * Tests the side menu: its rows and header as they follow the login, and what each tapped row
 * opens, asks or clears. The fixture shows the menu alone and logs in by calling the session
 * directly, so the menu learns of it by notification. Rows are tapped in section 0, and the newest
 * visible alert is read and answered through its buttons. The cache tests write real files into
 * the application's cache folders and compare the size shown with what is on disk. Settings,
 * keychain and server requests serve as evidence of what a tap changed.
 */
#include "AccountScreenTest.h"

#include "platform/ui/AlertView.h"
#include "account/LoginReply.h"
#include "account/LoginViewController.h"
#include "account/MediaCache.h"
#include "account/OAAcountTool.h"
#include "account/PersonalCenterViewController.h"
#include "platform/app/NotificationCenter.h"
#include "shell/HeaderCell.h"
#include "shell/RightCell.h"
#include "shell/RightMenuViewController.h"
#include "core/ShowViewController.h"
#include "Tool/ToolClass.h"
#include "platform/app/ApplicationHome.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <QSignalSpy>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using devserver::Reply;
using testsupport::ScreenDriver;
using testsupport::waitFor;

namespace {

// The doubled slash belongs to the path: the delayed reply is registered under exactly this text.
const QString kMenuDeregister = "/velt_oa//userManager/deleteMobileEquipToInterface.action";

class RightMenuViewControllerTest : public AccountScreenTest {
protected:
    void SetUp() override
    {
        AccountScreenTest::SetUp();
        menu = new RightMenuViewController;
        menu->view()->resize(200, 568);
        menu->viewWillAppear(false);
        ScreenDriver::show(menu);
        // Empty callbacks take the place of the chat operations, so logging in and out here needs
        // no chat connection.
        AccountSession::setChatOperations({[] {}, [] {}, [] {}});
    }
    // Skips the login screen and the server by handing the session a finished reply. The header
    // shows the real name from it.
    void logIn()
    {
        AccountSession::didLogin("member01", "123456", {{"loginState", 1}, {"userCode", "U0004"},
                                                        {"userName", "member01"}, {"userRealName", "张老师"}});
    }
    // Gives an empty text when row 0 has no header cell, so a missing header fails the comparison
    // instead of crashing.
    QString headerText()
    {
        auto *cell = qobject_cast<HeaderCell *>(menu->tableView()->cellForRowAtIndexPath({0, 0}));
        return cell ? cell->nameLabel()->text() : QString();
    }
    void tapRow(int row) { ScreenDriver::tapRow(menu->tableView(), {0, row}); ScreenDriver::settle(); }
    platform::AlertView *alert()
    {
        const auto alerts = platform::AlertView::visibleAlerts();
        return alerts.isEmpty() ? nullptr : alerts.last();
    }
    QPointer<RightMenuViewController> menu;
};

TEST_F(RightMenuViewControllerTest, RowsAndHeaderFollowTheLogin)
{
    // The header is row 0 and the five titles follow, so row n shows title n - 1: row 1 logs out,
    // row 4 opens the feedback and row 5 clears the cache.
    ASSERT_EQ(menu->tableView()->numberOfRowsInSection(0), 6);
    EXPECT_EQ(menu->titleArray(), (QStringList{"退出登录", "消息推送", "设置位置", "意见反馈", "清除缓存"}));
    EXPECT_EQ(menu->tableView()->rectForRowAtIndexPath({0, 0}).height(), 130);
    EXPECT_EQ(menu->tableView()->rectForRowAtIndexPath({0, 1}).height(), 44);
    for (int row = 1; row <= 5; ++row) {
        auto *cell = qobject_cast<RightCell *>(menu->tableView()->cellForRowAtIndexPath({0, row}));
        ASSERT_NE(cell, nullptr);
        // Asks whether the switch would show if its cell did, so the answer does not depend on the
        // cell being on the screen. It belongs to the push row alone.
        EXPECT_EQ(cell->switchView()->isVisibleTo(cell), row == 2) << row;
    }
    EXPECT_EQ(headerText(), "立即登录");

    // Logged out: the logout row does nothing; the header opens the login screen.
    tapRow(1);
    EXPECT_EQ(alert(), nullptr);
    tapRow(0);
    ASSERT_NE(menu->presentedViewController(), nullptr);
    EXPECT_TRUE(qobject_cast<LoginViewController *>(ScreenDriver::visibleScreenIn(menu->presentedViewController())));
    // The login screen must be gone before the next header tap, which has to present the personal
    // screen instead.
    menu->dismissViewControllerAnimated(false);
    ScreenDriver::settle();

    logIn(); // posts "LoginINandOUT"
    EXPECT_EQ(headerText(), "张老师");
    tapRow(0);
    ASSERT_NE(menu->presentedViewController(), nullptr);
    EXPECT_TRUE(qobject_cast<PersonalCenterViewController *>(ScreenDriver::visibleScreenIn(menu->presentedViewController())));
}

TEST_F(RightMenuViewControllerTest, LogoutConfirmationRunsTheSequenceAndCancelChangesNothing)
{
    logIn();
    // Sets the values that a logout removes; without them the checks for missing keys would prove
    // nothing.
    defaults().setObject(QString("北京市"), "cityNow");
    defaults().setObject(QString("P1"), "user_id");
    defaults().setObject(QString("C1"), "channel_id");
    defaults().setBool(true, "isOAUserAddMobile");
    defaults().setBool(true, "isTouristAddMobile");
    // The delay of 300 ms separates the two halves of the logout: local login data goes at once,
    // while the device flags wait for this reply.
    server().setReply("oa", "POST", kMenuDeregister, Reply::json(QVariantMap{{"result", 1}}).withDelay(300));

    tapRow(1);
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->tag(), 101);
    EXPECT_EQ(alert()->title(), "提示");
    EXPECT_EQ(alert()->message(), "确定退出当前账号？");
    EXPECT_EQ(alert()->buttonTitles(), (QStringList{"取消", "确定"}));
    ScreenDriver::tap(ScreenDriver::findOne("取消", alert()));
    ScreenDriver::settle();
    EXPECT_EQ(alert(), nullptr);
    // Cancelling closes the alert and leaves the login untouched.
    EXPECT_EQ(OAAcountTool::getOAUserCode(), "U0004");

    tapRow(1);
    ASSERT_NE(alert(), nullptr);
    ScreenDriver::tap(ScreenDriver::findOne("确定", alert()));
    ScreenDriver::settle();
    for (const char *key : {"loginState", "cityNow", "OAUserDic", "OAuserName", "OApassword"})
        EXPECT_FALSE(defaults().contains(key)) << key;
    EXPECT_EQ(headerText(), "立即登录");
    EXPECT_TRUE(defaults().contains("isOAUserAddMobile")); // until the server confirms
    ASSERT_TRUE(waitFor([&] { return !defaults().contains("isOAUserAddMobile"); }));
    EXPECT_FALSE(defaults().contains("isTouristAddMobile"));
    platform::KeychainItemWrapper item(OAAcountTool::keychainIdentifier());
    // The keychain item outlives the logout and still holds the account name.
    EXPECT_EQ(item.objectForKey(platform::kSecAttrAccount).toString(), "member01");
}

TEST_F(RightMenuViewControllerTest, CacheSizeAlertAndClearing)
{
    // One file lies directly in the folder and one in a subfolder, so counting and clearing both
    // have to go down into folders.
    QDir().mkpath(MediaCache::folderPath() + "/book1");
    QFile f(MediaCache::folderPath() + "/a.mp3");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(1536, 'x'));
    f.close();
    QFile g(MediaCache::folderPath() + "/book1/c.mp3");
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write("abc");
    g.close();
    // Measured before the alert opens, to compare with the sum that the menu keeps when the row is
    // tapped.
    const quint64 expected = MediaCache::countCacheSize();

    tapRow(5);
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->tag(), 99);
    EXPECT_EQ(alert()->title(), "温馨提示");
    EXPECT_EQ(menu->sum(), expected);
    EXPECT_TRUE(alert()->message().endsWith("\n是否清除缓存"));
    ScreenDriver::tap(ScreenDriver::findOne("取消", alert()));
    EXPECT_TRUE(QFile::exists(MediaCache::folderPath() + "/a.mp3"));

    tapRow(5);
    ScreenDriver::tap(ScreenDriver::findOne("确定", alert()));
    EXPECT_EQ(menu->sum(), 0u);
    // Clearing empties the folder, subfolders included, but leaves the folder itself in place.
    EXPECT_TRUE(QDir(MediaCache::folderPath()).exists());
    EXPECT_TRUE(QDir(MediaCache::folderPath()).isEmpty());
}

// 1536 bytes divided by 1024 gives 1.5, shown with one decimal and the letter K.
TEST_F(RightMenuViewControllerTest, CacheOf1536BytesReads1Point5K)
{
    QDir().mkpath(MediaCache::folderPath());
    QFile f(MediaCache::folderPath() + "/a.mp3");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(1536, 'x'));
    f.close();
    tapRow(5);
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->message(), "缓存大小:1.5K\n是否清除缓存");
}

// A picture that does not squeeze: noise, so its file is about as large as its pixels.
QByteArray noisePicture(int side, quint32 seed)
{
    QImage img(side, side, QImage::Format_RGB32);
    // The fixed seed gives the same picture on each run, and a different seed gives each address
    // its own content.
    QRandomGenerator random(seed);
    // Each pixel gets random colours and a full top byte, which makes it opaque. A side of 200
    // gives 200 x 200 x 3 = 120000 bytes of colour that PNG can hardly shrink.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            img.setPixel(x, y, random.generate() | 0xff000000u);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

// Writes the given number of filler bytes under the caches folder, creating the subfolder first.
// The path is returned even if the file could not be opened.
QString writeCacheFile(const QString &folder, const QString &name, int bytes)
{
    QDir().mkpath(platform::ApplicationHome::caches() + "/" + folder);
    const QString path = platform::ApplicationHome::caches() + "/" + folder + "/" + name;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(QByteArray(bytes, 'x'));
    return path;
}

// The size shown counts every cache the application fetches again when a file is missing:
// the pictures screens showed from addresses (written by the picture loader's worker) and
// the media caches. Clearing empties them all, and a picture shown again is fetched again;
// what the person downloaded, their attachments and recordings stay.
TEST_F(RightMenuViewControllerTest, ClearingCountsAndEmptiesEveryCacheTheAppFetchesAgain)
{
    QList<QUrl> addresses;
    quint64 expected = 0;
    for (int i = 0; i < 3; ++i) {
        const QByteArray picture = noisePicture(200, quint32(i + 1));
        const QString path = QString("/velt_oa/img/cover%1.png").arg(i);
        server().setReply("oa", "GET", path, Reply::raw(picture, "image/png"));
        // The base address already ends with the "/velt_oa/" prefix, so it is cut from the path:
        // "/velt_oa/img/cover0.png" adds just "img/cover0.png".
        addresses.append(QUrl(server().baseAddress("oa") + path.mid(QString("/velt_oa/").size())));
        expected += quint64(picture.size());
    }
    {
        // The views live only in this block, so no view still holds a picture when the cache is
        // cleared.
        std::vector<std::unique_ptr<platform::ImageView>> shown;
        for (const QUrl &address : addresses) {
            shown.push_back(std::make_unique<platform::ImageView>());
            // The spy is connected before the address is set, so a load that finishes quickly is
            // counted as well.
            QSignalSpy loaded(shown.back().get(), &platform::ImageView::imageLoaded);
            shown.back()->setImageWithURL(address);
            ASSERT_TRUE(waitFor([&] { return loaded.count() == 1; }));
            // The first argument of the first signal tells whether the load succeeded; a failed
            // one would leave no file to count.
            ASSERT_TRUE(loaded.first().first().toBool());
        }
    }
    const QString streamed = writeCacheFile("DataCaches", "k1.mp3", 20000);
    const QString cardVideo = writeCacheFile("[DataCaches]", "card.mp4", 30000);
    expected += 20000 + 30000;
    // These files are not added to the expected size: they must be missing from the sum shown and
    // still exist after clearing.
    const QStringList kept = {writeCacheFile("Download", "chapter1.mp3", 40000),
                              writeCacheFile("Attachments", "A1_plan.doc", 500),
                              writeCacheFile("record", "C1.caf", 700)};

    tapRow(5);
    ASSERT_NE(alert(), nullptr);
    // Guards the test data itself: three pictures of about 120000 bytes and 50000 bytes of media
    // come to just over the 409600 required. Leaving out either kind would then change the size
    // shown.
    EXPECT_GT(expected, 400u * 1024u) << "three pictures of over 100 K each and two media files";
    EXPECT_EQ(alert()->message().toStdString(),
              ("缓存大小:" + ToolClass::formateFileSizeStringWithFileSize(expected) + "\n是否清除缓存").toStdString());
    ScreenDriver::tap(ScreenDriver::findOne("确定", alert()));

    for (const QUrl &address : addresses)
        EXPECT_FALSE(QFile::exists(platform::ImageCache::sharedCache().diskPath(address))) << address.toString().toStdString();
    EXPECT_FALSE(QFile::exists(streamed));
    EXPECT_FALSE(QFile::exists(cardVideo));
    for (const QString &path : kept)
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    tapRow(5);
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->message().toStdString(), "缓存大小:0.0B\n是否清除缓存");
    ScreenDriver::tap(ScreenDriver::findOne("取消", alert()));

    // Counts the earlier requests so that exactly one more can be expected. A copy left in memory
    // would show the picture without asking the server.
    const int asked = int(server().requests("oa", "/velt_oa/img/cover0.png").size());
    platform::ImageView again;
    QSignalSpy loaded(&again, &platform::ImageView::imageLoaded);
    again.setImageWithURL(addresses.first());
    ASSERT_TRUE(waitFor([&] { return loaded.count() == 1; }));
    EXPECT_EQ(server().requests("oa", "/velt_oa/img/cover0.png").size(), asked + 1)
        << "a cleared picture is fetched again, not shown from memory";
}

TEST_F(RightMenuViewControllerTest, PushSwitchKeepsIsoffAcrossReloads)
{
    // Looks the cell up anew on each call, because a reload may put another cell in the row.
    auto cell = [&] { return qobject_cast<RightCell *>(menu->tableView()->cellForRowAtIndexPath({0, 2})); };
    ASSERT_NE(cell(), nullptr);
    EXPECT_TRUE(cell()->switchView()->isChecked());
    ScreenDriver::tap(cell()->switchView());
    // The setting is stored the other way round: "1" means that push is off, and a missing key
    // means on. Turning the switch on again removes the key instead of writing a new value.
    EXPECT_EQ(defaults().stringForKey("isoff"), "1");
    EXPECT_FALSE(cell()->switchView()->isChecked());
    menu->reloadName();
    EXPECT_FALSE(cell()->switchView()->isChecked());
    ScreenDriver::tap(cell()->switchView());
    EXPECT_FALSE(defaults().contains("isoff"));
    EXPECT_TRUE(cell()->switchView()->isChecked());
}

TEST_F(RightMenuViewControllerTest, VersionCheckComparesNumberByNumber)
{
    // Compared as text, "1.7.10" would sort before "1.7.9"; number by number 10 is greater than 9,
    // so an update is offered.
    QCoreApplication::setApplicationVersion("1.7.9");
    menu->afterGetAppInfoFromStore(QVariantMap{
        {"results", QVariantList{QVariantMap{{"version", "1.7.10"}, {"trackViewUrl", "http://store/app"}, {"releaseNotes", "修复问题"}}}}});
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->tag(), 100);
    EXPECT_EQ(alert()->title(), "发现新版本");
    EXPECT_EQ(alert()->message(), "修复问题");
    EXPECT_EQ(alert()->buttonTitles(), (QStringList{"稍后再说", "立即更新"}));
    EXPECT_EQ(menu->trackViewUrl(), "http://store/app");
    // The first button puts the update off and closes the alert, so the next check finds just its
    // own.
    alert()->pressButton(0);

    QCoreApplication::setApplicationVersion("1.7.10");
    // The store now has the older version, so the menu reports that the application is up to date,
    // in an alert with another tag and a single button.
    menu->afterGetAppInfoFromStore(QVariantMap{{"results", QVariantList{QVariantMap{{"version", "1.7.9"}}}}});
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->tag(), 98);
    EXPECT_EQ(alert()->message(), "已是最新版");
    EXPECT_EQ(alert()->buttonTitles(), QStringList{"确定"});
    alert()->pressButton(0);

    // An empty result list holds no version to compare, and the menu shows no alert at all.
    menu->afterGetAppInfoFromStore(QVariantMap{{"results", QVariantList{}}});
    EXPECT_EQ(alert(), nullptr);
    // The version belongs to the whole process, so it is emptied again for the tests that follow.
    QCoreApplication::setApplicationVersion(QString());
}

TEST_F(RightMenuViewControllerTest, FeedbackRowPresentsTheFormPage)
{
    tapRow(4);
    ASSERT_NE(menu->presentedViewController(), nullptr);
    // The page is looked up inside the presented controller, since what the menu presents may be a
    // container around it.
    auto *page = qobject_cast<ShowViewController *>(ScreenDriver::visibleScreenIn(menu->presentedViewController()));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title(), "意见反馈");
    EXPECT_EQ(page->urlString(), RightMenuViewController::feedbackURL());
}

} // namespace
