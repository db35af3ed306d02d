/*
 * Drives the application delegate from launch to shutdown-like states against a local test server
 * and checks what the server received, what the defaults and archive hold, and what is on screen.
 * Most tests call launch(), wait until the locating, tagging and fetching have settled, then cause
 * one event such as a notification, a network change or a tapped switch. Work in the application
 * is asynchronous, so a positive check polls a condition with waitFor, while a check that nothing
 * happened first lets a fixed time pass. Request counts are taken before an event and compared
 * after it, or the request log is cleared in between. The last group looks at start-up cost: which
 * libraries, menus and files may exist when the home menu first paints, and how the device token
 * is kept between runs.
 */
#include "shell/AppDelegate.h"

#include "broadcast/BlessViewController.h"
#include "broadcast/KuaiBoStore.h"
#include "broadcast/KuaiBoTableViewController.h"
#include "broadcast/KuaiboFrontViewController.h"
#include "office/MainTabBarController.h"
#include "shell/FirstSetUp.h"
#include "shell/RightCell.h"
#include "shell/RightMenuViewController.h"
#include "shell/RootViewController.h"
#include "teaching/AudioViewController.h"

#include "support/AppServerFixture.h"
#include "support/ScreenDriver.h"
#include "support/Wait.h"

#include "devserver/services/PushEndpoints.h"

#include "platform/app/Application.h"
#include "platform/app/ApplicationHome.h"
#include "platform/app/SharedInstances.h"
#include "platform/app/NotificationCenter.h"
#include "platform/app/UserDefaults.h"
#include "platform/kits/PushKit.h"
#include "platform/media/AudioSession.h"
#include "platform/media/SystemSound.h"
#include "platform/net/Reachability.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/DrawerController.h"
#include "platform/ui/Window.h"

#include <QFile>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QUrlQuery>

#include "devserver/services/BroadcastEndpoints.h"
#include "devserver/services/GeocoderEndpoints.h"

using devserver::Reply;
using testsupport::ScreenDriver;
using testsupport::waitFor;

namespace {

namespace BroadcastEndpoints = devserver::BroadcastEndpoints;
namespace GeocoderEndpoints = devserver::GeocoderEndpoints;

namespace PushEndpoints = devserver::PushEndpoints;

const QString kRegister = "/velt_oa//userManager/insertMobileEquipToInterface.action";
const QString kBatch = BroadcastEndpoints::kBatchList;
const QString kLaunchReport = "/qovd_cms/addTerminalOpenTotalToInterface";
const QString kGeocode = GeocoderEndpoints::kReverse;
// Each tag extends the one before it: province, province with city, province with city and
// district. The order matters, because tests compare the list joined with commas against the form
// value the server received.
const QStringList kDemoTags{"浙江省", "浙江省杭州市", "浙江省杭州市西湖区"};

// GoogleTest builds a new fixture for every test, so the notification counter starts at zero each
// time and the observer lives exactly as long as the test.
class LaunchTest : public testsupport::AppServerFixture {
protected:
    void SetUp() override
    {
        AppServerFixture::SetUp();
        platform::PushKit::setPollInterval(50);
        // Counts the notices posted when a broadcast fetch is over. The notice also comes after an
        // unusable reply, as the garbage test below relies on, so a higher count means that a
        // fetch ended, not that anything was stored.
        platform::NotificationCenter::defaultCenter().addObserver(
            &observer, "kuaibonoti", [this](const platform::Notification &) { ++kuaibonoti; });
    }
    platform::UserDefaults &defaults() { return platform::UserDefaults::standardUserDefaults(); }
    AppDelegate &app() { return AppDelegate::shared(); }
    platform::DrawerController *drawer() { return app().drawerController(); }
    // A failed ASSERT inside this helper or the next one ends only the helper; the calling test
    // carries on with its failure recorded.
    void launch(const QVariantMap &options = {})
    {
        ASSERT_TRUE(app().applicationDidFinishLaunchingWithOptions(options));
    }
    // Waits until the launch has located, tagged the push channel and fetched.
    void waitForSettledLaunch()
    {
        // The three waits cover separate chains of work: the fetch has ended, a tag list was sent,
        // and the push kit knows its channel. The visitor registration is not among them, so tests
        // that need it wait for it themselves.
        ASSERT_TRUE(waitFor([&] { return kuaibonoti > 0; }));
        ASSERT_TRUE(waitFor([&] { return !server().requests("push", PushEndpoints::kTagSet).isEmpty(); }));
        ASSERT_TRUE(waitFor([&] { return !platform::PushKit::channelId().isEmpty(); }));
    }
    // Keeps the server's order and any repeated paths, so that indexOf finds the first call of a
    // kind and lastIndexOf the latest; an absent path gives -1.
    QStringList pathsOf(const QString &role)
    {
        QStringList out;
        for (const auto &r : server().requests())
            if (r.role == role)
                out.append(r.path);
        return out;
    }
    // The right menu's 消息推送 row, the menu opened.
    RightCell *pushSwitchRow()
    {
        // The menu's view is built only when its side first opens, so the drawer has to be opened
        // and settled before the table is asked for a cell.
        drawer()->openDrawerSide(platform::DrawerController::Side::Right, false);
        ScreenDriver::settle();
        auto *menu = qobject_cast<RightMenuViewController *>(drawer()->rightDrawerViewController());
        // Section 0, row 2 is the third row. The result is null when the right side holds another
        // controller or the cell is of another type, so callers assert on it before tapping.
        return menu ? qobject_cast<RightCell *>(menu->tableView()->cellForRowAtIndexPath({0, 2})) : nullptr;
    }
    // Returns the id the gateway gave the broadcast, or an empty string when the answer has no
    // such field.
    QString publish(const QVariantMap &fields)
    {
        return postToPush(PushEndpoints::kPublish, fields).value("fileCode").toString();
    }
    // A form posted to the push gateway, as the publisher or another run of the device does.
    QVariantMap postToPush(const char *endpoint, const QVariantMap &fields)
    {
        QUrlQuery q;
        // Values are percent-encoded before they enter the query, because QUrlQuery leaves a plus
        // sign alone and a form decoder would read it as a space: "a+b" has to travel as "a%2Bb".
        // Keys are added as they are and must therefore be plain ASCII names.
        for (auto it = fields.begin(); it != fields.end(); ++it)
            q.addQueryItem(it.key(), QString::fromLatin1(QUrl::toPercentEncoding(it.value().toString())));
        QNetworkAccessManager nam;
        // Keeps a proxy configured on the machine from catching a request meant for the local
        // server.
        nam.setProxy(QNetworkProxy::NoProxy);
        QNetworkRequest request(server().url("push", endpoint));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        QNetworkReply *reply = nam.post(request, q.query(QUrl::FullyEncoded).toUtf8());
        // EXPECT rather than ASSERT, since ASSERT returns without a value and can't be used in a
        // function that returns a map.
        EXPECT_TRUE(waitFor([&] { return reply->isFinished(); }));
        // A body that is not a JSON object ends up as an empty map, so callers see missing fields
        // rather than a parse error.
        const QVariantMap answer = QJsonDocument::fromJson(reply->readAll()).toVariant().toMap();
        // Deleted by hand while its manager is still in scope.
        delete reply;
        return answer;
    }
    QObject observer;
    int kuaibonoti = 0;
};

// Follows one complete first launch in the order of its effects, then locates a second time to
// show which of them must not happen again.
TEST_F(LaunchTest, FreshLaunchBindsRegistersLocatesTagsFetchesAndWelcomesOnce)
{
    launch();
    EXPECT_TRUE(qobject_cast<platform::DrawerController *>(ScreenDriver::window()->rootViewController()));
    waitForSettledLaunch();

    // Push ids stored, the visitor registered with them.
    ASSERT_TRUE(waitFor([&] { return defaults().boolForKey("isTouristAddMobile"); }));
    EXPECT_EQ(defaults().stringForKey("channel_id"), platform::PushKit::channelId());
    const auto registration = server().requests("oa", kRegister).first();
    // The registration carries the push user id, while the channel id is stored separately under
    // its own key.
    EXPECT_EQ(registration.form.value("pushId"), defaults().stringForKey("user_id"));
    EXPECT_EQ(registration.form.value("systemType"), "I");

    // Tags from the fix, on the device and on the push channel.
    ASSERT_TRUE(app().tags().has_value());
    EXPECT_EQ(*app().tags(), kDemoTags);
    EXPECT_EQ(defaults().arrayForKey("baiduTags"), QVariantList({kDemoTags[0], kDemoTags[1], kDemoTags[2]}));
    // Looks at the latest tag request and not the first, so that the test judges the list the
    // channel ends up with.
    ASSERT_TRUE(waitFor([&] {
        return server().requests("push", PushEndpoints::kTagSet).last().form.value("tags") == kDemoTags.join(",");
    }));
    const QStringList pushPaths = pathsOf("push");
    // The channel must be bound before it can be tagged, and its present tags are listed before
    // new ones are set.
    EXPECT_LT(pushPaths.indexOf(PushEndpoints::kBind), pushPaths.indexOf(PushEndpoints::kTagSet));
    EXPECT_LT(pushPaths.indexOf(PushEndpoints::kTagList), pushPaths.indexOf(PushEndpoints::kTagSet));

    // The fetch carried the tags; the demo broadcasts are archived and unread.
    const auto fetch = server().requests("oa", kBatch).first();
    EXPECT_EQ(fetch.form.value("tags"), kDemoTags.join(","));
    // Nothing is archived before the first fetch, so there is no newest message to give a start
    // time. The last check of this test expects the field once there is one.
    EXPECT_FALSE(fetch.form.contains("startTime"));
    ASSERT_TRUE(KuaiBoStore::returnLastMessageArry().has_value());
    EXPECT_GE(KuaiBoStore::returnLastMessageArry()->size(), 3);
    EXPECT_TRUE(KuaiBoStore::hasUnreadMessage());

    // First fix: marker, report, welcome.
    ASSERT_TRUE(waitFor([&] { return !server().requests("education", kLaunchReport).isEmpty(); }));
    // The report names the district alone, without the province and city that lead the matching
    // tag.
    EXPECT_EQ(server().requests("education", kLaunchReport).first().form.value("districtName"), "西湖区");
    EXPECT_TRUE(QFile::exists(FirstSetUp::markerPath()));
    EXPECT_EQ(platform::Application::sharedApplication().presentedLocalNotifications().size(), 1);

    // Another fix: same tags, not twice as many; no second welcome or report.
    const int fetches = server().requests("oa", kBatch).size();
    app().reLocation();
    ASSERT_TRUE(waitFor([&] { return server().requests("oa", kBatch).size() > fetches; }));
    // The request reaching the server is not enough; the second notice shows that its answer has
    // been dealt with too.
    ASSERT_TRUE(waitFor([&] { return kuaibonoti >= 2; }));
    EXPECT_EQ(*app().tags(), kDemoTags);
    // A second welcome or report would arrive late, if at all, so some time has to pass before the
    // counts are held to 1.
    testsupport::settle(200);
    EXPECT_EQ(server().requests("education", kLaunchReport).size(), 1);
    EXPECT_EQ(platform::Application::sharedApplication().presentedLocalNotifications().size(), 1);
    // The second fetch asks only for what is newer than the newest kept.
    EXPECT_TRUE(server().requests("oa", kBatch).last().form.contains("startTime"));
}

// Manual tags are stored before the launch, so the first tag list already has both groups: three
// located tags followed by three manual ones, six in all.
TEST_F(LaunchTest, TagReplacementListsThenDeletesThenSets)
{
    defaults().setObject(QVariantList{"江苏省", "江苏省南京市", "江苏省南京市玄武区"}, "manualTags");
    launch();
    waitForSettledLaunch();
    const QStringList expected = kDemoTags + QStringList{"江苏省", "江苏省南京市", "江苏省南京市玄武区"};
    EXPECT_EQ(*app().tags(), expected);
    ASSERT_TRUE(waitFor([&] { return server().requests("push", PushEndpoints::kTagSet).last().form.value("tags") == expected.join(","); }));

    // The channel now holds tags: the next fix deletes exactly those listed, then sets.
    server().clearRequests();
    app().reLocation();
    ASSERT_TRUE(waitFor([&] { return !server().requests("push", PushEndpoints::kTagSet).isEmpty(); }));
    const QStringList paths = pathsOf("push");
    const int del = paths.indexOf(PushEndpoints::kTagDel);
    // indexOf gives -1 when nothing was deleted, which would slip past the comparison with the set
    // request.
    ASSERT_GE(del, 0);
    EXPECT_LT(paths.indexOf(PushEndpoints::kTagList), del);
    // Compared with the last set request, because the set that counts is the one that follows the
    // deletion.
    EXPECT_LT(del, paths.lastIndexOf(PushEndpoints::kTagSet));
    QStringList deleted = server().requests("push", PushEndpoints::kTagDel).first().form.value("tags").toString().split(",");
    // Both lists are sorted, since which tags are deleted matters here and not their order in the
    // request.
    deleted.sort();
    QStringList sortedExpected = expected;
    sortedExpected.sort();
    EXPECT_EQ(deleted, sortedExpected);
    EXPECT_EQ(*app().tags(), expected) << "a second fix does not grow the list";
}

// Losing the network must only leave a mark in the defaults, while gaining one must leave the mark
// and also locate again. Geocoder requests stand as evidence of locating.
TEST_F(LaunchTest, ReachabilityChangesMarkAChangeAndRelocateOnlyOnANetwork)
{
    launch();
    waitForSettledLaunch();
    // Reset by hand, so that a "YES" seen later can only come from the status forced below.
    defaults().setObject("NO", "isChange");
    const int geocodes = server().requests("geocoder", kGeocode).size();
    platform::Reachability::setForcedStatus(platform::Reachability::NotReachable);
    ASSERT_TRUE(waitFor([&] { return defaults().stringForKey("isChange") == "YES"; }));
    // The mark is already set at this point; the pause gives an unwanted geocoder request time to
    // show up.
    testsupport::settle(200);
    EXPECT_EQ(server().requests("geocoder", kGeocode).size(), geocodes);

    defaults().setObject("NO", "isChange");
    platform::Reachability::setForcedStatus(platform::Reachability::ReachableViaWWAN);
    ASSERT_TRUE(waitFor([&] { return server().requests("geocoder", kGeocode).size() > geocodes; }));
    EXPECT_EQ(defaults().stringForKey("isChange"), "YES");
    // The forced status is set on the class and not on this fixture, so it is taken off again
    // before the test ends.
    platform::Reachability::setForcedStatus(std::nullopt);
}

// The "isChange" mark works as a one-time order: the first activation uses it up and does the
// work, the second finds "NO" and does nothing.
TEST_F(LaunchTest, BecomingActiveAfterAChangeRebindsRelocatesOnce)
{
    launch();
    waitForSettledLaunch();
    server().clearRequests();
    defaults().setObject("YES", "isChange");
    app().applicationDidBecomeActive();
    // Checked without a wait, so the mark has to be cleared within the call itself and not when
    // the replies come in.
    EXPECT_EQ(defaults().stringForKey("isChange"), "NO");
    ASSERT_TRUE(waitFor([&] { return !server().requests("push", PushEndpoints::kBind).isEmpty(); }));
    ASSERT_TRUE(waitFor([&] { return !server().requests("geocoder", kGeocode).isEmpty(); }));
    server().clearRequests();
    app().applicationDidBecomeActive();
    testsupport::settle(300);
    EXPECT_TRUE(server().requests("push", PushEndpoints::kBind).isEmpty());
    EXPECT_TRUE(server().requests("geocoder", kGeocode).isEmpty());
}

TEST_F(LaunchTest, UnconfirmedVisitorRegistrationIsSentAgainAtTheNextBind)
{
    // Installed before the launch, because the registration goes out along with the first bind. A
    // result of 0 counts as not confirmed.
    server().setReply("oa", "POST", kRegister, Reply::json(QVariantMap{{"result", 0}}));
    launch();
    waitForSettledLaunch();
    ASSERT_TRUE(waitFor([&] { return !server().requests("oa", kRegister).isEmpty(); }));
    // Leaves time for the refusal to be handled, so that the missing flag below reflects the reply
    // and not merely an early look.
    testsupport::settle(100);
    EXPECT_FALSE(defaults().contains("isTouristAddMobile"));
    // Brings back the server's usual answer, which lets the next registration be confirmed.
    server().clearOverrides();
    const int sent = server().requests("oa", kRegister).size();
    // The mark makes the coming activation bind again, and it is that bind which sends the
    // registration once more.
    defaults().setObject("YES", "isChange");
    app().applicationDidBecomeActive();
    ASSERT_TRUE(waitFor([&] { return server().requests("oa", kRegister).size() > sent; }));
    ASSERT_TRUE(waitFor([&] { return defaults().boolForKey("isTouristAddMobile"); }));
}

// The tag used for publishing equals the third demo tag, which is what makes the gateway deliver
// the broadcast to this device.
TEST_F(LaunchTest, PublishedBroadcastOpensTheGreetingViewAndPlaysTheSound)
{
    launch();
    waitForSettledLaunch();
    const QString fileCode = publish({{"tags", "浙江省杭州市西湖区"}, {"title", "紧急通知"}, {"content", "明日停课"}});
    ASSERT_FALSE(fileCode.isEmpty());
    BlessViewController *bless = nullptr;
    ASSERT_TRUE(waitFor([&] {
        bless = qobject_cast<BlessViewController *>(ScreenDriver::visibleScreen());
        // The screen can be visible before its label exists, so the label is tested before its
        // text is read.
        return bless && bless->titleLabel() && bless->titleLabel()->text() == "紧急通知";
    }));
    EXPECT_EQ(bless->messageId(), fileCode);
    EXPECT_EQ(bless->messageTextView()->toPlainText(), "明日停课");
    const auto plays = platform::SystemSound::plays();
    ASSERT_FALSE(plays.isEmpty());
    // The expectation follows the resources of the test binary. With the wave bundled, the play
    // record has its file name and sound id 0; without it, an empty file name and id 1002.
    const bool bundled = QFile::exists(":/notifysound.wav");
    EXPECT_EQ(plays.last().file, bundled ? QString(":/notifysound.wav") : QString());
    EXPECT_EQ(plays.last().soundId, bundled ? 0u : 1002u);
}

// 快播 → 史 open when a broadcast is published: the greeting view comes over the history, and
// once it is closed the history lists the new broadcast at its top, with no pull or reopening.
TEST_F(LaunchTest, APublishedBroadcastIsListedInTheHistoryShownUnderItsGreeting)
{
    defaults().setObject("YES", "firstInstall"); // a returning user: no location screen over the home
    launch();
    waitForSettledLaunch();
    auto *home = qobject_cast<RootViewController *>(drawer()->centerViewController());
    ASSERT_NE(home, nullptr);
    ScreenDriver::tapRow(home->tableView(), {0, 0}); // 快播
    ASSERT_TRUE(waitFor([] { return qobject_cast<KuaiboFrontViewController *>(ScreenDriver::visibleScreen()); }));
    // Read before the history opens, so that a larger count proves that the history made a fetch
    // of its own.
    const int fetches = int(server().requests("oa", kBatch).size());
    ScreenDriver::tap(ScreenDriver::findByName("historyButton"));
    ASSERT_TRUE(waitFor([] { return qobject_cast<KuaiBoTableViewController *>(ScreenDriver::visibleScreen()); }));
    auto *history = qobject_cast<KuaiBoTableViewController *>(ScreenDriver::visibleScreen());
    // The history's own fetch on opening has been answered and shown.
    ASSERT_TRUE(waitFor([&] { return server().requests("oa", kBatch).size() > fetches && ScreenDriver::overlays(history->view()).isEmpty(); }));
    ScreenDriver::settle();
    const int rows = history->tableView()->numberOfRowsInSection(0);
    // Reads the cell anew on each call, as the table may have been reloaded in between. The row
    // shows the broadcast's content and not its title.
    const auto topRow = [&] { return history->tableView()->cellForRowAtIndexPath({0, 0})->textLabel()->text(); };
    // Makes sure the text looked for later is not at the top already, which would let the test
    // succeed without a new row.
    ASSERT_NE(topRow(), "今晚全校消防演练");

    publish({{"tags", "浙江省杭州市西湖区"}, {"title", "演练通知"}, {"content", "今晚全校消防演练"}});
    BlessViewController *bless = nullptr;
    ASSERT_TRUE(waitFor([&] {
        bless = qobject_cast<BlessViewController *>(ScreenDriver::visibleScreen());
        return bless && bless->titleLabel() && bless->titleLabel()->text() == "演练通知";
    }));
    ScreenDriver::tap(bless->buttonUI()); // 关闭
    // Compares the pointer with the controller seen earlier, so a history that had been opened
    // anew would not satisfy it.
    ASSERT_TRUE(waitFor([&] { return ScreenDriver::visibleScreen() == history; }));
    // Both conditions are polled together: exactly one more row than before, with the new content
    // at the top.
    EXPECT_TRUE(waitFor([&] { return history->tableView()->numberOfRowsInSection(0) == rows + 1 && topRow() == "今晚全校消防演练"; }))
        << "rows " << history->tableView()->numberOfRowsInSection(0) << ", top: " << topRow().toStdString();
    // Having been shown in the greeting view does not count as read; the new row is still marked
    // unread.
    EXPECT_FALSE(history->tableView()->cellForRowAtIndexPath({0, 0})->textLabel()->property("read").toBool());
}

// 消息推送 switched off in the right menu: the device hears no broadcast until it is switched
// on again, and then not those published while it was off.
TEST_F(LaunchTest, ABroadcastPublishedWhilePushIsSwitchedOffNeverOpensTheGreetingView)
{
    launch();
    waitForSettledLaunch();
    ScreenDriver::settle();
    // The first-install prompt goes first.
    platform::Window *w = ScreenDriver::window();
    // The call may return the root controller itself when nothing is presented, so only a
    // controller other than the root is dismissed.
    if (platform::ViewController *top = w->topPresentedViewController(); top && top != w->rootViewController())
        top->dismissViewControllerAnimated(false);
    ScreenDriver::settle();
    // Opens the menu and looks up the row for every tap, so that no cell pointer is kept across
    // changes to the menu. A failed ASSERT here leaves only the lambda.
    auto tapPushSwitch = [&] {
        RightCell *push = pushSwitchRow();
        ASSERT_NE(push, nullptr);
        ScreenDriver::tap(push->switchView());
    };
    auto handledTitles = [] {
        QStringList titles;
        for (const QVariant &payload : platform::PushKit::handledNotifications())
            titles.append(payload.toMap().value("title").toString());
        return titles;
    };
    // Counts the polls from index first onwards whose wait parameter is not "0". Polls with a wait
    // of 0 ask without lingering and do not show that the device is listening. With 7 polls logged
    // before the tap, only entries 7 and up are looked at.
    auto longPollsSince = [&](int first) {
        const QList<devserver::Request> polls = server().requests("push", PushEndpoints::kPoll);
        int count = 0;
        for (int i = first; i < polls.size(); ++i)
            count += polls[i].query.value("wait").toString() != "0" ? 1 : 0;
        return count;
    };

    tapPushSwitch();
    // The stored choice is negative: "1" under "isoff" means switched off, and switched on is
    // stored as the absence of the key, which is why the later check asks for contains.
    ASSERT_EQ(defaults().stringForKey("isoff"), "1");
    publish({{"tags", "浙江省杭州市西湖区"}, {"title", "关闭时的通知"}, {"content", "x"}});

    // Noted before the tap, so that long polls from before the switch-off can't be taken for new
    // ones.
    const int pollsBefore = int(server().requests("push", PushEndpoints::kPoll).size());
    tapPushSwitch();
    ASSERT_FALSE(defaults().contains("isoff"));
    // Heard again once the device polls again.
    ASSERT_TRUE(waitFor([&] { return longPollsSince(pollsBefore) > 0; }));
    publish({{"tags", "浙江省杭州市西湖区"}, {"title", "打开后的通知"}, {"content", "y"}});
    ASSERT_TRUE(waitFor([&] {
        auto *bless = qobject_cast<BlessViewController *>(ScreenDriver::visibleScreen());
        return bless && bless->titleLabel() && bless->titleLabel()->text() == "打开后的通知";
    }));
    // Checked last on purpose. The later broadcast has been shown by now, so the earlier one has
    // had its chance to be handled.
    EXPECT_FALSE(handledTitles().contains("关闭时的通知")) << handledTitles().join(", ").toStdString();
}

// Switched off before the application last ended: the launch leaves the device unregistered,
// so nothing published is heard until the switch is turned on again, and then only what comes
// after.
TEST_F(LaunchTest, PushSwitchedOffInAnEarlierRunStaysOffAtTheLaunch)
{
    // The earlier run left the device's token, its channel at the gateway and the channel's tags.
    const QByteArray token(32, '\x5a');
    // The file keeps the token as hexadecimal text, so the 32 bytes become 64 characters. It has
    // to exist before launch() for the launch to find the same device.
    QFile tokenFile(QDir(platform::ApplicationHome::library()).filePath("push_device_token"));
    ASSERT_TRUE(tokenFile.open(QIODevice::WriteOnly));
    tokenFile.write(token.toHex());
    tokenFile.close();
    // Binding with the same token text gives the gateway a channel for this very device, as an
    // earlier run would have left it.
    const QString channel = postToPush(PushEndpoints::kBind, {{"apikey", "earlier"}, {"device_token", QString::fromLatin1(token.toHex())},
                                                             {"device_type", "4"}})
                                .value("channel_id").toString();
    ASSERT_FALSE(channel.isEmpty());
    // With these tags on the channel, the gateway has a match for the broadcast published while
    // the switch is off, so silence can't be put down to a missing tag.
    postToPush(PushEndpoints::kTagSet, {{"channel_id", channel}, {"tags", kDemoTags.join(',')}});
    defaults().setObject("1", "isoff");
    defaults().synchronize();
    launch();
    // waitForSettledLaunch does not fit here: it waits for a channel id, and a launch with push
    // switched off leaves the device unregistered. The fetch still runs, so its notice marks the
    // end of the launch.
    ASSERT_TRUE(waitFor([&] { return kuaibonoti > 0; }));
    ScreenDriver::settle();
    platform::Window *w = ScreenDriver::window();
    if (platform::ViewController *top = w->topPresentedViewController(); top && top != w->rootViewController())
        top->dismissViewControllerAnimated(false);
    ScreenDriver::settle();
    publish({{"tags", "浙江省杭州市西湖区"}, {"title", "上次关闭时的通知"}, {"content", "x"}});

    RightCell *push = pushSwitchRow();
    ASSERT_NE(push, nullptr);
    EXPECT_FALSE(push->switchView()->isChecked()) << "the switch shows the stored choice";
    ScreenDriver::tap(push->switchView());
    ASSERT_FALSE(defaults().contains("isoff"));
    ASSERT_TRUE(waitFor([&] {
        // All polls are examined, with no starting index as in the test above, because the device
        // has not registered before the tap.
        for (const devserver::Request &poll : server().requests("push", PushEndpoints::kPoll))
            if (poll.query.value("wait").toString() != "0")
                return true;
        return false;
    })) << "the device listens once switched on";
    publish({{"tags", "浙江省杭州市西湖区"}, {"title", "打开后的通知"}, {"content", "y"}});
    ASSERT_TRUE(waitFor([&] {
        auto *bless = qobject_cast<BlessViewController *>(ScreenDriver::visibleScreen());
        return bless && bless->titleLabel() && bless->titleLabel()->text() == "打开后的通知";
    }));
    QStringList handled;
    for (const QVariant &payload : platform::PushKit::handledNotifications())
        handled.append(payload.toMap().value("title").toString());
    EXPECT_FALSE(handled.contains("上次关闭时的通知")) << handled.join(", ").toStdString();
}

TEST_F(LaunchTest, NotificationSoundIsTheBundledWaveElseSystemSound1002)
{
    ASSERT_TRUE(QFile::exists(":/notifysound.wav"));
    AppDelegate::playMusic();
    ASSERT_FALSE(platform::SystemSound::plays().isEmpty());
    EXPECT_EQ(platform::SystemSound::plays().last().file, ":/notifysound.wav");
    EXPECT_TRUE(platform::SystemSound::plays().last().played);
    // A name without a bundled wave falls back to the system sound, and the record then has the id
    // and no file.
    AppDelegate::playMusic("no-such-sound");
    EXPECT_EQ(platform::SystemSound::plays().last().soundId, 1002u);
    EXPECT_TRUE(platform::SystemSound::plays().last().file.isEmpty());
}

// The greeting view takes batch "1" together with a message id. Each payload here lacks one or
// both of these and must lead to the office tab bar instead.
TEST_F(LaunchTest, OtherNotificationsOpenTheOfficeTabBar)
{
    launch();
    const std::pair<const char *, QVariantMap> payloads[] = {
        {"batch 1 without a message id", {{"batch", "1"}, {"title", "无编号"}}},
        {"batch 2", {{"batch", "2"}, {"messageId", "F01"}}},
        {"an alert only", {{"aps", QVariantMap{{"alert", "x"}}}}},
    };
    for (const auto &[name, payload] : payloads) {
        SCOPED_TRACE(name);
        // Puts a neutral controller in the centre before each payload; otherwise the tab bar left
        // by the previous round would satisfy the check.
        app().drawerController()->setCenterViewController(new platform::ViewController, false);
        const int plays = platform::SystemSound::plays().size();
        app().didReceiveRemoteNotification(payload);
        ScreenDriver::settle();
        EXPECT_TRUE(qobject_cast<MainTabBarController *>(app().drawerController()->centerViewController()));
        // Every notification sounds once, whichever screen it leads to.
        EXPECT_EQ(platform::SystemSound::plays().size(), plays + 1);
        EXPECT_EQ(platform::PushKit::handledNotifications().last(), payload);
    }
}

TEST_F(LaunchTest, LaunchPayloadIsHandedToTheKitAndHandledAfterTheLaunchSteps)
{
    server().setReply("oa", "POST", BroadcastEndpoints::kFileInfo,
                      Reply::json(QVariantMap{{"result", QVariantMap{{"fileTitle", "启动通知"}, {"content", "内容"}}}}));
    const QVariantMap payload{{"batch", "1"}, {"messageId", "F01"}, {"title", "启动通知"}};
    launch({{AppDelegate::launchOptionsRemoteNotificationKey(), payload}});
    // Handed to the kit at push set-up, then handled (and handed again) at the end of the launch.
    EXPECT_EQ(platform::PushKit::handledNotifications(), QVariantList({payload, payload}));
    auto *bless = qobject_cast<BlessViewController *>(ScreenDriver::visibleScreen());
    ASSERT_NE(bless, nullptr);
    EXPECT_EQ(bless->messageId(), "F01");
    EXPECT_EQ(bless->stateID(), 1);
    ASSERT_TRUE(waitFor([&] { return bless->titleLabel()->text() == "启动通知"; }));
}

TEST_F(LaunchTest, LifeCycleKeepsAudioPlayingInTheBackgroundAndClearsTheBadge)
{
    launch();
    platform::Application &application = platform::Application::sharedApplication();
    application.setApplicationIconBadgeNumber(5);
    // Going to the background must leave the audio session active in the playback category, even
    // though nothing is playing.
    application.setApplicationState(platform::Application::State::Background);
    EXPECT_TRUE(platform::AudioSession::sharedInstance().isActive());
    EXPECT_EQ(platform::AudioSession::sharedInstance().category(), platform::AudioSession::CategoryPlayback);
    // Returning to the active state takes the badge from 5 to 0.
    application.setApplicationState(platform::Application::State::Active);
    EXPECT_EQ(application.applicationIconBadgeNumber(), 0);
}

TEST_F(LaunchTest, RemoteControlsReachTheSharedPlayerAndTheToggleToggles)
{
    launch();
    app().remoteControlReceivedWithEvent(AppDelegate::EventTypeRemoteControl, AppDelegate::RemoteControlPlay);
    AudioViewController *player = AudioViewController::shareAudioViewPlayer();
    EXPECT_FALSE(player->isPlaying()) << "nothing to play yet";
    // Shown once with the first of two free items, so that it has an engine. Each names a
    // sound (an address nobody answers: the commands are judged before any reply could come),
    // since an item without audio never plays.
    QList<std::shared_ptr<ContentModel>> items{std::make_shared<ContentModel>(), std::make_shared<ContentModel>()};
    for (const auto &item : items)
        item->setCONTENTAUDIO(QStringLiteral("http://127.0.0.1:9/lesson.mp3"));
    player->setModel(items.first());
    player->setDataList(std::make_shared<ContentList>(items));
    player->view();
    // Gives the table a known start: not playing, index 0.
    player->pause();
    struct Step {
        int type;
        int subtype;
        bool playing;
        int index;
    };
    // Each row builds on the state left by the one before. From a pause, 104 moves from index 0 to
    // 1 and starts playing; a second 104 stays at 1, the last item; 105 goes back to 0. Subtype
    // 102 leaves the player running. The final row repeats 101, which paused earlier, under type 1
    // and must be ignored.
    const Step steps[] = {
        {2, 100, true, 0}, {2, 103, false, 0}, {2, 103, true, 0}, {2, 101, false, 0},
        {2, 104, true, 1}, {2, 104, true, 1}, {2, 105, true, 0}, {2, 102, true, 0},
        {1, 101, true, 0},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(QString("%1/%2").arg(s.type).arg(s.subtype).toStdString());
        app().remoteControlReceivedWithEvent(s.type, s.subtype);
        EXPECT_EQ(player->isPlaying(), s.playing);
        EXPECT_EQ(player->playIndex(), s.index);
    }
    // A media key anywhere in the window is a remote-control event.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_MediaTogglePlayPause, Qt::NoModifier);
    // sendEvent delivers at once, so the result can be read on the next line. The table ended with
    // the player running, hence the toggle has to stop it.
    QCoreApplication::sendEvent(ScreenDriver::window(), &key);
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(LaunchTest, PushGatewayAndGeocoderDownOrGarbageLeaveTheAppRunningAndTheArchiveIntact)
{
    launch();
    waitForSettledLaunch();
    const auto kept = KuaiBoStore::returnLastMessageArry();
    ASSERT_TRUE(kept.has_value());
    const int keptCount = int(kept->size());

    // The replies are spoilt only after a good launch, so that there are tags and an archive to
    // lose.
    server().setReply("push", "*", PushEndpoints::kTagList, Reply::raw("garbage", "text/plain"));
    server().setReply("push", "*", PushEndpoints::kBind, Reply::never());
    server().setReply("oa", "POST", kBatch, Reply::raw("<html>", "text/html"));
    const int before = kuaibonoti;
    app().reLocation();
    // The notice must come even though the batch reply is HTML; anything waiting for it would
    // otherwise hang after a bad answer.
    ASSERT_TRUE(waitFor([&] { return kuaibonoti > before; }));
    EXPECT_EQ(int(KuaiBoStore::returnLastMessageArry()->size()), keptCount);
    EXPECT_EQ(*app().tags(), kDemoTags);
    EXPECT_TRUE(ScreenDriver::window()->isVisible());
}

// Calls startLocation directly without a launch, so any tag, marker, report or fetch found below
// could only come from the failed attempt.
TEST_F(LaunchTest, GeocoderErrorAlertsAndMakesNoTagsMarkerOrReport)
{
    struct Case {
        const char *name;
        Reply reply;
    };
    // The first case has a complete set of names beside a non-zero status, which shows that the
    // status decides and the names are not used.
    const Case cases[] = {
        {"non-zero error code with names", Reply::json(QVariantMap{
             {"status", 1},
             {"result", QVariantMap{{"addressComponent", QVariantMap{{"province", "X"}, {"city", "Y"}, {"district", "Z"}}}}}})},
        {"garbage", Reply::raw("<html/>", "text/html")},
        {"down", Reply::drop()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server().setReply("geocoder", "GET", kGeocode, c.reply);
        app().startLocation();
        ASSERT_TRUE(waitFor([&] { return !platform::AlertView::visibleAlerts().isEmpty(); }));
        platform::AlertView *alert = platform::AlertView::visibleAlerts().last();
        EXPECT_EQ(alert->title(), "定位失败");
        EXPECT_EQ(alert->message(), "当前网络不通畅，无法定位您的位置");
        EXPECT_EQ(alert->buttonTitles(), QStringList({"取消", "确定"}));
        // Index 1 is the second button, "确定". Pressing it also clears the alert, so that the next
        // case has to raise its own.
        alert->pressButton(1);
        ScreenDriver::settle();
        EXPECT_FALSE(app().tags().has_value());
        EXPECT_FALSE(defaults().contains("baiduTags"));
        EXPECT_FALSE(QFile::exists(FirstSetUp::markerPath()));
        EXPECT_TRUE(server().requests("education", kLaunchReport).isEmpty());
        EXPECT_TRUE(server().requests("oa", kBatch).isEmpty());
        EXPECT_EQ(kuaibonoti, 0);
    }
}

TEST_F(LaunchTest, WeChatPaymentResultIsAnnouncedByItsErrorCode)
{
    launch();
    // The URL scheme is the app id registered during the launch, so it can be read only after
    // launch().
    const QString scheme = platform::WXApi::registeredAppId();
    ASSERT_FALSE(scheme.isEmpty());
    struct Case {
        const char *url;
        const char *message;
    };
    // Only ret=0 is announced as paid. The codes -2 and -1 get the same failure message.
    const Case cases[] = {{"://pay/?ret=0", "支付成功"}, {"://pay/?ret=-2", "支付失败"}, {"://pay/?ret=-1", "支付失败"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_TRUE(app().handleOpenURL(QUrl(scheme + c.url)));
        ASSERT_FALSE(platform::AlertView::visibleAlerts().isEmpty());
        platform::AlertView *alert = platform::AlertView::visibleAlerts().last();
        EXPECT_EQ(alert->title(), "支付结果");
        EXPECT_EQ(alert->message(), c.message);
        EXPECT_EQ(alert->buttonTitles(), QStringList({"确定"}));
        alert->pressButton(0);
        ScreenDriver::settle();
    }
    // A URL with another scheme is turned down with false and raises no alert.
    EXPECT_FALSE(app().handleOpenURL(QUrl("http://example.invalid/")));
    EXPECT_TRUE(platform::AlertView::visibleAlerts().isEmpty());
}

} // namespace

namespace {
// Whether a library whose path contains `part` is mapped into this process.
bool mapped(const char *part)
{
    // The maps file is a Linux facility. Where it can't be opened the function answers false, the
    // same as for a library that is not loaded.
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(part);
}

// For the life of the object the network status is not set from outside (the tests' main sets
// ANLAN_REACHABILITY), so a launch reads the system's, as on a person's machine.
class SystemNetworkStatus {
public:
    // The value is saved in the initialiser, which runs before the body removes the variable.
    SystemNetworkStatus() : m_configured(qgetenv("ANLAN_REACHABILITY")) { qunsetenv("ANLAN_REACHABILITY"); }
    ~SystemNetworkStatus()
    {
        // qgetenv gives a null array for an unset variable and an empty, non-null one for a
        // variable set to nothing, so a variable that was unset stays unset.
        if (!m_configured.isNull())
            qputenv("ANLAN_REACHABILITY", m_configured);
    }
    // A copy would restore the variable a second time, at the end of its own life, so copying is
    // ruled out.
    SystemNetworkStatus(const SystemNetworkStatus &) = delete;
    SystemNetworkStatus &operator=(const SystemNetworkStatus &) = delete;

private:
    QByteArray m_configured;
};

// Records, at a widget's first paint, which of the libraries the first frame does not need are
// mapped by then.
class PaintProbe : public QObject {
public:
    explicit PaintProbe(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The counter is reached only for paint events, thanks to the short circuit, and its old
        // value is 0 only at the first. The filter runs before the widget handles the event, so
        // the snapshot describes the state just ahead of the first frame.
        if (event->type() == QEvent::Paint && paints++ == 0) {
            soundAtFirstPaint = mapped("libQt6Multimedia");
            chatAtFirstPaint = mapped("libstrophe");
            networkInformationAtFirstPaint = mapped("/networkinformation/");
            tokenFileAtFirstPaint = QFile::exists(tokenPath());
            if (platform::DrawerController *drawer = AppDelegate::shared().drawerController()) {
                leftMenuAtFirstPaint = drawer->leftDrawerViewController()->isViewLoaded();
                rightMenuAtFirstPaint = drawer->rightDrawerViewController()->isViewLoaded();
            }
        }
        // Returning false passes the event on, so the widget still paints as usual.
        return false;
    }
    static QString tokenPath() { return platform::ApplicationHome::library() + QStringLiteral("/push_device_token"); }
    int paints = 0;
    // These start out true, the failing value, so a probe that never saw a paint can't look like a
    // good result.
    bool soundAtFirstPaint = true;
    bool chatAtFirstPaint = true;
    bool networkInformationAtFirstPaint = true;
    bool tokenFileAtFirstPaint = true;
    bool leftMenuAtFirstPaint = true;
    bool rightMenuAtFirstPaint = true;
};

// The device token a bind request sent to the gateway.
QByteArray boundToken(const devserver::DevServer &server)
{
    const auto binds = server.requests("push", devserver::PushEndpoints::kBind);
    // Uses the latest bind and gives an empty array when there was none.
    return binds.isEmpty() ? QByteArray() : binds.last().form.value("device_token").toString().toLatin1();
}

QByteArray storedToken()
{
    QFile file(PaintProbe::tokenPath());
    // Returns the hexadecimal text as stored, without surrounding white space, or an empty array
    // if the file can't be opened.
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}
} // namespace

TEST_F(LaunchTest, TheFirstFrameLoadsNeitherSoundNorChatNorTheSystemsNetworkInformation)
{
    // Must be created before launch(), which reads the network status, and stays in force until
    // the test ends.
    const SystemNetworkStatus asOnAPhone;
    launch();
    auto *homeMenu = app().window()->findChild<QWidget *>(QStringLiteral("homeMenu"));
    ASSERT_NE(homeMenu, nullptr);
    // Attached after launch() has returned; the first paint is expected only once the wait below
    // runs the event loop, so the probe is in place in time.
    PaintProbe probe(homeMenu);
    ASSERT_TRUE(waitFor([&] { return probe.paints > 0; }));
    EXPECT_FALSE(probe.soundAtFirstPaint) << "Qt Multimedia is loaded before any sound";
    EXPECT_FALSE(probe.chatAtFirstPaint) << "libstrophe is loaded before any chat connection";
    EXPECT_FALSE(probe.networkInformationAtFirstPaint) << "the network information backend is loaded before the first frame";
    EXPECT_FALSE(probe.tokenFileAtFirstPaint) << "the first frame waited for the device token's file";
    EXPECT_FALSE(probe.leftMenuAtFirstPaint) << "the left menu was built for the first frame";
    EXPECT_FALSE(probe.rightMenuAtFirstPaint) << "the right menu was built for the first frame";
    // The system's network information and the token's file follow the first frame; the file
    // holds the token the gateway was bound with.
    ASSERT_TRUE(waitFor([&] { return QNetworkInformation::instance() != nullptr; }));
    waitForSettledLaunch();
    ASSERT_TRUE(waitFor([&] { return QFile::exists(PaintProbe::tokenPath()); }));
    EXPECT_EQ(storedToken(), boundToken(server()));
    // 64 hexadecimal characters stand for a token of 32 bytes.
    EXPECT_EQ(storedToken().size(), 64);
    EXPECT_FALSE(mapped("libQt6Multimedia")) << "a launch without a sound loaded Qt Multimedia";
    // A menu is built when its side first opens, and shows its rows.
    drawer()->openDrawerSide(platform::DrawerController::Side::Right, false);
    ScreenDriver::settle();
    EXPECT_TRUE(drawer()->rightDrawerViewController()->view()->isVisible());
    // Opening one side must not build the other.
    EXPECT_FALSE(drawer()->leftDrawerViewController()->isViewLoaded());
}

TEST_F(LaunchTest, WhatWaitsForTheFirstFrameStillRunsWhenALaunchNotificationReplacesTheHomeMenu)
{
    // An office notification swaps the centre during the launch: the home menu never paints.
    const SystemNetworkStatus asOnAPhone;
    // The payload has neither batch nor message id, so it takes the office route and puts the tab
    // bar in the centre.
    launch({{AppDelegate::launchOptionsRemoteNotificationKey(), QVariantMap{{"title", "办公通知"}}}});
    ASSERT_TRUE(waitFor([&] { return qobject_cast<MainTabBarController *>(drawer()->centerViewController()); }));
    ASSERT_TRUE(waitFor([&] { return QFile::exists(PaintProbe::tokenPath()); }));
    // Waits for a bind before comparing, since boundToken is empty until one has been sent.
    ASSERT_TRUE(waitFor([&] { return !boundToken(server()).isEmpty(); }));
    EXPECT_EQ(storedToken(), boundToken(server()));
    EXPECT_TRUE(waitFor([&] { return QNetworkInformation::instance() != nullptr; }));
}

TEST_F(LaunchTest, TheDeviceTokenIsMadeOnceAndKeptAcrossLaunches)
{
    launch();
    ASSERT_TRUE(waitFor([&] { return QFile::exists(PaintProbe::tokenPath()); }));
    const QByteArray first = storedToken();
    // The bind request carries the token in the same hexadecimal form as the file, so the two
    // compare directly.
    ASSERT_TRUE(waitFor([&] { return boundToken(server()) == first; }));
    // Asked again in the same run before or after the file is written: the same token.
    QByteArray again;
    // The callback may run later, so the variable it fills has to outlive the wait. It receives
    // raw bytes, which are turned into hexadecimal to match the stored text.
    platform::PushKit::registerForRemoteNotifications([&](const QByteArray &token) { again = token.toHex(); });
    ASSERT_TRUE(waitFor([&] { return !again.isEmpty(); }));
    EXPECT_EQ(again, first);
    // The next run reads it back from the file.
    platform::SharedInstances::resetAll();
    QByteArray next;
    platform::PushKit::registerForRemoteNotifications([&](const QByteArray &token) { next = token.toHex(); });
    ASSERT_TRUE(waitFor([&] { return !next.isEmpty(); }));
    EXPECT_EQ(next, first);
    // The file must still hold the first token, so reading it back has not replaced it.
    EXPECT_EQ(storedToken(), first);
}
