#pragma once

#include "support/ChatServer.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace testsupport {

// A prosody of its own for one test: a free loopback port, a temporary data folder, a
// configuration written from devserver/prosody/prosody.cfg.lua.in, accounts made with
// prosodyctl before the start. Stopped by its own process id, never by name.
//
//   ProsodyServer server;
//   server.addAccount("alice", "secret");
//   ASSERT_TRUE(server.start()) << server.errorText();
class ProsodyServer : public ChatServer {
public:
    explicit ProsodyServer(QString domain = QStringLiteral("anlan.local"));
    ~ProsodyServer() override;

    // Offers STARTTLS with a self-signed certificate made with openssl (call before start).
    // Clients must trust certificateFile(). Unless told otherwise, start() makes one and
    // requires TLS, as the chat requires it.
    bool enableTls(bool requireEncryption = false) override;
    // No TLS at all (before start): for the tests of what the chat does with such a server.
    void withoutTls() { m_withoutTls = true; }
    QString certificateFile() const override { return m_certFile; }
    QString keyFile() const { return m_keyFile; }

    // Shared roster groups (prosody's groups file: "[group]" lines, then "user@@DOMAIN@=Name"
    // lines; @DOMAIN@ becomes the chat domain). Before start; none by default.
    bool setGroups(const QString &text);
    // The demo users' groups of the local run (devserver/prosody/groups.txt.in).
    static QString demoGroupsPath();

    // How long a session whose connection dropped is held for resumption (prosody's own
    // default, ten minutes, unless set before start): a test stands for a long absence by
    // letting a shorter hold run out.
    void setHibernationSeconds(int seconds) override { m_hibernationSeconds = seconds; }
    // The largest stanza a logged-in client may send, in bytes (prosody's c2s_stanza_size_limit,
    // 256 KiB unless set; at least 10,000); before start.
    void setStanzaSizeLimit(int bytes) { m_stanzaSizeLimit = bytes; }

    // Registers an account with prosodyctl (before or between starts).
    bool addAccount(const QString &user, const QString &password) override;

    // Starts prosody and waits (bounded) until it listens on its port and accepts
    // connections. When the port was taken meanwhile (by a test running in parallel), it
    // starts again on another free one (port() then answers the new one). On failure
    // errorText() says why, with the end of prosody's own output.
    bool start() override;
    // Stops prosody (SIGTERM to its process, then SIGKILL if it lingers).
    void stop() override;
    bool isRunning() const override;

    QString domain() const override { return m_domain; }
    int port() const override { return m_port; }
    QString dataPath() const override { return m_dir.path(); }
    QString errorText() const override { return m_error; }

    // The configuration template kept in the source tree.
    static QString templatePath();

private:
    enum class Outcome { Started, PortTaken, Failed };
    Outcome startOnce();
    bool writeConfig();
    bool runTool(const QString &program, const QStringList &args, QString *output = nullptr);

    QString m_domain;
    QTemporaryDir m_dir;
    QString m_configFile;
    QString m_certFile;
    QString m_keyFile;
    bool m_requireEncryption = false;
    bool m_withoutTls = false;
    int m_hibernationSeconds = 0;
    int m_stanzaSizeLimit = 0;
    int m_port = 0;
    std::unique_ptr<QProcess> m_process;
    QString m_error;
};

} // namespace testsupport
