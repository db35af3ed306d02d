#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace testsupport {

// A chat server of a test's own (ProsodyServer, EjabberdServer): a free loopback port, a
// temporary data folder, its own configuration and certificate, accounts made by the test.
// A test that must hold against every server takes the kind as its parameter:
//
//   class MyTest : public HomeTest, public testing::WithParamInterface<ChatServerKind> {...};
//   // in SetUp: if (!chatServerMissing(GetParam()).isEmpty()) GTEST_SKIP() << ...;
//   INSTANTIATE_TEST_SUITE_P(Servers, MyTest, testing::ValuesIn(everyChatServer()),
//                            chatServerTestName);
class ChatServer {
public:
    virtual ~ChatServer() = default;

    // Offers STARTTLS with a certificate of its own (before start); clients must trust
    // certificateFile(). Unless told otherwise, start() makes one and requires TLS.
    virtual bool enableTls(bool requireEncryption = false) = 0;
    virtual QString certificateFile() const = 0;
    // How long a session whose connection dropped is held for resumption (before start); 0:
    // the server's own default.
    virtual void setHibernationSeconds(int seconds) = 0;
    // Registers an account (before or after the start).
    virtual bool addAccount(const QString &user, const QString &password) = 0;
    // Starts the server and waits (bounded) until it accepts connections; errorText() says
    // why not.
    virtual bool start() = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;

    virtual QString domain() const = 0;
    QString conferenceDomain() const { return QStringLiteral("conference.") + domain(); }
    QString host() const { return QStringLiteral("127.0.0.1"); }
    virtual int port() const = 0;
    virtual QString dataPath() const = 0;
    virtual QString errorText() const = 0;
    // A self-signed certificate and its key for the domain, in folder/certs/DOMAIN.crt, .key.
    static bool makeCertificate(const QString &folder, const QString &domain, QString *certFile,
                                QString *keyFile, QString *error);

protected:
    // A loopback port free at the moment (0 if none).
    static int freePort();
    static QString tail(const QString &text, int chars = 1500);
    // Runs a program to its end (bounded); false with *error saying why when it could not
    // start, did not finish or did not exit 0.
    static bool runProgram(const QString &program, const QStringList &args, QString *error,
                           QString *output = nullptr,
                           const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(),
                           int limitMs = 20000);
    // Ends a server's process: SIGTERM (an orderly stop) to its own id, SIGKILL if it is still
    // there after graceMs. Empties the pointer.
    static void stopProcess(std::unique_ptr<QProcess> &process, int graceMs);
    static bool running(const std::unique_ptr<QProcess> &process)
    {
        return process && process->state() != QProcess::NotRunning;
    }
};

enum class ChatServerKind { Prosody, Ejabberd };

std::unique_ptr<ChatServer> makeChatServer(ChatServerKind kind);
std::vector<ChatServerKind> everyChatServer();
// Why the kind's server cannot run here, or empty. Prosody is always expected (CI installs
// it); ejabberd only where it is installed.
QString chatServerMissing(ChatServerKind kind);
// "prosody", "ejabberd": the parameterised tests' name suffix, so `ctest -L ejabberd` and a
// gtest filter ("*/ejabberd") pick one server's runs.
std::string chatServerName(ChatServerKind kind);

// So a failure names the server ("where GetParam() = ejabberd").
void PrintTo(ChatServerKind kind, std::ostream *out);
std::string chatServerTestName(const testing::TestParamInfo<ChatServerKind> &info);

} // namespace testsupport
