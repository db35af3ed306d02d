#pragma once

#include "support/ChatServer.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace testsupport {

// An ejabberd of its own for one test, from Debian's package: the configuration written from
// devserver/ejabberd/ejabberd.yml.in (STARTTLS required with a certificate made here, the
// message archive on for every message, carbons, stream management, the offline store), its
// database and log in a temporary folder, a free client port. It runs as an ordinary child
// process (the Erlang runtime started directly, not through ejabberdctl, which would switch
// to the package's system user), stopped by its own process id. Two instances never meet:
// each has a node name of its own and a distribution port of its own instead of the shared
// port mapper daemon, listening on loopback.
//
//   EjabberdServer server;
//   server.addAccount("alice", "secret");
//   ASSERT_TRUE(server.start()) << server.errorText();
class EjabberdServer : public ChatServer {
public:
    explicit EjabberdServer(QString domain = QStringLiteral("anlan.local"));
    ~EjabberdServer() override;

    // Why ejabberd cannot run here (not installed), or empty.
    static QString missing();
    static QString templatePath();

    bool enableTls(bool requireEncryption = true) override;
    QString certificateFile() const override { return m_certFile; }
    // 0 (or less): ejabberd's own 300 s.
    void setHibernationSeconds(int seconds) override { m_resumeSeconds = seconds; }
    // Before the start the account is made at the start; after it, at once (each asks the
    // running server, about a second).
    bool addAccount(const QString &user, const QString &password) override;
    // Starts ejabberd and waits (bounded) until it accepts connections, then makes the
    // accounts added before. A port taken meanwhile by a test running in parallel: starts
    // again on other free ports.
    bool start() override;
    void stop() override;
    bool isRunning() const override;

    QString domain() const override { return m_domain; }
    int port() const override { return m_port; }
    QString dataPath() const override { return m_dir.path(); }
    QString errorText() const override { return m_error; }

private:
    enum class Outcome { Started, PortTaken, Failed };
    Outcome startOnce();
    bool writeConfig();
    bool registerAccounts(const QList<QStringList> &accounts);
    QProcessEnvironment environment() const;
    QStringList distributionArguments() const;

    QString m_domain;
    QTemporaryDir m_dir;
    QString m_configFile;
    QString m_logFile;
    QString m_certFile;
    QString m_keyFile;
    QString m_node;
    QString m_cookie;
    int m_port = 0;
    int m_distributionPort = 0;
    int m_resumeSeconds = 0;
    int m_ctlCount = 0;
    QList<QStringList> m_accounts;
    std::unique_ptr<QProcess> m_process;
    QString m_error;
};

} // namespace testsupport
