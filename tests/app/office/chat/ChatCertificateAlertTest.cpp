#include "ChatTest.h"

#include "shell/XmppStreamService.h"

#include "platform/ui/AlertView.h"
#include "platform/xmpp/XmppReconnect.h"

#include <QLoggingCategory>
#include <algorithm>

using testsupport::ScreenDriver;

namespace {

// What the chat stack logs, kept while a test runs.
class ChatLog {
public:
    ChatLog()
    {
        s_lines = &m_lines;
        s_previous = qInstallMessageHandler(&ChatLog::handle);
    }
    ~ChatLog()
    {
        qInstallMessageHandler(s_previous);
        s_lines = nullptr;
    }
    int count(const QString &text) const
    {
        return int(std::count_if(m_lines.begin(), m_lines.end(), [&](const QString &l) { return l.contains(text); }));
    }
    QString all() const { return m_lines.join('\n'); }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (s_lines && context.category && QLatin1String(context.category) == QLatin1String("anlan.xmpp"))
            s_lines->append(message);
        if (s_previous)
            s_previous(type, context, message);
    }
    static inline QStringList *s_lines = nullptr;
    static inline QtMessageHandler s_previous = nullptr;
    QStringList m_lines;
};

QList<platform::AlertView *> certificateAlerts()
{
    QList<platform::AlertView *> out;
    for (platform::AlertView *a : platform::AlertView::visibleAlerts())
        if (a->message() == QStringLiteral("聊天服务器的证书不受信任"))
            out << a;
    return out;
}

// The chat server speaks TLS with a certificate the application has not been told to trust
// (no "chatCertificate" in its configuration): the login is refused before any password.
class ChatCertificateAlertTest : public ChatTest {
protected:
    void SetUp() override
    {
        ChatTest::SetUp();
        startChatServer();
        ServerConfig::setChatCertificate(QString());
        storeMember(QStringLiteral("member02"), QStringLiteral("王老师"));
    }
    static platform::XmppReconnect *reconnect()
    {
        return AppDelegate::shared().xmppStreamService()->xmppReconnect();
    }
    ChatLog log;
};

TEST_F(ChatCertificateAlertTest, ARefusedCertificateIsToldOnceWhenAChatScreenOpensAndTheChatKeepsTrying)
{
    ASSERT_TRUE(AppDelegate::shared().connect());
    ASSERT_TRUE(waitChat([] { return AppDelegate::shared().xmppStream()->certificateRefused(); }));

    // The recent chats open: the person is told, once, in an alert of the screens' style.
    RosterViewController *chats = openRecentChats();
    ASSERT_NE(chats, nullptr);
    ASSERT_EQ(certificateAlerts().size(), 1) << "the refused certificate was not told";
    platform::AlertView *alert = certificateAlerts().first();
    EXPECT_EQ(alert->buttonTitles(), QStringList{QStringLiteral("确定")});
    EXPECT_TRUE(ScreenDriver::isShowing(QStringLiteral("聊天服务器的证书不受信任"), alert));
    ScreenDriver::tap(ScreenDriver::findOne(QStringLiteral("确定"), alert));
    ASSERT_TRUE(testsupport::waitFor([] { return certificateAlerts().isEmpty(); }));

    // The other chat screen, and the recent chats again, say nothing more.
    tabs->setSelectedIndex(2);
    ScreenDriver::settle();
    tabs->setSelectedIndex(1);
    ScreenDriver::settle();
    openAddressBook();
    EXPECT_TRUE(certificateAlerts().isEmpty()) << "told again";

    // Meanwhile the chat keeps trying with growing pauses and says why each attempt ended.
    ASSERT_TRUE(waitChat([] { return reconnect()->attempts() >= 2; })) << qPrintable(log.all());
    ASSERT_TRUE(waitChat([&] { return log.count(QStringLiteral("the server's certificate is not trusted")) >= 2; }))
        << qPrintable(log.all());
    EXPECT_GE(reconnect()->nextDelayMs(), 4000) << "1 s, then 2 s, then longer";
    EXPECT_FALSE(AppDelegate::shared().xmppStream()->isAuthenticated());
    EXPECT_TRUE(certificateAlerts().isEmpty()) << "a later refusal was told again";
}

} // namespace
