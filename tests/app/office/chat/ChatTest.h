#pragma once

#include "support/AppServerFixture.h"
#include "support/ChatPeer.h"
#include "support/ChatServer.h"
#include "support/ProsodyFixture.h"
#include "support/ScreenDriver.h"
#include "support/Wait.h"

#include "office/MainTabBarController.h"
#include "office/chat/AdderssBookViewController.h"
#include "office/chat/ChatMessageCell.h"
#include "office/chat/ChatViewController.h"
#include "office/chat/text/BubbleTextView.h"
#include "office/chat/RosterViewController.h"
#include "data/ServerConfig.h"
#include "shell/AppDelegate.h"

#include "platform/app/NotificationCenter.h"
#include "platform/app/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/xmpp/XmlElement.h"
#include "platform/xmpp/XmppMessageArchivingStorage.h"
#include "platform/xmpp/XmppRosterStorage.h"
#include "platform/xmpp/XmppStream.h"

#include <QLabel>
#include <memory>

// The office chat against a prosody of the test's own (or, for what holds against every
// server, another kind): the demo members member01 (张老师)
// and member02 (王老师) with shared roster groups ("教师": both and sign01; "学校办公室":
// member01 and pending01). The application logs in as one member; a ChatPeer plays the other.
class ChatTest : public testsupport::AppServerFixture {
protected:
    static constexpr const char *kGroups = "[教师]\n"
                                           "member01@@DOMAIN@=张老师\n"
                                           "member02@@DOMAIN@=王老师\n"
                                           "sign01@@DOMAIN@=钱签约\n"
                                           "[学校办公室]\n"
                                           "member01@@DOMAIN@=张老师\n"
                                           "pending01@@DOMAIN@=李审核\n";

    void TearDown() override
    {
        peer.reset();
        AppServerFixture::TearDown();
    }

    // Starts the chat server with the demo members and the given groups. Another kind of
    // server than prosody takes the members without the groups (its fixture has no shared
    // roster): the screens that show no roster.
    void startChatServer(const QString &groups = QString::fromUtf8(kGroups),
                         testsupport::ChatServerKind kind = testsupport::ChatServerKind::Prosody)
    {
        if (kind != testsupport::ChatServerKind::Prosody)
            otherServer = testsupport::makeChatServer(kind);
        testsupport::ChatServer &server = chatServer();
        for (const char *user : {"member01", "member02", "sign01", "pending01"}) {
            ASSERT_TRUE(server.addAccount(user, "123456")) << qPrintable(server.errorText());
        }
        if (!otherServer) {
            ASSERT_TRUE(prosody.setGroups(groups)) << qPrintable(prosody.errorText());
        }
        ASSERT_TRUE(server.start()) << qPrintable(server.errorText());
        ServerConfig::setChat(server.host(), server.domain(), server.port(), server.conferenceDomain());
        ServerConfig::setChatCertificate(server.certificateFile());
    }
    // The chat server the test started.
    testsupport::ChatServer &chatServer()
    {
        if (otherServer)
            return *otherServer;
        return prosody;
    }
    const testsupport::ChatServer &chatServer() const
    {
        if (otherServer)
            return *otherServer;
        return prosody;
    }

    // Stores the login of a member and builds the chat stack, without connecting.
    static void storeMember(const QString &user, const QString &realName)
    {
        auto &d = platform::UserDefaults::standardUserDefaults();
        d.setObject(user, QStringLiteral("OAuserName"));
        d.setObject(QStringLiteral("123456"), QStringLiteral("OApassword"));
        d.setObject(QVariantMap{{"userCode", "U0005"}, {"userName", user}, {"userRealName", realName}},
                    QStringLiteral("OAUserDic"));
        d.synchronize();
        AppDelegate::shared().setupXmppStream();
        AppDelegate::shared().xmppStream()->setMyJID(
            platform::XmppJID::jidWithUser(user, ServerConfig::chatDomain()));
    }

    // member02 stored as logged in, with the chat pointed where nobody answers (port 1): the
    // screens over the chat stores alone.
    static void storeMemberWithoutServer()
    {
        ServerConfig::setChat(QStringLiteral("127.0.0.1"), QStringLiteral("anlan.local"), 1,
                              QStringLiteral("conference.anlan.local"));
        storeMember(QStringLiteral("member02"), QStringLiteral("王老师"));
    }

    // Logs the application in as member02 and the peer as member01; waits for the roster.
    void loginBoth(bool withRoster = true)
    {
        storeMember(QStringLiteral("member02"), QStringLiteral("王老师"));
        int online = 0;
        platform::NotificationCenter::defaultCenter().addObserver(&owner, "Online",
                                                                  [&online](const platform::Notification &) { ++online; });
        ASSERT_TRUE(AppDelegate::shared().connect());
        ASSERT_TRUE(waitChat([&] { return online > 0; }));
        platform::NotificationCenter::defaultCenter().removeObserver(&owner);
        if (withRoster) {
            ASSERT_TRUE(waitChat([&] { return !rosterStore()->groups(me()).isEmpty(); }));
        }
        peer = std::make_unique<testsupport::ChatPeer>(chatServer(), QStringLiteral("member01"), QStringLiteral("123456"));
        ASSERT_TRUE(peer->login());
    }

    static bool waitChat(const std::function<bool()> &predicate)
    {
        return testsupport::waitFor(predicate, testsupport::waitLimitMs() * 3);
    }

    QString me() const { return QStringLiteral("member02@") + chatServer().domain(); }
    QString member01() const { return QStringLiteral("member01@") + chatServer().domain(); }
    static platform::XmppRosterStorage *rosterStore() { return AppDelegate::shared().xmppRosterStorage(); }
    static platform::XmppMessageArchivingStorage *archive()
    {
        return AppDelegate::shared().xmppMessageArchivingCoreDataStorage();
    }

    // Opens the office tab bar and shows its tab (1 recent chats, 2 address book).
    platform::ViewController *openTab(int index)
    {
        tabs = new MainTabBarController;
        testsupport::ScreenDriver::show(tabs);
        testsupport::ScreenDriver::settle();
        tabs->setSelectedIndex(index);
        testsupport::ScreenDriver::settle();
        return tabs->viewCtrls().value(index);
    }
    RosterViewController *openRecentChats() { return qobject_cast<RosterViewController *>(openTab(1)); }
    AdderssBookViewController *openAddressBook() { return qobject_cast<AdderssBookViewController *>(openTab(2)); }

    // The screen on top of a tab's stack.
    static platform::ViewController *top(platform::ViewController *root)
    {
        return root->navigationController() ? root->navigationController()->topViewController() : nullptr;
    }

    // Archives a message as the chat stack would have.
    void archiveMessage(const QString &peerJid, const QString &body, qint64 timeMs, bool outgoing,
                        const QString &resource = QString())
    {
        platform::XmppArchivedMessage m;
        m.bareJidStr = peerJid;
        m.body = body;
        m.timestampMs = timeMs;
        m.outgoing = outgoing;
        m.resource = resource;
        m.streamBareJidStr = me();
        platform::XmlElement stanza(QStringLiteral("message"));
        stanza.setAttribute(QStringLiteral("from"), resource.isEmpty() ? peerJid : peerJid + QLatin1Char('/') + resource);
        m.messageStr = stanza.toString();
        ASSERT_TRUE(archive()->archiveMessage(m));
    }

    // The text view of a conversation row's bubble (none for a missing row).
    static BubbleTextView *bubbleTextOf(platform::TableViewCell *row)
    {
        auto *cell = qobject_cast<ChatMessageCell *>(row);
        return cell ? cell->container()->findChild<BubbleTextView *>(QStringLiteral("bubbleText")) : nullptr;
    }

    // The texts of the labels a widget holds, by object name.
    static QStringList texts(QWidget *root, const QString &objectName)
    {
        QStringList out;
        for (QLabel *l : root->findChildren<QLabel *>(objectName))
            out << l->text();
        return out;
    }

    testsupport::ProsodyServer prosody;
    // The test's server when it is not prosody (startChatServer's kind).
    std::unique_ptr<testsupport::ChatServer> otherServer;
    std::unique_ptr<testsupport::ChatPeer> peer;
    QPointer<MainTabBarController> tabs;
    QObject owner;
};
