/*
 * Runs the chat service against a real server started per test, or with no server at all where a
 * refusal or an injected stanza is enough. The fixture supplies server, stored account and
 * service. A usual test calls start(), storeAccount() and makeService() in that order, then logs
 * in and waits until the "Online" notification has raised a counter. Results are read back from
 * several sides: delegates on the stream, the service's own stores, the two database readers and
 * the recorded notifications and sounds. Network effects arrive later, so they are polled with a
 * time limit, while delays inside the service can be stepped with a manual clock.
 */
#include "shell/XmppStreamService.h"

#include "data/MUCDataBase.h"
#include "data/ServerConfig.h"
#include "data/YWDataBase.h"
#include "platform/app/Application.h"
#include "platform/app/NotificationCenter.h"
#include "platform/app/Scheduler.h"
#include "platform/app/UserDefaults.h"
#include "platform/media/SystemSound.h"
#include "platform/xmpp/ChatStoreSchema.h"
#include "platform/xmpp/XmppMessageArchivingStorage.h"
#include "platform/xmpp/XmppReconnect.h"
#include "platform/xmpp/XmppRoom.h"
#include "platform/xmpp/XmppRoomDelegate.h"
#include "platform/xmpp/XmppRoomStorage.h"
#include "platform/xmpp/XmppRoster.h"
#include "platform/xmpp/XmppRosterStorage.h"
#include "platform/xmpp/XmppStream.h"
#include "platform/xmpp/XmppStreamDelegate.h"

#include "support/ChatPeer.h"
#include "support/HomeTest.h"
#include "support/ProsodyFixture.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

namespace {

// Logins and deliveries through a real server take longer when the whole suite runs in
// parallel; the chat waits get a longer limit than the default.
bool waitServiceChat(const std::function<bool()> &predicate)
{
    return testsupport::waitFor(predicate, testsupport::waitLimitMs() * 3);
}

using Peer = testsupport::ChatPeer;

// Records the presences the service's stream sends and receives.
struct SentPresences : platform::XmppStreamDelegate {
    // In the order they were heard, so first() is the presence that opened the session and last()
    // the newest one.
    QList<platform::XmlElement> sent;
    QList<platform::XmlElement> received;
    void xmppStreamDidSendPresence(platform::XmppStream *, const platform::XmlElement &p) override { sent << p; }
    void xmppStreamDidReceivePresence(platform::XmppStream *, const platform::XmlElement &p) override { received << p; }
};

// Holds what the tests share. GoogleTest builds a new fixture for each test, so the server, the
// service and the counter start afresh.
class XmppStreamServiceTest : public testsupport::HomeTest {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        // Set even though the server is not running yet: tests that never call start() still build
        // a service and read the chat domain from here.
        ServerConfig::setChat(server.host(), server.domain(), server.port(),
                              server.conferenceDomain());
        // Counts the posts instead of setting a flag, so that a second login can be told from the
        // first.
        platform::NotificationCenter::defaultCenter().addObserver(&observerOwner, "Online",
                                                        [this](const platform::Notification &) { ++online; });
    }
    void TearDown() override
    {
        // The service goes first, while the server object and the base fixture's environment are
        // still there for its shutdown.
        service.reset();
        HomeTest::TearDown();
    }
    // Returns void because the ASSERT macros can only be used in a function without a return
    // value. TLS is chosen and the accounts are made before the server starts. Call it before
    // makeService(), which reads the configuration written here.
    void start(bool tls = false)
    {
        if (tls) {
            ASSERT_TRUE(server.enableTls(true)) << qPrintable(server.errorText());
        }
        ASSERT_TRUE(server.addAccount("teacher", "pw1")) << qPrintable(server.errorText());
        ASSERT_TRUE(server.addAccount("peer", "pw2")) << qPrintable(server.errorText());
        ASSERT_TRUE(server.start()) << qPrintable(server.errorText());
        // The port may have changed at the start (see ProsodyServer::start).
        ServerConfig::setChat(server.host(), server.domain(), server.port(), server.conferenceDomain());
        // Written after the start together with the final port, so a service built from now on
        // finds a matching address and certificate.
        ServerConfig::setChatCertificate(server.certificateFile());
    }
    // Writes the two defaults without which connect() refuses. A test passes another password to
    // make the stored account differ from the one the server knows.
    void storeAccount(const QString &name = "teacher", const QString &pw = "pw1")
    {
        platform::UserDefaults::standardUserDefaults().setObject(name, "OAuserName");
        platform::UserDefaults::standardUserDefaults().setObject(pw, "OApassword");
    }
    // Gives a service that is set up but not connected, so a test can add delegates or plant data
    // before the login.
    XmppStreamService &makeService()
    {
        // On a repeated call the new service is built before the assignment destroys the old one,
        // so the two exist together for a moment.
        service = std::make_unique<XmppStreamService>();
        // The certificate has to be in place before the stream is set up and used, or the login
        // over TLS has nothing to check the test server against.
        if (!server.certificateFile().isEmpty())
            service->setTrustedCertificateFile(server.certificateFile());
        service->setupXmppStream();
        return *service;
    }
    // Works for the first login and for later ones: with online at 1 from an earlier session, it
    // waits for 2. A plain check for online > 0 would succeed at once on the second call. If
    // connect() refuses, the answer is false without any waiting.
    bool connectAndWaitOnline()
    {
        // Read before connect(), so a notification posted early is still counted as new.
        const int before = online;
        return service->connect() && waitServiceChat([&] { return online > before; });
    }
    QString jid(const QString &user) const { return user + "@" + server.domain(); }
    QString room(const QString &name) const { return name + "@" + server.conferenceDomain(); }

    // Declared before the service, so it is also destroyed after it.
    testsupport::ProsodyServer server;
    // Null until makeService() is called.
    std::unique_ptr<XmppStreamService> service;
    QObject observerOwner;
    // Total since the fixture was made and not reset by a new service, which is why tests can
    // compare it with 1 or 2 directly.
    int online = 0;
};

// No server runs here: connect() has to refuse on the stored defaults alone. Name and password are
// left out together and then one at a time.
TEST_F(XmppStreamServiceTest, ConnectAnswersNoWithoutBothCredentials)
{
    struct Case {
        const char *name;
        const char *password;
    };
    for (const Case c : {Case{nullptr, nullptr}, Case{"teacher", nullptr}, Case{nullptr, "pw1"}}) {
        // Both keys are cleared in each round. Otherwise the third case, which sets only "pw1",
        // would still find "teacher" from the second and have a complete account.
        platform::UserDefaults::standardUserDefaults().removeObjectForKey("OAuserName");
        platform::UserDefaults::standardUserDefaults().removeObjectForKey("OApassword");
        if (c.name)
            platform::UserDefaults::standardUserDefaults().setObject(QString(c.name), "OAuserName");
        if (c.password)
            platform::UserDefaults::standardUserDefaults().setObject(QString(c.password), "OApassword");
        makeService();
        // The streamed text names the failing case, with "-" for a credential that was left out.
        EXPECT_FALSE(service->connect()) << (c.name ? c.name : "-") << (c.password ? c.password : "-");
        EXPECT_TRUE(service->xmppStream()->isDisconnected());
        // A refused start must not record an account name; an accepted one does so before
        // connect() returns, as the next test checks.
        EXPECT_FALSE(platform::UserDefaults::standardUserDefaults().contains("kXmppMyJidUser"));
    }
}

// Follows one session from connect() to disconnect(), with the refusals of a second connect() in
// both the connecting and the connected state.
TEST_F(XmppStreamServiceTest, ConnectsOverTlsAnnouncesPresenceAndPostsOnline)
{
    start(/*tls=*/true);
    storeAccount();
    makeService();
    SentPresences sent;
    // Added before connect(), so that the very first presence of the session is recorded.
    service->xmppStream()->addDelegate(&sent);
    ASSERT_TRUE(service->connect());
    // Checked without a wait: the name is stored by the time connect() returns, before the login
    // is through.
    EXPECT_EQ(platform::UserDefaults::standardUserDefaults().stringForKey("kXmppMyJidUser"), "teacher");
    EXPECT_FALSE(service->connect()) << "a second start while connecting is refused";
    ASSERT_TRUE(waitServiceChat([&] { return online == 1; }));
    EXPECT_TRUE(service->xmppStream()->isSecure());
    EXPECT_EQ(service->xmppStream()->myJID().bare(), jid("teacher"));
    // The installation's own resource, kept for every later start.
    const QString resource = platform::UserDefaults::standardUserDefaults().stringForKey("kXmppResource");
    EXPECT_FALSE(resource.isEmpty());
    EXPECT_EQ(service->xmppStream()->myJID().resource(), resource);
    // In XMPP the server has the last word on the resource and may bind another than the one asked
    // for, so the requested and the bound address are both compared.
    EXPECT_EQ(service->xmppStream()->boundJID().resource(), resource);
    EXPECT_EQ(service->xmppStream()->hostPort(), server.port());
    ASSERT_FALSE(sent.sent.isEmpty());
    // A presence with neither type nor addressee is the general announcement of being available;
    // one with a "to" would reach a single contact or room.
    EXPECT_TRUE(sent.sent.first().attribute("type").isEmpty()) << "a plain available presence";
    EXPECT_TRUE(sent.sent.first().attribute("to").isEmpty());

    // A marker value. Had the refused connect() stored the account name before looking at the
    // stream's state, "teacher" would be back here.
    platform::UserDefaults::standardUserDefaults().setObject(QString("someone"), "kXmppMyJidUser");
    EXPECT_FALSE(service->connect()) << "refused while connected";
    EXPECT_EQ(platform::UserDefaults::standardUserDefaults().stringForKey("kXmppMyJidUser"), "someone");

    service->disconnect();
    // No wait stands before these checks: disconnect() has to send the closing presence and leave
    // the stream disconnected before it returns.
    EXPECT_TRUE(service->xmppStream()->isDisconnected());
    ASSERT_TRUE(sent.sent.size() >= 2);
    EXPECT_EQ(sent.sent.last().attribute("type"), "unavailable");
    // The recorder is a local of this test, while the service lives on until TearDown(), so the
    // stream must let go of it here.
    service->xmppStream()->removeDelegate(&sent);
}

// The server knows "pw1" and the defaults hold "wrong". connect() still answers true, since it
// reports only that the attempt has begun; the refusal comes later through the delegate.
TEST_F(XmppStreamServiceTest, WrongPasswordDoesNotGoOnline)
{
    start();
    storeAccount("teacher", "wrong");
    makeService();
    struct Refusals : platform::XmppStreamDelegate {
        int refused = 0;
        void xmppStreamDidNotAuthenticate(platform::XmppStream *, const QString &) override { ++refused; }
    } refusals;
    service->xmppStream()->addDelegate(&refusals);
    ASSERT_TRUE(service->connect());
    // The refusal is the login's last report: nothing of that connection comes after it.
    ASSERT_TRUE(waitServiceChat([&] { return refusals.refused > 0 && service->xmppStream()->isDisconnected(); }));
    // Exactly one report also shows that the refused login was not tried again in the meantime.
    EXPECT_EQ(refusals.refused, 1);
    EXPECT_EQ(online, 0);
    service->xmppStream()->removeDelegate(&refusals);
}

TEST_F(XmppStreamServiceTest, RosterFetchedAfterAuthenticationIsReadByName)
{
    start();
    storeAccount();
    makeService();
    ASSERT_TRUE(connectAndWaitOnline());
    // The name is not expected at once. The wait below polls the reader until the contact has
    // reached the local store.
    service->xmppRoster()->addUser(jid("peer"), "王老师", {"教师"});
    ASSERT_TRUE(waitServiceChat([&] {
        return YWDataBase::shareDataBase()->getName(jid("peer")).value_or("") == "王老师";
    }));

    // With the local files gone, the next authentication fetches the roster again.
    service->disconnect();
    // Done after disconnect() and on the same service, which is then used again: the reset must
    // leave a stack that can log in.
    ASSERT_TRUE(service->resetChatStores());
    EXPECT_FALSE(YWDataBase::shareDataBase()->getName(jid("peer")).has_value())
        << "no roster file right after the reset";
    ASSERT_TRUE(connectAndWaitOnline());
    ASSERT_TRUE(waitServiceChat([&] {
        return YWDataBase::shareDataBase()->getName(jid("peer")).value_or("") == "王老师";
    }));
    // The contact was not added a second time, so the group found here can only have come from the
    // server's copy of the roster.
    const auto groups = YWDataBase::shareDataBase()->getAllGroups();
    ASSERT_TRUE(groups.has_value());
    ASSERT_EQ(groups->size(), 1);
    EXPECT_EQ(groups->first().toMap().value("ZNAME").toString(), "教师");
}

// Two accounts ask to see the teacher's presence, and only the one on the roster may be answered.
// The positive case is awaited; the negative one needs proof that the request was heard before the
// missing answer means anything.
TEST_F(XmppStreamServiceTest, SubscriptionRequestsAreAcceptedFromKnownContactsOnly)
{
    start();
    ASSERT_TRUE(server.addAccount("stranger", "pw3")) << qPrintable(server.errorText());
    storeAccount();
    makeService();
    SentPresences sent;
    service->xmppStream()->addDelegate(&sent);
    ASSERT_TRUE(connectAndWaitOnline());
    service->xmppRoster()->addUser(jid("peer"), "王老师", {}, false);
    // The contact must be in the store before the requests go out, because the answer depends on
    // whether the sender is known.
    ASSERT_TRUE(waitServiceChat([&] {
        return YWDataBase::shareDataBase()->getName(jid("peer")).value_or("") == "王老师";
    }));
    Peer peer(server, "peer", "pw2");
    Peer stranger(server, "stranger", "pw3");
    ASSERT_TRUE(peer.login());
    ASSERT_TRUE(stranger.login());
    // The stranger asks first, so its request is already under way when the peer's approval is
    // awaited.
    for (Peer *p : {&stranger, &peer}) {
        platform::XmlElement subscribe("presence");
        subscribe.setAttribute("to", jid("teacher"));
        subscribe.setAttribute("type", "subscribe");
        p->stream.sendElement(subscribe);
    }
    // Compares the whole address, so an approval counts only when it is sent to the bare JID.
    auto approvedTo = [&](const QString &who) {
        for (const platform::XmlElement &presence : sent.sent) {
            if (presence.attribute("type") == "subscribed" && presence.attribute("to") == who)
                return true;
        }
        return false;
    };
    ASSERT_TRUE(waitServiceChat([&] { return approvedTo(jid("peer")); }));
    // The server's roster push records the new subscription in the store.
    ASSERT_TRUE(waitServiceChat([&] {
        const auto user = platform::XmppRosterStorage::sharedInstance().userForJID(jid("peer"), jid("teacher"));
        // "from" means that the contact may see our presence and we have not subscribed to theirs.
        // With subscriptions both ways the value would be "both".
        return user && user->subscription == "from";
    }));
    // Every delegate hears a presence in the same turn, the roster (which answers) among
    // them: once the stranger's request is heard here, its answer would have gone.
    ASSERT_TRUE(waitServiceChat([&] {
        for (const platform::XmlElement &presence : sent.received) {
            // startsWith() accepts the sender's address with or without a resource after it.
            if (presence.attribute("type") == "subscribe" &&
                presence.attribute("from").startsWith(jid("stranger")))
                return true;
        }
        return false;
    }));
    EXPECT_FALSE(approvedTo(jid("stranger")));
    service->xmppStream()->removeDelegate(&sent);
}

// Two messages come in, one with the application in the background and one with it active, and one
// reply goes out. The first must show a notification, the second must play a sound, and all three
// must be archived.
TEST_F(XmppStreamServiceTest, ExchangedMessagesAreArchivedAndAnnounced)
{
    start();
    storeAccount();
    makeService();
    ASSERT_TRUE(connectAndWaitOnline());
    // The roster name has to be known before the first message, since the notification text is
    // built from it.
    service->xmppRoster()->addUser(jid("peer"), "王老师", {}, false);
    ASSERT_TRUE(waitServiceChat([&] {
        return YWDataBase::shareDataBase()->getName(jid("peer")).value_or("") == "王老师";
    }));
    int changes = 0;
    QObject::connect(service->xmppMessageArchivingCoreDataStorage(),
                     &platform::XmppMessageArchivingStorage::changed, [&] { ++changes; });

    Peer peer(server, "peer", "pw2");
    ASSERT_TRUE(peer.login());

    platform::Application::sharedApplication().setApplicationState(platform::Application::State::Background);
    peer.say(jid("teacher"), "放学后开会");
    ASSERT_TRUE(waitServiceChat(
        [&] { return !platform::Application::sharedApplication().presentedLocalNotifications().isEmpty(); }));
    const platform::LocalNotification note = platform::Application::sharedApplication().presentedLocalNotifications().last();
    // Roster name, colon and message text. For a sender without a name the part before the colon
    // is empty, as the last test shows.
    EXPECT_EQ(note.alertBody, "王老师:放学后开会");
    EXPECT_FALSE(note.soundName.isEmpty());

    platform::Application::sharedApplication().setApplicationState(platform::Application::State::Active);
    // Taken just before the message, so that earlier sounds cannot end the wait.
    const int soundsBefore = platform::SystemSound::plays().size();
    peer.say(jid("teacher"), "收到请回复");
    ASSERT_TRUE(waitServiceChat([&] { return platform::SystemSound::plays().size() > soundsBefore; }));
    EXPECT_EQ(platform::SystemSound::plays().last().soundId, 4095u);
    // Still the one from the background message: the active application gets the sound and no
    // second notification.
    EXPECT_EQ(platform::Application::sharedApplication().presentedLocalNotifications().size(), 1);

    // Our reply is archived as the peer's latest message, sent by us.
    platform::XmlElement reply("message");
    reply.setAttribute("to", jid("peer"));
    reply.setAttribute("type", "chat");
    platform::XmlElement body("body");
    body.setText("好的");
    reply.addChild(body);
    ASSERT_TRUE(service->xmppStream()->sendElement(reply));
    ASSERT_TRUE(waitServiceChat([&] { return !peer.messages.isEmpty(); }));

    const auto info = MUCDataBase::shareDataBase()->getAllInfo();
    ASSERT_TRUE(info.has_value());
    // One row per conversation, not per message: three messages with one peer give a single row
    // that carries the newest text and its direction.
    ASSERT_EQ(info->size(), 1);
    const QVariantMap row = info->first().toMap();
    EXPECT_EQ(row.value("ZBAREJIDSTR").toString(), jid("peer"));
    EXPECT_EQ(row.value("ZMOSTRECENTMESSAGEBODY").toString(), "好的");
    EXPECT_EQ(row.value("ZMOSTRECENTMESSAGEOUTGOING").toString(), "1");
    EXPECT_EQ(row.value("ZSTREAMBAREJIDSTR").toString(), jid("teacher"));
    EXPECT_EQ(service->xmppMessageArchivingCoreDataStorage()->messages(jid("peer")).size(), 3);
    // Two received and one sent, with one change signal for each. A message filed twice would
    // raise this count as well as the one above.
    EXPECT_EQ(changes, 3);
}

// The service finds its rooms in the archive: after the login it rejoins the archived room and
// leaves the archived person alone.
TEST_F(XmppStreamServiceTest, ArchivedRoomsAreRejoinedWithTheAccountNameAndNoHistory)
{
    start();
    storeAccount();
    makeService();
    // An archive with a person and a room.
    platform::XmppMessageArchivingStorage seed;
    for (const QString &peer : {jid("a"), room("r1")}) {
        SCOPED_TRACE(peer.toStdString());
        platform::XmppArchivedMessage m;
        m.bareJidStr = peer;
        m.body = "earlier";
        m.timestampMs = 1000;
        m.streamBareJidStr = jid("teacher");
        ASSERT_TRUE(seed.archiveMessage(m));
    }
    // Closed before the service logs in and reads the archive.
    seed.close();
    SentPresences sent;
    service->xmppStream()->addDelegate(&sent);
    ASSERT_TRUE(connectAndWaitOnline());
    ASSERT_TRUE(waitServiceChat(
        [&] { return service->rooms().size() == 1 && service->rooms().first()->isJoined(); }));
    EXPECT_EQ(service->rooms().first()->roomJID().bare(), room("r1"));
    EXPECT_EQ(service->rooms().first()->myNickname(), "teacher");
    // Both archived entries count as contacts, but only the one in the conference domain became a
    // room above.
    EXPECT_EQ(service->archivedContacts().size(), 2);
    QList<platform::XmlElement> joins;
    for (const platform::XmlElement &p : sent.sent) {
        if (p.attribute("to").startsWith(room("r1")))
            joins << p;
    }
    // Looks at the presences actually sent: one join, not several that happen to end in the same
    // room list.
    ASSERT_EQ(joins.size(), 1);
    EXPECT_EQ(joins.first().attribute("to"), room("r1") + "/teacher");
    // A maxstanzas of 0 asks the room for no past messages, so talk that is already archived is
    // not delivered again.
    EXPECT_EQ(joins.first().child("x", "http://jabber.org/protocol/muc").child("history")
                  .attribute("maxstanzas"), "0");
    EXPECT_FALSE(platform::XmppRoomStorage::sharedInstance().occupants(room("r1")).isEmpty());
    service->xmppStream()->removeDelegate(&sent);
}

// The peer makes a room and invites the teacher.
struct RoomOwner : platform::XmppRoomDelegate {
    // The two flags follow the order of events: the room is created, its form is fetched and sent
    // back, and only then is it configured.
    bool created = false;
    bool configured = false;
    void xmppRoomDidCreate(platform::XmppRoom *room) override
    {
        created = true;
        // A newly created room stays locked to others until its owner has submitted the
        // configuration, so the invitation has to wait for this exchange.
        room->fetchConfigurationForm();
    }
    void xmppRoomDidFetchConfigurationForm(platform::XmppRoom *room, const platform::XmlElement &form) override
    {
        // A persistent room is not destroyed when its last occupant leaves.
        room->configureRoomUsingOptions(
            platform::XmppRoom::submitFormFrom(form, {{"muc#roomconfig_persistentroom", {"1"}}}));
    }
    void xmppRoomDidConfigure(platform::XmppRoom *, bool ok) override { configured = ok; }
};

TEST_F(XmppStreamServiceTest, InvitationIsAcceptedHalfASecondLaterAndRoomTalkIsArchivedOnce)
{
    start();
    storeAccount();
    // Installed before the service is built, so that the delays it asks for land on this clock.
    // The login passes without advancing it.
    platform::ManualScheduler &clock = useManualScheduler();
    makeService();
    ASSERT_TRUE(connectAndWaitOnline());
    Peer peer(server, "peer", "pw2");
    ASSERT_TRUE(peer.login());
    RoomOwner owner;
    // The peer's own view of the room, bound to the peer's stream below. It does not appear among
    // the service's rooms.
    platform::XmppRoom r2(&platform::XmppRoomStorage::sharedInstance(), platform::XmppJID::jidWithString(room("r2")));
    r2.addDelegate(&owner);
    r2.activate(&peer.stream);
    ASSERT_TRUE(r2.joinRoomUsingNickname("peer", platform::XmppRoom::historyElement(0)));
    ASSERT_TRUE(waitServiceChat([&] { return owner.configured; }));
    EXPECT_TRUE(owner.created);
    r2.inviteUser(jid("teacher"), "welcome");

    // The invitation travels through the server. Advancing the clock before the join is scheduled
    // would use up the time with nothing to run.
    ASSERT_TRUE(waitServiceChat([&] { return clock.pendingCount() > 0; }));
    // The clock runs what falls due within advance(), and a join lists its room at once.
    clock.advance(499);
    EXPECT_TRUE(service->rooms().isEmpty()) << "not joined before 0.5 s";
    // 499 + 1 = 500 ms, exactly the delay, so the join falls due in this step.
    clock.advance(1);
    ASSERT_TRUE(waitServiceChat(
        [&] { return service->rooms().size() == 1 && service->rooms().first()->isJoined(); }));
    EXPECT_EQ(service->rooms().first()->roomJID().bare(), room("r2"));

    // Our own room message comes back from the room; the archive keeps it once.
    ASSERT_TRUE(service->rooms().first()->sendMessageWithBody("大家好"));
    // A room message is kept on disk before it goes, so it is filed a moment later: the
    // peer answers once it is, as a person answers what reached the room.
    ASSERT_TRUE(waitServiceChat([&] {
        const auto filed = service->xmppMessageArchivingCoreDataStorage()->messages(room("r2"));
        return !filed.isEmpty() && filed.first().body == "大家好";
    }));
    peer.say(room("r2"), "欢迎", "groupchat");
    // A last message through the room: the room hands on what it has in order, so a second
    // copy of the first two would be filed before it.
    ASSERT_TRUE(waitServiceChat([&] {
        return service->xmppMessageArchivingCoreDataStorage()->messages(room("r2")).size() >= 2;
    }));
    peer.say(room("r2"), "再见", "groupchat");
    ASSERT_TRUE(waitServiceChat([&] {
        const auto filed = service->xmppMessageArchivingCoreDataStorage()->messages(room("r2"));
        return !filed.isEmpty() && filed.last().body == "再见";
    }));
    const auto messages = service->xmppMessageArchivingCoreDataStorage()->messages(room("r2"));
    // Our message, the welcome and the farewell. If the room's echo of our own message were filed
    // too, there would be four.
    ASSERT_EQ(messages.size(), 3);
    EXPECT_EQ(messages.at(0).body, "大家好");
    // The room sends our words back like anyone else's, yet the one archived copy must still count
    // as sent by us.
    EXPECT_TRUE(messages.at(0).outgoing);
    EXPECT_EQ(messages.at(1).body, "欢迎");
    // In a room the resource part of the sender's address is the nickname, so the archive can tell
    // who spoke.
    EXPECT_EQ(messages.at(1).resource, "peer");
    r2.deactivate();
}

// Clears a connected stack and sets it up again. The accessors must answer null in between, and
// the new stack must stay offline although a full account is still stored.
TEST_F(XmppStreamServiceTest, ClearThenSetupLeavesAnUnconnectedStack)
{
    start();
    storeAccount();
    makeService();
    ASSERT_TRUE(connectAndWaitOnline());
    service->clearXmppStream();
    EXPECT_EQ(service->xmppStream(), nullptr);
    EXPECT_EQ(service->xmppRoster(), nullptr);
    EXPECT_EQ(service->xmppMessageArchivingCoreDataStorage(), nullptr);
    EXPECT_NE(service->xmppMUC(), nullptr) << "the room module stays until the next setup";
    service->setupXmppStream();
    ASSERT_NE(service->xmppStream(), nullptr);
    EXPECT_TRUE(service->xmppStream()->isDisconnected());
    EXPECT_NE(service->xmppReconnect(), nullptr);
    EXPECT_NE(service->xmppvCardTempModule(), nullptr);
    EXPECT_NE(service->xmppvCardAvatarModule(), nullptr);
    EXPECT_TRUE(service->rooms().isEmpty());
    EXPECT_TRUE(service->xmppStream()->enableBackgroundingOnSocket());
    // The new stack connects only when asked: what it queued for itself has run once the
    // posted events are handed out, and its reconnection follows only a dropped session.
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(service->xmppStream()->isDisconnected());
    // Taking down a connected stream on purpose must not look like a lost connection to the new
    // reconnect module.
    EXPECT_EQ(service->xmppReconnect()->attempts(), 0);
    // Only the login before the clearing was announced.
    EXPECT_EQ(online, 1);
}

// Fills the archive and the room store first, so that the empty folder after the reset proves
// something. Afterwards the same service must be able to write and read anew.
TEST_F(XmppStreamServiceTest, ResetClosesEveryStoreAndEmptiesTheFolder)
{
    start();
    storeAccount();
    makeService();
    ASSERT_TRUE(connectAndWaitOnline());
    // Joined so that the room store is open and has its file on disk; a login alone joins only
    // rooms found in the archive.
    service->joinRoom(room("r3"));
    ASSERT_TRUE(waitServiceChat(
        [&] { return !service->rooms().isEmpty() && service->rooms().first()->isJoined(); }));
    Peer peer(server, "peer", "pw2");
    ASSERT_TRUE(peer.login());
    peer.say(jid("teacher"), "hello");
    ASSERT_TRUE(waitServiceChat([&] {
        return !service->xmppMessageArchivingCoreDataStorage()->contacts().isEmpty();
    }));
    EXPECT_TRUE(platform::XmppRoomStorage::sharedInstance().isOpen());
    const QDir folder(platform::ChatStoreSchema::storeFolder());
    EXPECT_TRUE(folder.exists(platform::ChatStoreSchema::archiveFileName()));
    EXPECT_TRUE(folder.exists(platform::XmppRoomStorage::fileName()));

    service->disconnect();
    ASSERT_TRUE(service->resetChatStores());
    EXPECT_FALSE(platform::XmppRoomStorage::sharedInstance().isOpen());
    EXPECT_FALSE(platform::XmppRosterStorage::sharedInstance().isOpen());
    EXPECT_TRUE(QDir(platform::ChatStoreSchema::storeFolder())
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                    .isEmpty());
    EXPECT_TRUE(service->xmppStream()->isDisconnected());
    EXPECT_TRUE(service->rooms().isEmpty());
    // No value at all, which differs from an empty list: there is no archive left to read.
    EXPECT_FALSE(MUCDataBase::shareDataBase()->getAllInfo().has_value());

    // The rebuilt stack writes new files that the readers see.
    ASSERT_TRUE(connectAndWaitOnline());
    peer.say(jid("teacher"), "again");
    // The newest text of each conversation. While the reader has no archive yet, the list is empty
    // and the wait simply goes on.
    auto latest = [] {
        const auto info = MUCDataBase::shareDataBase()->getAllInfo();
        QStringList rows;
        for (const QVariant &row : info.value_or(QVariantList()))
            rows << row.toMap().value("ZMOSTRECENTMESSAGEBODY").toString();
        return rows;
    };
    // Compares the entire list, so another conversation left over from before the reset would fail
    // the check.
    ASSERT_TRUE(waitServiceChat([&] { return latest() == QStringList{"again"}; }))
        << qPrintable(latest().join(" | "));
}

// Stops and restarts the server under a connected service. The test never calls connect() again,
// so the second "Online" must come from the service itself.
TEST_F(XmppStreamServiceTest, DroppedConnectionIsReconnectedWithoutLosingMessages)
{
    start();
    storeAccount();
    makeService();
    ASSERT_TRUE(connectAndWaitOnline());
    {
        // Lives only in this block, so that the peer's first connection is gone before the server
        // is stopped.
        Peer peer(server, "peer", "pw2");
        ASSERT_TRUE(peer.login());
        peer.say(jid("teacher"), "before");
        ASSERT_TRUE(waitServiceChat([&] {
            return service->xmppMessageArchivingCoreDataStorage()->messages(jid("peer")).size() == 1;
        }));
    }
    server.stop();
    // The loss must have been noticed before the server returns; otherwise the second login would
    // not be a reconnection.
    ASSERT_TRUE(waitServiceChat([&] { return service->xmppStream()->isDisconnected(); }));
    ASSERT_TRUE(server.start()) << qPrintable(server.errorText());
    // Sent while the teacher is still away: kept by the server and delivered on return.
    Peer peer(server, "peer", "pw2");
    ASSERT_TRUE(peer.login());
    peer.say(jid("teacher"), "while away");
    ASSERT_TRUE(waitServiceChat([&] { return online == 2; }))
        << "the reconnect module brings the stream back";
    peer.say(jid("teacher"), "after");
    auto bodies = [&] {
        QStringList list;
        for (const auto &m : service->xmppMessageArchivingCoreDataStorage()->messages(jid("peer")))
            list << m.body;
        return list;
    };
    // One message from before the break, one from during it and one from after it. The count alone
    // could hide a loss behind a duplicate, so the texts are compared as well.
    ASSERT_TRUE(waitServiceChat([&] { return bodies().size() == 3; }))
        << qPrintable(bodies().join(" | "));
    // Messages kept by the server carry its time stamp (whole seconds), so the order of
    // two messages within a second is not fixed.
    QStringList sorted = bodies();
    sorted.sort();
    EXPECT_EQ(sorted, QStringList({"after", "before", "while away"}));
}

// Feeds stanzas straight into the stream, without a server or a login. Six that cannot be used
// must leave no trace; two large but valid ones must be archived unchanged.
TEST_F(XmppStreamServiceTest, HostileStanzasAreIgnoredAndMediaBodiesPass)
{
    storeAccount();
    platform::ManualScheduler &clock = useManualScheduler();
    makeService();
    // In the background an accepted message shows a notification, which gives a second sign
    // besides the archive that something got through.
    platform::Application::sharedApplication().setApplicationState(platform::Application::State::Background);
    platform::XmppStream *stream = service->xmppStream();
    const QString from = "peer@" + ServerConfig::chatDomain() + "/phone";

    // A chat message without a body has nothing to archive or announce.
    stream->injectElement("<message from='" + from + "' type='chat'><thread>t</thread></message>");
    // An invitation that names an inviter but no room: the sender is the bare domain, with no room
    // name before it.
    stream->injectElement("<message from='" + ServerConfig::chatDomain() +
                          "'><x xmlns='http://jabber.org/protocol/muc#user'><invite from='" +
                          from + "'/></x></message>");
    // A direct invitation without the jid attribute that should name the room.
    stream->injectElement("<message from='" + from +
                          "'><x xmlns='jabber:x:conference'/></message>");
    // Not well-formed, because the body element is never closed.
    stream->injectElement("<message from='" + from + "' type='chat'><body>unclosed</message>");
    // XMPP does not allow a document type declaration in a stream. If the entity were expanded,
    // the body would become 16 letters from two references of 8.
    stream->injectElement("<!DOCTYPE m [<!ENTITY a 'aaaaaaaa'>]><message from='" + from +
                          "' type='chat'><body>&a;&a;</body></message>");
    // Ten characters over the limit. Plain ASCII keeps the length the same whether it is counted
    // in characters or in UTF-8 bytes.
    const QString huge(platform::XmppStream::kMaximumBodyLength + 10, QChar('A'));
    stream->injectElement("<message from='" + from + "' type='chat'><body>" + huge +
                          "</body></message>");
    // An injected stanza is handled within injectElement(), and the clock runs what falls
    // due within advance(): a room joined on an invitation would be listed now. The two
    // bodies below, filed once each and nothing more, show none of these was filed later.
    clock.advance(1000);
    EXPECT_TRUE(service->xmppMessageArchivingCoreDataStorage()->contacts().isEmpty());
    EXPECT_TRUE(platform::Application::sharedApplication().presentedLocalNotifications().isEmpty());
    EXPECT_TRUE(service->rooms().isEmpty());

    // A picture body of a realistic size (a 423 x 626 JPEG, Base64) and a voice clip pass.
    const QString picture = "<!--image>" + QString(80000, QChar('Q')) + "<-->";
    // Marker, 400000 characters, closing marker and 13 digits: 400027 in all, which must still be
    // within the body limit.
    const QString voice = "<!--audio>" + QString(400000, QChar('T')) + "<-->1700000000000";
    for (const QString &text : {picture, voice}) {
        // Built as elements and not as a string like those above: the markers contain angle
        // brackets, which have to be escaped to arrive as text and not as XML.
        platform::XmlElement m("message");
        m.setAttribute("from", from);
        m.setAttribute("type", "chat");
        platform::XmlElement body("body");
        body.setText(text);
        m.addChild(body);
        stream->injectElement(m.toString());
    }
    // Has the storage finish pending writes before the archive is read, as no wait is used here.
    service->xmppMessageArchivingCoreDataStorage()->flush();
    const auto messages =
        service->xmppMessageArchivingCoreDataStorage()->messages("peer@" + ServerConfig::chatDomain());
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages.at(0).body, picture);
    EXPECT_EQ(messages.at(1).body, voice);
    const auto notes = platform::Application::sharedApplication().presentedLocalNotifications();
    // One for each media body and none from the six stanzas before them.
    ASSERT_EQ(notes.size(), 2);
    EXPECT_EQ(notes.first().alertBody, ":" + picture) << "a sender without a roster name";
}

} // namespace
