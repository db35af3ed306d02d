/*
 * Drives the launch and the return to the foreground through AppDelegate and watches the chat
 * stream, the files in the chat store folder and the "Online" notifications. The user defaults set
 * before the launch decide the outcome: a stored name equal to the last chat user keeps the
 * stores, otherwise they are emptied, and a connection also needs the password. A planted file
 * shows whether the folder was emptied, and the count of notifications shows how often the stream
 * came online.
 */
#include "shell/AppDelegate.h"

#include "data/ServerConfig.h"

#include "support/AppServerFixture.h"
#include "support/ProsodyFixture.h"
#include "support/Wait.h"

#include "platform/app/NotificationCenter.h"
#include "platform/app/UserDefaults.h"
#include "platform/xmpp/ChatStoreSchema.h"
#include "platform/xmpp/XmppStream.h"

#include <QDir>
#include <QFile>

using testsupport::waitFor;

namespace {

// The chat steps of the launch against a prosody of the test's own.
class LaunchChatTest : public testsupport::AppServerFixture {
protected:
    // The server is started and its address and certificate are put into ServerConfig before any
    // test launches the application. The observer is in place by then too, so no "Online"
    // notification is missed.
    void SetUp() override
    {
        AppServerFixture::SetUp();
        ASSERT_TRUE(prosody.addAccount("teacher", "pw1")) << qPrintable(prosody.errorText());
        ASSERT_TRUE(prosody.start()) << qPrintable(prosody.errorText());
        ServerConfig::setChat(prosody.host(), prosody.domain(), prosody.port(), prosody.conferenceDomain());
        ServerConfig::setChatCertificate(prosody.certificateFile());
        platform::NotificationCenter::defaultCenter().addObserver(&owner, "Online",
                                                                  [this](const platform::Notification &) { ++online; });
    }
    platform::UserDefaults &defaults() { return platform::UserDefaults::standardUserDefaults(); }
    // Puts a file with plain text into the store folder and returns its path. It is not a
    // database; the tests look only at whether it still exists after the launch.
    QString plantStaleStore()
    {
        QDir().mkpath(platform::ChatStoreSchema::storeFolder());
        const QString path = QDir(platform::ChatStoreSchema::storeFolder()).filePath("stale-other-account.sqlite");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("left by another account");
        return path;
    }
    platform::XmppStream *stream() { return AppDelegate::shared().xmppStream(); }

    testsupport::ProsodyServer prosody;
    QObject owner;
    // Counted rather than kept as a yes or no, so that a second login after an unwanted restart
    // shows as 2.
    int online = 0;
};

TEST_F(LaunchChatTest, FirstLaunchEmptiesTheChatStoresAndConnectsNobody)
{
    const QString stale = plantStaleStore();
    AppDelegate::shared().applicationDidFinishLaunchingWithOptions();
    EXPECT_FALSE(QFile::exists(stale));
    ASSERT_NE(stream(), nullptr) << "the stack is rebuilt after the wipe";
    EXPECT_TRUE(stream()->isDisconnected());
    // A connection begun by mistake would come online a little later, so the count is checked
    // after a pause.
    testsupport::settle(300);
    EXPECT_EQ(online, 0);
}

TEST_F(LaunchChatTest, StoredAccountOfTheSameUserKeepsTheStoresConnectsAndRestartsOnceWhileConnecting)
{
    defaults().setObject("teacher", "OAuserName");
    defaults().setObject("pw1", "OApassword");
    // The same name as OAuserName: this match is what keeps the planted file. With another name
    // here the launch empties the folder, as the last test shows.
    defaults().setObject("teacher", "kXmppMyJidUser");
    const QString kept = plantStaleStore();
    AppDelegate::shared().applicationDidFinishLaunchingWithOptions();
    EXPECT_TRUE(QFile::exists(kept));
    ASSERT_NE(stream(), nullptr);
    EXPECT_FALSE(stream()->isDisconnected()) << "the launch connects";
    // Becoming active right after the launch finds the stream still connecting: restart once.
    EXPECT_FALSE(stream()->isConnected());
    // No event loop is run between the launch and this call, so the login cannot have finished and
    // the call meets a stream that is still connecting.
    AppDelegate::shared().applicationDidBecomeActive();
    ASSERT_TRUE(waitFor([&] { return online == 1; }));
    EXPECT_TRUE(stream()->isAuthenticated());
    // Connected now: becoming active again leaves the stream alone.
    AppDelegate::shared().applicationDidBecomeActive();
    // A restart of the connected stream would log in again within this time and raise the count to
    // 2.
    testsupport::settle(500);
    EXPECT_EQ(online, 1);
    EXPECT_TRUE(stream()->isAuthenticated());
}

TEST_F(LaunchChatTest, DifferentStoredChatUserOrNoPasswordMeansNoStoresKeptOrNoConnect)
{
    defaults().setObject("teacher", "OAuserName");
    // The last chat user differs from "teacher", so the stores go. No OApassword is set either, so
    // nobody is logged in and the stream stays disconnected.
    defaults().setObject("someone-else", "kXmppMyJidUser");
    const QString stale = plantStaleStore();
    AppDelegate::shared().applicationDidFinishLaunchingWithOptions();
    EXPECT_FALSE(QFile::exists(stale));
    EXPECT_FALSE(AppDelegate::shared().IsLogin());
    EXPECT_TRUE(stream()->isDisconnected());
    // Becoming active restarts a stream that is still connecting, but without a password it must
    // not start a connection of its own.
    AppDelegate::shared().applicationDidBecomeActive();
    testsupport::settle(300);
    EXPECT_TRUE(stream()->isDisconnected());
    EXPECT_EQ(online, 0);
}

} // namespace
