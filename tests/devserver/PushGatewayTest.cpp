/*
 * Runs the push gateway over HTTP, along with the office, geocoder and region endpoints served
 * beside it. A device token is bound to a channel, tags are set on the channel, a publication is
 * queued for channels with a matching tag, and a poll takes the queue away. The same publication
 * can also be read from the office server by tag or by file code. Several tests depend on order
 * between threads, so they wait until the server has logged a poll before they publish or drop the
 * connection. One test replaces the gateway with its own to publish without going through HTTP.
 */
#include "HttpClient.h"
#include "RawClient.h"

#include "support/DevServerFixture.h"
#include "support/Wait.h"

#include "devserver/services/PushEndpoints.h"

#include "devserver/services/PushGateway.h"
#include "devserver/services/ServiceData.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSemaphore>
#include <QUrlQuery>

#include "devserver/services/GeocoderEndpoints.h"

namespace {

namespace GeocoderEndpoints = devserver::GeocoderEndpoints;

namespace PushEndpoints = devserver::PushEndpoints;

// Builds an urlencoded form body. Values are percent-encoded before they go in, because QUrlQuery
// leaves a plus sign as it is and a form decoder would read that as a space; "a+b" goes out as
// "a%2Bb".
QByteArray form(const QList<QPair<QString, QString>> &fields)
{
    QUrlQuery q;
    for (const auto &f : fields)
        q.addQueryItem(f.first, QString::fromLatin1(QUrl::toPercentEncoding(f.second)));
    return q.query(QUrl::FullyEncoded).toUtf8();
}

class PushGatewayTest : public testsupport::DevServerFixture {
protected:
    QVariant post(const QString &role, const QString &path, const QList<QPair<QString, QString>> &fields)
    {
        const HttpResult r = client.post(server().url(role, path), form(fields));
        EXPECT_TRUE(r.finished);
        // Holds for refusals too: the gateway reports them in error_code, with HTTP status 200.
        EXPECT_EQ(r.status, 200) << r.body.constData();
        // A QVariant, because some endpoints answer an object and others a list; the caller picks
        // toMap() or toList().
        return QJsonDocument::fromJson(r.body).toVariant();
    }
    // Returns the channel id, which the other helpers take as their key. Tests of a failed bind
    // have to call post() themselves, since this one expects success.
    QString bind(const QString &token)
    {
        const QVariantMap answer = post("push", PushEndpoints::kBind, {{"apikey", "k"}, {"device_token", token}}).toMap();
        EXPECT_EQ(answer.value("error_code").toInt(), 0);
        EXPECT_FALSE(answer.value("user_id").toString().isEmpty());
        return answer.value("channel_id").toString();
    }
    QStringList listTags(const QString &channel)
    {
        const QVariantMap answer = post("push", PushEndpoints::kTagList, {{"channel_id", channel}}).toMap();
        QStringList names;
        // An error reply has no tags and yields an empty list, so an empty result alone does not
        // show that the channel exists.
        for (const QVariant &t : answer.value("response_params").toMap().value("tags").toList())
            names.append(t.toMap().value("name").toString());
        return names;
    }
    // Starts the poll and returns at once, so the test can publish while it is open. The reply is
    // then passed to HttpClient::finish, which waits for the answer.
    QNetworkReply *longPoll(const QString &channel, int waitSeconds)
    {
        QUrl url = server().url("push", PushEndpoints::kPoll);
        url.setQuery("channel_id=" + channel + "&wait=" + QString::number(waitSeconds));
        return client.start("GET", url);
    }
    // Waits until the server has logged `count` polls of the channel.
    bool waitForPoll(const QString &channel, int count = 1)
    {
        return testsupport::waitFor([&] {
            int polls = 0;
            // Goes through the server's request log, which also holds earlier polls. A test that
            // has already polled the channel must include those in its count.
            for (const devserver::Request &r : server().requests("push", PushEndpoints::kPoll))
                polls += r.query.value("channel_id").toString() == channel ? 1 : 0;
            return polls >= count;
        });
    }
    // Sends no wait, so it takes what is queued at that moment. It removes the messages from the
    // queue, which makes a second call a check that nothing is delivered twice.
    QVariantList poll(const QString &channel)
    {
        QUrl url = server().url("push", PushEndpoints::kPoll);
        url.setQuery("channel_id=" + channel);
        const HttpResult r = client.get(url);
        return QJsonDocument::fromJson(r.body).toVariant().toMap().value("messages").toList();
    }
    HttpClient client;
};

TEST_F(PushGatewayTest, BindGivesStableIdsPerDeviceAndKeepsTagsPerChannel)
{
    const QString a = bind("aa01");
    // Binding again with the same token must find the existing channel and not create another.
    EXPECT_EQ(bind("aa01"), a);
    const QString b = bind("bb02");
    EXPECT_NE(a, b);

    post("push", PushEndpoints::kTagSet, {{"channel_id", a}, {"tags", "浙江省,浙江省杭州市"}});
    post("push", PushEndpoints::kTagSet, {{"channel_id", b}, {"tags", "江苏省"}});
    EXPECT_EQ(listTags(a), QStringList({"浙江省", "浙江省杭州市"}));
    // Removal goes by the whole tag name. The removed tag is also the beginning of the one that
    // stays, so matching by prefix would delete both.
    post("push", PushEndpoints::kTagDel, {{"channel_id", a}, {"tags", "浙江省"}});
    EXPECT_EQ(listTags(a), QStringList({"浙江省杭州市"}));
    EXPECT_EQ(listTags(b), QStringList({"江苏省"}));
}

// A missing error_code would read as 0, so these checks also fail if the gateway answers without
// one.
TEST_F(PushGatewayTest, UnknownChannelAndMissingTokenAreRefused)
{
    EXPECT_NE(post("push", PushEndpoints::kTagList, {{"channel_id", "nope"}}).toMap().value("error_code").toInt(), 0);
    EXPECT_NE(post("push", PushEndpoints::kTagSet, {{"channel_id", "nope"}, {"tags", "x"}}).toMap().value("error_code").toInt(), 0);
    EXPECT_NE(post("push", PushEndpoints::kBind, {{"apikey", "k"}}).toMap().value("error_code").toInt(), 0);
}

TEST_F(PushGatewayTest, BindingsOutliveARestartAndAFreshDataFolderForgetsThem)
{
    const QString a = bind("aa01");
    post("push", PushEndpoints::kTagSet, {{"channel_id", a}, {"tags", "浙江省,江苏省"}});
    // Removing a tag before the restart shows that removals are saved as well as additions;
    // otherwise the second tag would come back.
    post("push", PushEndpoints::kTagDel, {{"channel_id", a}, {"tags", "江苏省"}});
    EXPECT_TRUE(QFile::exists(QDir(serverOptions().dataDir).filePath(devserver::PushGateway::kStateFile)));

    restartServer();
    EXPECT_EQ(bind("aa01"), a) << "the same device keeps its channel";
    EXPECT_EQ(listTags(a), QStringList({"浙江省"}));
    EXPECT_NE(bind("bb02"), a) << "new channels do not reuse a kept one";
    // Shows that the restored tags are used for delivery and not just listed. One channel is
    // counted, as bb02 was bound without tags.
    EXPECT_EQ(post("push", PushEndpoints::kPublish, {{"tags", "浙江省"}, {"title", "T"}}).toMap().value("channels").toInt(), 1);
    EXPECT_EQ(poll(a).size(), 1);

    restartServer(/*freshData=*/true);
    // Asks directly instead of through poll(), which returns the messages alone and would hide the
    // error code checked here.
    QUrl url = server().url("push", PushEndpoints::kPoll);
    url.setQuery("channel_id=" + a);
    const QVariantMap answer = QJsonDocument::fromJson(client.get(url).body).object().toVariantMap();
    EXPECT_EQ(answer.value("error_code").toInt(), devserver::PushGateway::kChannelNotBound);
}

TEST_F(PushGatewayTest, PublishReachesChannelsOfItsTagsAndTheOfficeServerServesIt)
{
    const QString hz = bind("aa01");
    const QString nj = bind("bb02");
    post("push", PushEndpoints::kTagSet, {{"channel_id", hz}, {"tags", "浙江省杭州市"}});
    post("push", PushEndpoints::kTagSet, {{"channel_id", nj}, {"tags", "江苏省"}});

    const QVariantMap published = post("push", PushEndpoints::kPublish,
                                       {{"tags", "浙江省杭州市"}, {"title", "放学安全"}, {"content", "注意交通"}}).toMap();
    // Two channels are bound, but just one has the published tag.
    EXPECT_EQ(published.value("channels").toInt(), 1);
    // Ties the views together: the same code must appear as the message id in the push, in the
    // batch list and in the request for the single file.
    const QString fileCode = published.value("fileCode").toString();

    const QVariantList messages = poll(hz);
    ASSERT_EQ(messages.size(), 1);
    const QVariantMap payload = messages.first().toMap();
    EXPECT_EQ(payload.value("batch"), "1");
    EXPECT_EQ(payload.value("messageId"), fileCode);
    EXPECT_EQ(payload.value("title"), "放学安全");
    EXPECT_EQ(payload.value("aps").toMap().value("alert"), "放学安全");
    EXPECT_TRUE(payload.value("aps").toMap().contains("badge"));
    EXPECT_TRUE(payload.contains("senderName"));
    EXPECT_TRUE(payload.contains("sound"));
    EXPECT_TRUE(poll(hz).isEmpty()) << "polling drains the queue";
    EXPECT_TRUE(poll(nj).isEmpty());

    // The batch list: by tag and strictly newer than startTime.
    const QVariantList all = post("oa", "/fileInfo/getBatchFileListToInterface.action", {{"tags", "浙江省杭州市"}}).toList();
    ASSERT_FALSE(all.isEmpty());
    // The list runs from oldest to newest, so the publication just made stands last, after any
    // demo broadcasts with the same tag.
    const QVariantMap newest = all.last().toMap();
    EXPECT_EQ(newest.value("fileCode"), fileCode);
    EXPECT_EQ(newest.value("fileContent"), "注意交通");
    // Uses the newest item's own time as the start. Nothing is strictly newer, so the list must be
    // empty; an inclusive comparison would return that item again.
    const QString start = QString::number(newest.value("createTime").toLongLong());
    EXPECT_TRUE(post("oa", "/fileInfo/getBatchFileListToInterface.action",
                     {{"tags", "浙江省杭州市"}, {"startTime", start}}).toList().isEmpty());
    EXPECT_TRUE(post("oa", "/fileInfo/getBatchFileListToInterface.action", {{"tags", "江苏省"}}).toList().isEmpty());
    // Without tags nothing matches; leaving them out does not mean all files.
    EXPECT_TRUE(post("oa", "/fileInfo/getBatchFileListToInterface.action", {}).toList().isEmpty());

    // The single file, type "B".
    const QVariantMap file = post("oa", "fileManager/getFileInfoToInterface.action",
                                  {{"fileCode", fileCode}, {"fileType", "B"}}).toMap();
    EXPECT_EQ(file.value("result").toMap().value("fileTitle"), "放学安全");
    EXPECT_EQ(file.value("result").toMap().value("content"), "注意交通");
    // An unknown file code still gets HTTP 200, which post() checks, and is recognised by its null
    // result.
    EXPECT_TRUE(post("oa", "fileManager/getFileInfoToInterface.action", {{"fileCode", "none"}, {"fileType", "B"}})
                    .toMap().value("result").isNull());
}

TEST_F(PushGatewayTest, ALongPollIsHeldUntilAPublicationOrItsWait)
{
    const QString hz = bind("aa01");
    post("push", PushEndpoints::kTagSet, {{"channel_id", hz}, {"tags", "浙江省"}});
    auto messagesOf = [](const HttpResult &r) {
        return QJsonDocument::fromJson(r.body).toVariant().toMap().value("messages").toList();
    };

    // Held, then answered by the publication (not by its wait, which outlasts the test's).
    QNetworkReply *held = longPoll(hz, devserver::PushGateway::kMostWaitSeconds);
    // Publishing before the poll has arrived would put the message in the queue first, and the
    // test would then cover an immediate answer instead of a held one.
    ASSERT_TRUE(waitForPoll(hz));
    // Gives a wrongly immediate answer time to arrive, since without the pause the next check
    // could pass just because the reply was still on its way.
    testsupport::settle(200);
    EXPECT_FALSE(held->isFinished()) << "nothing queued: the poll is held";
    post("push", PushEndpoints::kPublish, {{"tags", "浙江省"}, {"title", "held"}});
    const HttpResult answered = HttpClient::finish(held);
    ASSERT_TRUE(answered.finished) << "the publication answers the held poll";
    ASSERT_EQ(messagesOf(answered).size(), 1);
    EXPECT_EQ(messagesOf(answered).first().toMap().value("title"), "held");
    EXPECT_TRUE(poll(hz).isEmpty()) << "what a client was given is not given again";

    // Nothing published: answered empty when the wait runs out, not before.
    QElapsedTimer waited;
    // Started before the request is sent, so the measured time cannot be shorter than the time the
    // server held the poll.
    waited.start();
    const HttpResult empty = HttpClient::finish(longPoll(hz, 1));
    EXPECT_EQ(empty.status, 200);
    // The wait is one second; 900 ms leaves a margin for coarse timers while still ruling out an
    // early answer.
    EXPECT_GE(waited.elapsed(), 900);
    EXPECT_TRUE(messagesOf(empty).isEmpty());
    EXPECT_EQ(QJsonDocument::fromJson(empty.body).toVariant().toMap().value("error_code").toInt(), 0);

    // A queue that is not empty is answered at once, however long the poll would wait.
    post("push", PushEndpoints::kPublish, {{"tags", "浙江省"}, {"title", "queued"}});
    const HttpResult queued = HttpClient::finish(longPoll(hz, devserver::PushGateway::kMostWaitSeconds));
    // The poll's own wait is longer than the test's limit, so a finished reply can only have come
    // from the queued message.
    ASSERT_TRUE(queued.finished);
    EXPECT_EQ(messagesOf(queued).size(), 1);
}

// Clients that leave a held poll, each at a different moment: what was published for the
// channel is never lost with them, and goes to the next poll.
TEST_F(PushGatewayTest, ANotificationLeavesTheQueueOnlyOnceWrittenToAClientStillThere)
{
    // A gateway of the test's own, so it can publish while the server's thread is busy.
    const auto gateway = devserver::PushGateway::install(server(), devserver::ServiceData(copyDemoData()));
    const QString hz = bind("aa01");
    post("push", PushEndpoints::kTagSet, {{"channel_id", hz}, {"tags", "浙江省"}});
    auto messagesOf = [](const HttpResult &r) {
        return QJsonDocument::fromJson(r.body).toVariant().toMap().value("messages").toList();
    };
    // Opens a held poll on a plain socket that the test can close at a chosen moment. The checks
    // inside make sure the poll is really waiting at the server, because the cases below mean
    // nothing otherwise.
    auto rawPoll = [&](RawClient &client) {
        const QByteArray target = QByteArray(PushEndpoints::kPoll) + "?channel_id=" + hz.toLatin1() + "&wait=60";
        ASSERT_TRUE(client.connectTo(server().port("push")));
        // Read before sending, so that reaching one more request means this poll has been logged.
        const int before = server().requestCount();
        client.send("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        ASSERT_TRUE(waitForRequests(before + 1));
        ASSERT_EQ(server().requests().last().path, PushEndpoints::kPoll);
        // Held, not answered: the poll is what the publication is handed to.
        ASSERT_EQ(RawClient::status(client.received()), 0) << client.received().toStdString();
    };

    // 1. The client left before the publication (the server may or may not have seen it go).
    {
        RawClient leaving;
        rawPoll(leaving);
        leaving.close();
        // Called directly on the gateway. The 1 counts the channels with the tag, whether or not a
        // client is still there to receive the message.
        EXPECT_EQ(gateway->publish({"浙江省"}, {{"title", "after"}}), 1);
        const HttpResult next = HttpClient::finish(longPoll(hz, devserver::PushGateway::kMostWaitSeconds));
        ASSERT_TRUE(next.finished);
        ASSERT_EQ(messagesOf(next).size(), 1) << "published after the client left";
        EXPECT_EQ(messagesOf(next).first().toMap().value("title"), "after");
    }

    // 2. The client left, but the server's thread was busy and has not seen it go when the
    // notification is handed to its poll.
    {
        RawClient leaving;
        rawPoll(leaving);
        // One semaphore tells the test that the handler has started, the other keeps the handler,
        // and with it the server's thread, blocked until the test lets go.
        QSemaphore entered;
        QSemaphore release;
        server().setHandler("push", "GET", "/busy", [&](const devserver::Request &) {
            entered.release();
            release.acquire();
            return devserver::Reply::json(QVariantMap{});
        });
        // Frees the server's thread even if a check ends the test early. When the explicit release
        // below has already run, this merely adds a permit that nobody takes.
        const auto unblock = qScopeGuard([&] { release.release(); });
        QNetworkReply *busy = client.start("GET", server().url("push", "/busy"));
        // Makes sure the thread is blocked before the client closes. Otherwise the server could
        // notice the disconnect first, and this would repeat case 1.
        ASSERT_TRUE(entered.tryAcquire(1, testsupport::waitLimitMs()));
        // Close first, publish second, release last: the poll still looks open when the message is
        // handed to it, and the disconnect is seen only after the thread runs again.
        leaving.close();
        EXPECT_EQ(gateway->publish({"浙江省"}, {{"title", "while busy"}}), 1);
        release.release();
        // Lets the blocking request complete before the next poll is sent, so that poll is not
        // measured against a busy server.
        HttpClient::finish(busy);

        const HttpResult next = HttpClient::finish(longPoll(hz, devserver::PushGateway::kMostWaitSeconds));
        ASSERT_TRUE(next.finished) << "the notification handed to the poll that was left is still queued";
        ASSERT_EQ(messagesOf(next).size(), 1);
        EXPECT_EQ(messagesOf(next).first().toMap().value("title"), "while busy");
    }
    EXPECT_TRUE(poll(hz).isEmpty()) << "each notification is written once";
}

TEST_F(PushGatewayTest, DemoBroadcastsServeTheDemoPositionsTags)
{
    const QVariantList demo = post("oa", "/fileInfo/getBatchFileListToInterface.action",
                                   {{"tags", "浙江省,浙江省杭州市,浙江省杭州市西湖区"}}).toList();
    ASSERT_GE(demo.size(), 3);
    // Starting from 0 also requires the first item to have a real time. The strict comparison
    // rules out two items with equal times, which a client paging by startTime could not tell
    // apart.
    qint64 last = 0;
    for (const QVariant &item : demo) {
        EXPECT_GT(item.toMap().value("createTime").toLongLong(), last) << "oldest first";
        last = item.toMap().value("createTime").toLongLong();
    }
}

TEST_F(PushGatewayTest, GeocoderAnswersPlacesOfItsTableAndErrorsOtherwise)
{
    // Returns the parsed reply with its status, because failures are reported there; 0 means the
    // place was found.
    auto geocode = [&](const QString &location) {
        QUrl url = server().url("geocoder", GeocoderEndpoints::kReverse);
        QUrlQuery q;
        q.addQueryItem("ak", "k");
        q.addQueryItem("location", location);
        q.addQueryItem("output", "json");
        url.setQuery(q);
        return QJsonDocument::fromJson(client.get(url).body).toVariant().toMap();
    };
    const QVariantMap hz = geocode("30.2590,120.1302");
    EXPECT_EQ(hz.value("status").toInt(), 0);
    const QVariantMap comp = hz.value("result").toMap().value("addressComponent").toMap();
    EXPECT_EQ(comp.value("province"), "浙江省");
    EXPECT_EQ(comp.value("city"), "杭州市");
    EXPECT_EQ(comp.value("district"), "西湖区");
    // The first is a well-formed position for which the table has no place, the second cannot be
    // read as coordinates. Both must give an error status rather than some nearest place.
    EXPECT_NE(geocode("0,0").value("status").toInt(), 0);
    EXPECT_NE(geocode("garbage").value("status").toInt(), 0);
}

TEST_F(PushGatewayTest, RegionListGivesOneLevelByParent)
{
    // Without a parent id the list is the top level, and every row must carry level 1, so no city
    // may be mixed in.
    const QVariantList provinces = post("oa", "city/list.action", {}).toList();
    ASSERT_FALSE(provinces.isEmpty());
    for (const QVariant &p : provinces)
        EXPECT_EQ(p.toMap().value("adminRegion"), "1");
    // Each request goes one level down: a province's id gives its cities at level 2. The id asked
    // for last has nothing below it and must give an empty list, not the top level again.
    const QVariantList cities = post("oa", "city/list.action", {{"pid", "330000"}}).toList();
    ASSERT_FALSE(cities.isEmpty());
    EXPECT_EQ(cities.first().toMap().value("locationName"), "杭州市");
    EXPECT_EQ(cities.first().toMap().value("adminRegion"), "2");
    EXPECT_TRUE(post("oa", "city/list.action", {{"pid", "330106"}}).toList().isEmpty());
}

} // namespace
