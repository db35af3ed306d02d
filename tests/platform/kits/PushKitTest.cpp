/*
 * Drives the push kit against a local gateway and checks binding, tags, held polls and recovery
 * from failures. Calls on the kit become requests to the gateway, their answers reach a recording
 * delegate under a method name, and notifications arrive as a signal of the shared kit object.
 * Publications are addressed by tag and polling follows a bind, so a delivery test binds, sets a
 * tag, waits for that answer and only then publishes. Publications are posted by separate network
 * clients, and the server's request log shows what the kit itself sent.
 */
#include "platform/kits/PushKit.h"

#include "support/DevServerFixture.h"

#include "devserver/services/PushEndpoints.h"
#include "support/Wait.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>

using devserver::Reply;
using platform::PushKit;

namespace {

namespace PushEndpoints = devserver::PushEndpoints;

// Keeps the answers in order of arrival, so tests can check them by index as well as by name. A
// test clears the list before repeating a call, or an old answer would satisfy its next wait.
struct RecordingDelegate : platform::PushKitDelegate {
    QList<QPair<QString, QVariantMap>> answers;
    void onMethod(const QString &method, const QVariantMap &response) override
    {
        answers.append({method, response});
    }
    // Repeated names are kept: two binds give two "bind" entries, which lets tests count how often
    // the kit bound.
    QStringList methods() const
    {
        QStringList m;
        for (const auto &a : answers)
            m.append(a.first);
        return m;
    }
};

// A form POST of its own, outside the kit.
class HttpPost {
public:
    // The request is sent on construction. The reply is a child of the manager, so destroying this
    // object before done() is true would cut the request off.
    HttpPost(const QUrl &url, const QByteArray &body)
    {
        // A proxy set for the system must not take a request meant for this machine.
        m_nam.setProxy(QNetworkProxy::NoProxy);
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        m_reply = m_nam.post(request, body);
    }
    // Also true after a failed request, so it does not tell whether the gateway accepted the post.
    bool done() const { return m_reply->isFinished(); }

private:
    QNetworkAccessManager m_nam;
    QNetworkReply *m_reply;
};

class PushKitTest : public testsupport::DevServerFixture {
protected:
    void SetUp() override
    {
        // Has to come first: the port read on the next line belongs to the server that the base
        // fixture provides.
        DevServerFixture::SetUp();
        PushKit::setServerHost(QStringLiteral("http://127.0.0.1:%1").arg(server().port("push")));
        // The pause before asking again after a failed poll, in milliseconds; kept short so that
        // the tests recover quickly.
        PushKit::setPollInterval(50);
        PushKit::setDelegate(&delegate);
        PushKit::registerChannel({}, "anQaTdBsXfY3544122900jPl", 1, false);
    }
    void TearDown() override
    {
        // The kit was given a plain pointer to a member of this fixture. It is taken back before
        // the server goes down, so a late answer cannot reach a destroyed delegate.
        PushKit::setDelegate(nullptr);
        DevServerFixture::TearDown();
    }
    // Follows the order the kit is used in: ask for a device token, register it, then bind with
    // it. A failed ASSERT here leaves only this helper and marks the test failed; the calling test
    // still goes on.
    void bind()
    {
        QByteArray token;
        PushKit::registerForRemoteNotifications([&](const QByteArray &t) { token = t; });
        ASSERT_TRUE(testsupport::waitFor([&] { return !token.isEmpty(); }));
        PushKit::registerDeviceToken(token);
        PushKit::bindChannel();
        ASSERT_TRUE(testsupport::waitFor([&] { return delegate.methods().contains("bind"); }));
    }
    void publish(const QString &tags, const QString &title)
    {
        // Encoding keeps the Chinese text and characters such as "&" from breaking the form body.
        // The wait below keeps the local post alive until the gateway has answered.
        HttpPost post(server().url("push", PushEndpoints::kPublish),
                      "tags=" + QUrl::toPercentEncoding(tags) + "&title=" + QUrl::toPercentEncoding(title));
        ASSERT_TRUE(testsupport::waitFor([&] { return post.done(); }));
    }
    RecordingDelegate delegate;
};

TEST_F(PushKitTest, BindAnswersIdsAndTheTokenStaysTheSameForTheDevice)
{
    bind();
    const QVariantMap answer = delegate.answers.last().second;
    EXPECT_EQ(answer.value("error_code").toInt(), 0);
    EXPECT_FALSE(answer.value("user_id").toString().isEmpty());
    // The kit's own copy of the channel id must match the one in the answer.
    EXPECT_EQ(answer.value("channel_id").toString(), PushKit::channelId());
    EXPECT_TRUE(PushKit::isPolling());
    const auto sent = server().requests("push", PushEndpoints::kBind);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().form.value("apikey"), "anQaTdBsXfY3544122900jPl");

    // Same home, same token: the gateway gives the same channel again.
    const QString first = PushKit::channelId();
    // The first "bind" would otherwise end the wait below at once, before the second bind was
    // answered.
    delegate.answers.clear();
    PushKit::bindChannel();
    ASSERT_TRUE(testsupport::waitFor([&] { return delegate.methods().contains("bind"); }));
    EXPECT_EQ(delegate.answers.last().second.value("channel_id").toString(), first);
}

TEST_F(PushKitTest, TagRequestsAreSentInOrderAndAnswerByMethodName)
{
    bind();
    // Drops the bind answer, so that the five tag answers stand at indexes 0 to 4.
    delegate.answers.clear();
    // The five calls are made without waiting in between; the kit itself has to keep them in
    // order.
    PushKit::setTag({"浙江省", "浙江省杭州市"});
    PushKit::listTags();
    PushKit::delTag({"浙江省"});
    PushKit::setTag({"江苏省"});
    PushKit::listTags();
    ASSERT_TRUE(testsupport::waitFor([&] { return delegate.answers.size() == 5; }));
    EXPECT_EQ(delegate.methods(), QStringList({"set_tag", "list_tag", "del_tag", "set_tag", "list_tag"}));
    auto names = [](const QVariantMap &r) {
        QStringList out;
        for (const QVariant &t : r.value("response_params").toMap().value("tags").toList())
            out.append(t.toMap().value("name").toString());
        return out;
    };
    EXPECT_EQ(names(delegate.answers[1].second), QStringList({"浙江省", "浙江省杭州市"}));
    // Two tags were set, the first was deleted and 江苏省 was added, which leaves two. 江苏省 comes
    // first although it was added last, so the list is not in order of adding.
    EXPECT_EQ(names(delegate.answers[4].second), QStringList({"江苏省", "浙江省杭州市"}));
}

TEST_F(PushKitTest, TagRequestsBeforeABindAnswerNotBound)
{
    // bind() was not called. The error must come from the kit itself, since the last check finds
    // that no list request reached the gateway.
    PushKit::listTags();
    ASSERT_TRUE(testsupport::waitFor([&] { return !delegate.answers.isEmpty(); }));
    EXPECT_EQ(delegate.answers.first().first, "list_tag");
    EXPECT_NE(delegate.answers.first().second.value("error_code").toInt(), 0);
    EXPECT_TRUE(server().requests("push", PushEndpoints::kTagList).isEmpty());
}

TEST_F(PushKitTest, PublishedNotificationArrivesThroughPolling)
{
    bind();
    PushKit::setTag({"浙江省杭州市西湖区"});
    ASSERT_TRUE(testsupport::waitFor([&] { return delegate.methods().contains("set_tag"); }));
    QSignalSpy spy(&PushKit::shared(), &PushKit::remoteNotificationReceived);
    QNetworkAccessManager nam;
    nam.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(server().url("push", PushEndpoints::kPublish));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    // The tag is the one set above, already percent-encoded. The reply is not looked at: the
    // notification's arrival shows that the post worked.
    nam.post(request, "tags=%E6%B5%99%E6%B1%9F%E7%9C%81%E6%9D%AD%E5%B7%9E%E5%B8%82%E8%A5%BF%E6%B9%96%E5%8C%BA&title=T1&content=C1");
    ASSERT_TRUE(testsupport::waitFor([&] { return spy.count() == 1; }));
    const QVariantMap payload = spy.first().first().toMap();
    EXPECT_EQ(payload.value("batch"), "1");
    EXPECT_EQ(payload.value("title"), "T1");
    EXPECT_FALSE(payload.value("messageId").toString().isEmpty());
    // Leaves time for a following poll, in which a repeated delivery would show.
    testsupport::settle(200);
    EXPECT_EQ(spy.count(), 1) << "a notification is delivered once";
}

TEST_F(PushKitTest, AnIdleKitKeepsOnePollHeldAndHearsAPublicationAtOnce)
{
    bind();
    PushKit::setTag({"浙江省杭州市西湖区"});
    ASSERT_TRUE(testsupport::waitFor([&] { return delegate.methods().contains("set_tag"); }));
    // Idle: the gateway holds the one poll; nothing else is asked however short the
    // interval for failed polls is.
    testsupport::settle(1500);
    // At the 50 ms interval, a kit that asked again each time would have sent about 30 polls in
    // these 1500 ms.
    EXPECT_EQ(server().requests("push", PushEndpoints::kPoll).size(), 1);
    EXPECT_EQ(server().requests("push", PushEndpoints::kPoll).first().query.value("wait").toString(),
              QString::number(PushKit::kPollWaitSeconds));

    QSignalSpy spy(&PushKit::shared(), &PushKit::remoteNotificationReceived);
    // How many polls the gateway had seen when the notification was heard: the kit sends
    // its next poll only after it has told of what the last one brought.
    qsizetype pollsWhenHeard = -1;
    // The connection ends with this object. It is declared after pollsWhenHeard and so destroyed
    // before it, and the lambda cannot write to a variable that is gone.
    QObject guard;
    QObject::connect(&PushKit::shared(), &PushKit::remoteNotificationReceived, &guard,
                     [&] { pollsWhenHeard = server().requests("push", PushEndpoints::kPoll).size(); });
    publish("浙江省杭州市西湖区", "at once");
    // The held poll waits kPollWaitSeconds, longer than the test waits: heard only if the
    // publication answers it.
    ASSERT_TRUE(testsupport::waitFor([&] { return spy.count() == 1; }));
    EXPECT_EQ(pollsWhenHeard, 1) << "the held poll answers when something is published";
    EXPECT_EQ(spy.first().first().toMap().value("title"), "at once");
    ASSERT_TRUE(testsupport::waitFor([&] { return server().requests("push", PushEndpoints::kPoll).size() == 2; }))
        << "the next poll follows the answer";
    // The second poll should now be held like the first, so no third one may appear.
    testsupport::settle(300);
    EXPECT_EQ(server().requests("push", PushEndpoints::kPoll).size(), 2);
}

TEST_F(PushKitTest, APollAnsweredBadlyOrAtOnceIsAskedAgainLaterNotInALoop)
{
    struct Case {
        const char *name;
        Reply reply;
    };
    // The first case is a well-formed answer with no messages. Because it comes at once instead of
    // being held, it must be spaced out like the failures.
    const Case cases[] = {
        {"nothing, at once", Reply::json(QVariantMap{{"error_code", 0}, {"messages", QVariantList()}})},
        {"garbage", Reply::raw("<html>oops</html>", "text/html")},
        {"error status", Reply::json(QVariantMap{{"error_code", 0}}, 500)},
        {"dropped", Reply::drop()},
    };
    // Set before the bind, as polling begins with it; the spacing check below counts on 100 ms and
    // not on SetUp's 50.
    PushKit::setPollInterval(100);
    bind();
    PushKit::setTag({"浙江省杭州市西湖区"});
    ASSERT_TRUE(testsupport::waitFor([&] { return delegate.methods().contains("set_tag"); }));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server().setReply("push", "GET", PushEndpoints::kPoll, c.reply);
        // The poll held before the override ends with the next publication.
        publish("浙江省杭州市西湖区", "flush");
        // Marks where this case's polls begin in the log. If it is 5, the wait lasts until there
        // are 9 polls, and entries 5 to 8 give the three gaps.
        const qsizetype before = server().requests("push", PushEndpoints::kPoll).size();
        ASSERT_TRUE(testsupport::waitFor([&] { return server().requests("push", PushEndpoints::kPoll).size() >= before + 4; }))
            << "it keeps trying";
        // Three gaps after the first answer: each at least the interval (a loop would send
        // them within milliseconds; a loaded machine only makes them longer).
        const QList<devserver::Request> polls = server().requests("push", PushEndpoints::kPoll);
        // The bound works out at 270 ms: three intervals less a tenth, which leaves some room for
        // timer inaccuracy.
        EXPECT_GE(polls[before + 3].timeMs - polls[before].timeMs, 3 * 100 * 9 / 10) << "at most one poll per interval";
        EXPECT_TRUE(PushKit::isPolling());
        // The gateway's real answers must be back before the next publication, or the polls could
        // not bring it.
        server().clearOverrides();
        QSignalSpy spy(&PushKit::shared(), &PushKit::remoteNotificationReceived);
        publish("浙江省杭州市西湖区", "after");
        // Looks for the title instead of counting signals, so that a late "flush" notification
        // does not matter.
        ASSERT_TRUE(testsupport::waitFor([&] {
            for (const QList<QVariant> &args : spy)
                if (args.first().toMap().value("title") == "after")
                    return true;
            return false;
        })) << "heard again once the gateway answers well";
    }
}

TEST_F(PushKitTest, NotificationsStillArriveAfterTheGatewayRestartsOnItsDataFolder)
{
    bind();
    PushKit::setTag({"浙江省杭州市西湖区"});
    ASSERT_TRUE(testsupport::waitFor([&] { return delegate.methods().contains("set_tag"); }));
    const QString channel = PushKit::channelId();

    // The kit is not told a new host, so the restarted gateway must answer at the old address. Its
    // data is kept, and with it the channel and the tag.
    restartServer();
    QSignalSpy spy(&PushKit::shared(), &PushKit::remoteNotificationReceived);
    publish("浙江省杭州市西湖区", "after restart");
    ASSERT_TRUE(testsupport::waitFor([&] { return spy.count() == 1; }));
    EXPECT_EQ(spy.first().first().toMap().value("title"), "after restart");
    EXPECT_EQ(PushKit::channelId(), channel);
    // The one bind is that of the bind() helper; a second would mean the kit had lost its channel
    // and registered again.
    EXPECT_EQ(delegate.methods().count("bind"), 1) << "the gateway still knew the channel";
}

TEST_F(PushKitTest, KitBindsAgainAndRestoresItsTagsWhenTheGatewayForgotTheChannel)
{
    bind();
    PushKit::setTag({"江苏省", "浙江省杭州市"});
    // Leaves 浙江省杭州市 as the only tag. The new gateway knows nothing of it, so the kit has to
    // restore it from its own record.
    PushKit::delTag({"江苏省"});
    ASSERT_TRUE(testsupport::waitFor([&] { return delegate.methods().contains("del_tag"); }));

    restartServer(/*freshData=*/true); // a gateway that knows no channel
    server().clearRequests();
    // The first bind and the first set_tag were the test's own; the second of each must come from
    // the kit without a call from here.
    ASSERT_TRUE(testsupport::waitFor([&] { return delegate.methods().count("bind") == 2; }));
    ASSERT_TRUE(testsupport::waitFor([&] { return delegate.methods().count("set_tag") == 2; }));
    // After the waits above, the last answer is the one to the restored tags.
    EXPECT_EQ(delegate.answers.last().second.value("error_code").toInt(), 0);
    const auto bound = server().requests("push", PushEndpoints::kBind);
    ASSERT_EQ(bound.size(), 1);
    const auto restored = server().requests("push", PushEndpoints::kTagSet);
    ASSERT_EQ(restored.size(), 1);
    EXPECT_EQ(restored.first().form.value("tags"), "浙江省杭州市") << "the tags it had, not the deleted one";
    // The tags must go to the channel the kit holds now, the one given by the second bind.
    EXPECT_EQ(restored.first().form.value("channel_id"), PushKit::channelId());

    QSignalSpy spy(&PushKit::shared(), &PushKit::remoteNotificationReceived);
    publish("浙江省杭州市", "after the gateway forgot");
    ASSERT_TRUE(testsupport::waitFor([&] { return spy.count() == 1; }));
    EXPECT_EQ(spy.first().first().toMap().value("title"), "after the gateway forgot");
}

TEST_F(PushKitTest, GatewayDownSlowOrGarbageAnswersWithAnErrorCode)
{
    struct Case {
        const char *name;
        Reply reply;
    };
    const Case cases[] = {
        {"garbage", Reply::raw("<html>oops</html>", "text/html")},
        {"error status", Reply::json(QVariantMap{{"error_code", 0}}, 500)},
        {"dropped", Reply::drop()},
        {"not an object", Reply::json(QVariantList{1, 2})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Only the bind is overridden, so each failure below comes from this reply.
        server().setReply("push", "POST", PushEndpoints::kBind, c.reply);
        delegate.answers.clear();
        PushKit::bindChannel();
        ASSERT_TRUE(testsupport::waitFor([&] { return !delegate.answers.isEmpty(); }));
        EXPECT_EQ(delegate.answers.first().first, "bind");
        EXPECT_NE(delegate.answers.first().second.value("error_code").toInt(), 0);
        // A failed bind must leave neither a channel id nor a running poll behind, even where the
        // body says error_code 0 under HTTP status 500.
        EXPECT_TRUE(PushKit::channelId().isEmpty());
        EXPECT_FALSE(PushKit::isPolling());
    }
    // From here nothing answers at all; the delegate must still be told, with a non-zero code.
    server().stop();
    delegate.answers.clear();
    PushKit::bindChannel();
    ASSERT_TRUE(testsupport::waitFor([&] { return !delegate.answers.isEmpty(); }));
    EXPECT_NE(delegate.answers.first().second.value("error_code").toInt(), 0);
}

} // namespace
