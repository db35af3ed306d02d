/*
 * Holds what the chat servers of the tests share: picking a port, running a helper program to its
 * end, stopping a server process and making a certificate with openssl. The free functions below
 * turn a ChatServerKind into a server object, a reason to skip or a test name, so a parameterised
 * test can run against each kind.
 */
#include "support/ChatServer.h"
#include "support/WaitScale.h"

#include "support/EjabberdFixture.h"
#include "support/ProsodyFixture.h"

#include <QDir>
#include <QProcess>
#include <QTcpServer>

#include <csignal>
#include <sys/types.h>

namespace testsupport {

int ChatServer::freePort()
{
    // Port 0 lets the system choose. The probe closes on return, so another program may take the
    // port before the server binds it; a caller has to be ready to try again.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

QString ChatServer::tail(const QString &text, int chars)
{
    return text.size() <= chars ? text : text.right(chars);
}

bool ChatServer::runProgram(const QString &program, const QStringList &args, QString *error,
                            QString *output, const QProcessEnvironment &env, int limitMs)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted(5000)) {
        *error = program + QStringLiteral(" could not be started: ") + p.errorString();
        return false;
    }
    // openssl making a key or prosodyctl an account took over 20 s on two loaded cores.
    if (!p.waitForFinished(scaledLimitMs(limitMs))) {
        p.kill();
        // Waiting after the kill collects the process, so the QProcess is not destroyed while its
        // program still runs.
        p.waitForFinished(2000);
        *error = program + QStringLiteral(" did not finish");
        return false;
    }
    // Standard error is merged in, so the text quoted on failure holds the program's own
    // complaint. The caller gets the output even when the exit code is not 0.
    const QString out = QString::fromUtf8(p.readAll());
    if (output)
        *output = out;
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = program + QStringLiteral(" failed (exit %1): ").arg(p.exitCode()) + tail(out);
        return false;
    }
    return true;
}

void ChatServer::stopProcess(std::unique_ptr<QProcess> &process, int graceMs)
{
    if (!process)
        return;
    if (process->state() != QProcess::NotRunning) {
        const qint64 pid = process->processId();
        // The id is 0 when no process runs, and kill() with 0 would signal the test program's
        // whole process group.
        if (pid > 0)
            ::kill(static_cast<pid_t>(pid), SIGTERM);
        if (!process->waitForFinished(graceMs)) {
            process->kill();
            process->waitForFinished(2000);
        }
    }
    process.reset();
}

bool ChatServer::makeCertificate(const QString &folder, const QString &domain, QString *certFile,
                                 QString *keyFile, QString *error)
{
    *certFile = folder + QStringLiteral("/certs/") + domain + QStringLiteral(".crt");
    *keyFile = folder + QStringLiteral("/certs/") + domain + QStringLiteral(".key");
    QDir().mkpath(folder + QStringLiteral("/certs"));
    return runProgram(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                       "/CN=" + domain, "-addext", "subjectAltName=DNS:" + domain, "-keyout",
                       *keyFile, "-out", *certFile},
                      error);
}

std::unique_ptr<ChatServer> makeChatServer(ChatServerKind kind)
{
    if (kind == ChatServerKind::Ejabberd)
        return std::make_unique<EjabberdServer>();
    // Any kind other than Ejabberd falls through to Prosody; a new kind needs its own branch here
    // and in the functions below.
    return std::make_unique<ProsodyServer>();
}

std::vector<ChatServerKind> everyChatServer() { return {ChatServerKind::Prosody, ChatServerKind::Ejabberd}; }

QString chatServerMissing(ChatServerKind kind)
{
    if (kind == ChatServerKind::Ejabberd)
        return EjabberdServer::missing();
    return {};
}

std::string chatServerName(ChatServerKind kind)
{
    return kind == ChatServerKind::Ejabberd ? "ejabberd" : "prosody";
}

void PrintTo(ChatServerKind kind, std::ostream *out) { *out << chatServerName(kind); }

std::string chatServerTestName(const testing::TestParamInfo<ChatServerKind> &info)
{
    return chatServerName(info.param);
}

} // namespace testsupport
