// File downloads against the devserver and a truncating server; the connectivity check.
#include "Tool/FileDownload.h"
#include "Tool/ToolClass.h"
#include "platform/net/Reachability.h"
#include "support/DevServerFixture.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace {

using devserver::Reply;

class DownloadTest : public testsupport::DevServerFixture {
protected:
    // The base set-up must still run, and it comes before the folder is looked up.
    void SetUp() override
    {
        DevServerFixture::SetUp();
        folder = ToolClass::getDownloadFolderPathWithName("Download");
        target = folder + "/a.mp3";
    }

    QString address(const QString &path) { return server().url("mainsite", path).toString(); }

    // Starts the download and answers whether its block ran, once the transfer is over.
    bool download(const QString &url)
    {
        // The block writes to these locals by reference, so the function has to stay until the
        // transfer is over.
        bool called = false;
        bool onMainThread = false;
        ToolClass::downLoadFileWithURLString(url, target, [&] {
            called = true;
            onMainThread = QThread::currentThread() == qApp->thread();
        });
        // A running transfer is found as a FileDownload child of the application object; once none
        // is left, it has ended, well or badly.
        EXPECT_TRUE(testsupport::waitFor([] { return qApp->findChildren<FileDownload *>().isEmpty(); }));
        // Gives a block that is still queued when the object goes a chance to run. Without the
        // pause a false result could simply be too early.
        testsupport::settle(50);
        if (called) {
            EXPECT_TRUE(onMainThread);
        }
        return called;
    }

    QByteArray targetContent() const
    {
        // A missing file and an empty one both read as empty here, so tests that need to tell them
        // apart ask QFileInfo.
        QFile file(target);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Nothing but the target (when present) in the folder: no temporary file left behind.
    QStringList folderEntries() const
    {
        // Hidden entries are listed too, or a leftover temporary file whose name starts with a dot
        // would go unnoticed.
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QString folder;
    QString target;
};

TEST_F(DownloadTest, SavesTheWholeBodyThenCallsTheBlock)
{
    // 307200 bytes, and as 7 is odd they run through all 256 byte values, NUL and line ends
    // included. Any treatment of the body as text would show up.
    QByteArray body;
    for (int i = 0; i < 300 * 1024; ++i)
        body.append(char(i * 7));
    server().setReply("mainsite", "GET", "/media/a.mp3", Reply::raw(body, "audio/mpeg"));
    {
        // The older copy proves that the download replaces the file and does not append to it. The
        // scope closes the file, and so writes it out, before the download starts.
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("older copy");
    }

    EXPECT_TRUE(download(address("media/a.mp3")));
    EXPECT_EQ(targetContent(), body);
    EXPECT_EQ(folderEntries(), QStringList{"a.mp3"});
    ASSERT_EQ(server().requests("mainsite", "/media/a.mp3").size(), 1);
    EXPECT_EQ(server().requests("mainsite", "/media/a.mp3").first().method, "GET");
}

TEST_F(DownloadTest, AnEmptyBodyGivesAnEmptyFile)
{
    server().setReply("mainsite", "GET", "/media/empty", Reply::raw({}, "text/plain"));
    EXPECT_TRUE(download(address("media/empty")));
    // The file must exist: an empty body is a success, not a missing download.
    EXPECT_TRUE(QFileInfo(target).isFile());
    EXPECT_EQ(QFileInfo(target).size(), 0);
}

TEST_F(DownloadTest, FailuresWriteNothingAndCallNothing)
{
    server().setReply("mainsite", "GET", "/media/missing.mp3",
                      Reply::raw("<html>not found</html>", "text/html", 404));
    server().setReply("mainsite", "GET", "/media/error.mp3", Reply::raw("oops", "text/plain", 500));
    // 300 is neither a success nor one of the 4xx and 5xx errors, so it shows that a body is kept
    // only for a successful status.
    server().setReply("mainsite", "GET", "/media/choices.mp3",
                      Reply::raw("<html>pick one</html>", "text/html", 300));
    server().setReply("mainsite", "GET", "/media/dropped.mp3", Reply::drop());

    for (const char *path :
         {"media/missing.mp3", "media/error.mp3", "media/choices.mp3", "media/dropped.mp3"}) {
        EXPECT_FALSE(download(address(path))) << path;
        EXPECT_FALSE(QFileInfo::exists(target)) << path;
        EXPECT_TRUE(folderEntries().isEmpty()) << path << qPrintable(folderEntries().join(','));
    }
    // Confirms that each address reached the server, so the failures above come from the answers
    // and not from downloads that never started.
    for (const char *path :
         {"/media/missing.mp3", "/media/error.mp3", "/media/choices.mp3", "/media/dropped.mp3"})
        EXPECT_FALSE(server().requests("mainsite", path).isEmpty()) << path;

    // An earlier copy at the path stays as it was.
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("older copy");
    }
    EXPECT_FALSE(download(address("media/missing.mp3")));
    EXPECT_EQ(targetContent(), "older copy");
    EXPECT_EQ(folderEntries(), QStringList{"a.mp3"});
}

TEST_F(DownloadTest, ABodyCutShortNeverBecomesTheFile)
{
    // Promises 100000 bytes, sends 20000 of them and closes the connection.
    QTcpServer truncating;
    // Port 0 lets the system choose a free port, which serverPort() names below.
    ASSERT_TRUE(truncating.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&truncating, &QTcpServer::newConnection, [&truncating] {
        QTcpSocket *socket = truncating.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            // Answers only once the blank line that ends the request headers has come in.
            if (!socket->readAll().contains("\r\n\r\n"))
                return;
            // The announced length is what lets the client tell a cut body from a complete one;
            // the status itself is a plain 200.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\nContent-Length: 100000\r\n\r\n");
            socket->write(QByteArray(20000, 'x'));
            // Closes only after the pending bytes are written, so the client really receives a
            // partial body.
            socket->disconnectFromHost();
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    });

    EXPECT_FALSE(download(QStringLiteral("http://127.0.0.1:%1/media/a.mp3").arg(truncating.serverPort())));
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_TRUE(folderEntries().isEmpty()) << qPrintable(folderEntries().join(','));
}

TEST_F(DownloadTest, AddressesThatAreNoUrlsStartNothing)
{
    bool called = false;
    for (const QString &bad : {QStringLiteral("http://127.0.0.1:1/a b.mp3"), QStringLiteral("no address"),
                               QString()}) {
        ToolClass::downLoadFileWithURLString(bad, target, [&] { called = true; });
        // Asked right after the call, without waiting, because a transfer that started and failed
        // quickly would be gone again later.
        EXPECT_TRUE(qApp->findChildren<FileDownload *>().isEmpty()) << qPrintable(bad);
    }
    testsupport::settle(50);
    EXPECT_FALSE(called);
    EXPECT_FALSE(QFileInfo::exists(target));
}

class ConnectionTest : public testsupport::HomeTest {
protected:
    // The forced status is set through a static call and outlives the test object, so it is
    // cleared here or later tests would see it.
    void TearDown() override
    {
        platform::Reachability::setForcedStatus(std::nullopt);
        HomeTest::TearDown();
    }
};

TEST_F(ConnectionTest, AvailableUnlessTheProbeSaysNotReachable)
{
    using platform::Reachability;
    // Only a definite "not reachable" counts as offline; an unknown state counts as available, so
    // that a probe without an answer does not block the application.
    const struct { Reachability::Status status; bool available; } cases[] = {
        {Reachability::NotReachable, false},
        {Reachability::ReachableViaWiFi, true},
        {Reachability::ReachableViaWWAN, true},
        {Reachability::Unknown, true},
    };
    for (const auto &c : cases) {
        Reachability::setForcedStatus(c.status);
        EXPECT_EQ(ToolClass::isConnectionAvailable(), c.available) << int(c.status);
    }
}

} // namespace
