#include "shell/AppDelegate.h"

#include "account/LoginViewController.h"
#include "core/BaseNavigationController.h"
#include "data/DOVDataBase.h"
#include "data/ServerConfig.h"

#include "support/AppServerFixture.h"
#include "support/ChatPeer.h"
#include "support/ProsodyFixture.h"
#include "support/ScreenDriver.h"
#include "support/Wait.h"

#include "platform/app/ApplicationHome.h"
#include "platform/xmpp/XmppMessageArchivingStorage.h"
#include "platform/xmpp/XmppStream.h"

#include <QDirIterator>
#include <QLineEdit>
#include <QTest>

#include <sys/stat.h>

using testsupport::ScreenDriver;
using testsupport::waitFor;

namespace {

// Everything the application leaves in its home is for its owner alone. Checked on the
// mode bits, not by trying to read: the suite may run as root, who reads anything.
class PrivateFilesTest : public testsupport::AppServerFixture {
protected:
    void SetUp() override
    {
        AppServerFixture::SetUp();
        ASSERT_TRUE(chat.addAccount("member01", "123456")) << qPrintable(chat.errorText());
        ASSERT_TRUE(chat.addAccount("peer", "pw2")) << qPrintable(chat.errorText());
        ASSERT_TRUE(chat.start()) << qPrintable(chat.errorText());
        ServerConfig::setChat(chat.host(), chat.domain(), chat.port(), chat.conferenceDomain());
        ServerConfig::setChatCertificate(chat.certificateFile());
    }
    static bool waitChat(const std::function<bool()> &predicate)
    {
        return waitFor(predicate, testsupport::waitLimitMs() * 3);
    }
    testsupport::ProsodyServer chat;
};

TEST_F(PrivateFilesTest, LaunchLoginAndChatLeaveOwnerOnlyFilesAndFolders)
{
    // A launch: first run, chat stores, the push device token; the front page's database.
    AppDelegate::shared().applicationDidFinishLaunchingWithOptions();
    ASSERT_NE(DOVDataBase::shareInstanceDB(), nullptr);

    // A login through the screen: settings, keychain, the chat stream.
    auto *login = new LoginViewController;
    ScreenDriver::show(new BaseNavigationController(login));
    ScreenDriver::settle();
    login->nameTextFiled()->setText("member01");
    login->passWordTestFiled()->setText("123456");
    ScreenDriver::tap(ScreenDriver::findByName("loginButton", login->view()));
    ASSERT_TRUE(waitChat([] {
        auto *stream = AppDelegate::shared().xmppStream();
        return stream && stream->isAuthenticated();
    }));

    // A chat exchange, archived in the chat stores.
    testsupport::ChatPeer peer(chat, "peer", "pw2");
    ASSERT_TRUE(peer.login());
    peer.say("member01@" + chat.domain(), "放学后开会");
    ASSERT_TRUE(waitChat([&] {
        auto *archive = AppDelegate::shared().xmppMessageArchivingCoreDataStorage();
        return archive && !archive->messages("peer@" + chat.domain()).isEmpty();
    }));

    const QString home = platform::ApplicationHome::path();
    QStringList files;
    QStringList open;
    QDirIterator it(home, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    QStringList entries{home};
    while (it.hasNext())
        entries << it.next();
    for (const QString &path : entries) {
        struct stat info {};
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << qPrintable(path);
        if (S_ISLNK(info.st_mode))
            continue;
        const QString rel = QDir(home).relativeFilePath(path);
        if (S_ISREG(info.st_mode))
            files << rel;
        if ((info.st_mode & 077) != 0)
            open << QStringLiteral("%1 %2").arg(rel).arg(info.st_mode & 0777, 4, 8, QLatin1Char('0'));
    }
    EXPECT_TRUE(open.isEmpty()) << qPrintable(open.join('\n'));

    // The check saw what it is about: the database, the chat stores, the token and the
    // settings and keychain files.
    for (const char *expected : {"Documents/VELT.db", "Library/push_device_token",
                                 "Library/Keychains/keychain.json"}) {
        EXPECT_TRUE(files.contains(QString::fromLatin1(expected))) << expected << "\n" << qPrintable(files.join('\n'));
    }
    EXPECT_TRUE(std::any_of(files.begin(), files.end(), [](const QString &f) {
        return f.startsWith("Library/Application Support/") && f.endsWith(".sqlite");
    })) << qPrintable(files.join('\n'));
    EXPECT_TRUE(std::any_of(files.begin(), files.end(), [](const QString &f) {
        return f.startsWith("Library/Preferences/");
    })) << qPrintable(files.join('\n'));
}

} // namespace
