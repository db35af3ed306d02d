/*
 * Runs one prosody process for a test, from a configuration rendered out of a template into a
 * temporary folder. Settings stay in member fields until writeConfig() turns them into text, which
 * addAccount() and each start attempt do, so a setting changed while prosody runs waits for the
 * next start. start() repeats startOnce() on a new port as long as the log says the port was
 * taken; startOnce() launches the process, follows its log and then tries a real connection.
 * Failures leave their reason in m_error.
 */
#include "support/ProsodyFixture.h"
#include "support/WaitScale.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>


namespace testsupport {

namespace {
// Limit for one attempt, before scaling; a retry on another port gets a fresh one.
constexpr int kStartLimitMs = 15000;
// Counts the first start too: 5 means one start and up to four more on new ports.
constexpr int kPortAttempts = 5;
} // namespace

// Only chooses the paths and a port; nothing is written or started. The port isn't held, so
// start() may replace it: read port() after start().
ProsodyServer::ProsodyServer(QString domain) : m_domain(std::move(domain))
{
    m_configFile = m_dir.path() + QStringLiteral("/prosody.cfg.lua");
    m_port = freePort();
}

ProsodyServer::~ProsodyServer() { stop(); }

QString ProsodyServer::templatePath()
{
    // cleanPath() folds the ".." in the text alone: "/src/devserver/data" gives
    // "/src/devserver/prosody/prosody.cfg.lua.in".
    return QDir::cleanPath(QStringLiteral(ANLAN_DEVSERVER_DATA) +
                           QStringLiteral("/../prosody/prosody.cfg.lua.in"));
}

bool ProsodyServer::runTool(const QString &program, const QStringList &args, QString *output)
{
    return runProgram(program, args, &m_error, output);
}

bool ProsodyServer::enableTls(bool requireEncryption)
{
    // Both choices reach prosody through writeConfig(), where a non-empty m_certFile is what
    // switches TLS on.
    m_requireEncryption = requireEncryption;
    return makeCertificate(m_dir.path(), m_domain, &m_certFile, &m_keyFile, &m_error);
}

// Renders the whole file from the template each time, so a new port or a certificate made since
// the last call is picked up.
bool ProsodyServer::writeConfig()
{
    QFile in(templatePath());
    if (!in.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("prosody config template missing: ") + templatePath();
        return false;
    }
    QString text = QString::fromUtf8(in.readAll());
    QString ssl;
    if (!m_certFile.isEmpty()) {
        // Both paths go into one arg() call, so a "%2" inside the key's path would not be taken
        // for a place marker.
        ssl = QStringLiteral("ssl = { key = \"%1\"; certificate = \"%2\"; }")
                  .arg(m_keyFile, m_certFile);
    }
    text.replace(QStringLiteral("@DATA@"), m_dir.path());
    text.replace(QStringLiteral("@PORT@"), QString::number(m_port));
    text.replace(QStringLiteral("@DOMAIN@"), m_domain);
    text.replace(QStringLiteral("@ENCRYPTION@"),
                 m_requireEncryption ? QStringLiteral("true") : QStringLiteral("false"));
    text.replace(QStringLiteral("@SSL@"), ssl);
    text.replace(QStringLiteral("@TLS_MODULE@"),
                 m_certFile.isEmpty() ? QString() : QStringLiteral("\"tls\";"));
    // 0 means unset and leaves prosody's default. The line goes to the very top because settings
    // there are global, whatever host sections follow.
    if (m_hibernationSeconds > 0)
        text.prepend(QStringLiteral("smacks_hibernation_time = %1\n").arg(m_hibernationSeconds));
    if (m_stanzaSizeLimit > 0) {
        // In place of the template's own setting, which a line before it would not override.
        static const QRegularExpression limit(QStringLiteral("(?m)^c2s_stanza_size_limit\\s*=.*$"));
        // (?m) lets ^ and $ match at line ends, so just this one line is swapped; the template has
        // to contain it for the limit to take effect.
        text.replace(limit, QStringLiteral("c2s_stanza_size_limit = %1").arg(m_stanzaSizeLimit));
    }
    QDir().mkpath(m_dir.path() + QStringLiteral("/certs"));
    QFile groups(m_dir.path() + QStringLiteral("/groups.txt"));
    // Creates an empty file only when there is none: groups written earlier by setGroups() must
    // survive every rewrite of the configuration.
    if (!groups.exists() && !groups.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("cannot write the groups file");
        return false;
    }
    QFile out(m_configFile);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(text.toUtf8()) < 0) {
        m_error = QStringLiteral("cannot write ") + m_configFile;
        return false;
    }
    return true;
}

bool ProsodyServer::setGroups(const QString &text)
{
    QString filled = text;
    filled.replace(QStringLiteral("@DOMAIN@"), m_domain);
    QFile file(m_dir.path() + QStringLiteral("/groups.txt"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(filled.toUtf8()) < 0) {
        m_error = QStringLiteral("cannot write the groups file");
        return false;
    }
    return true;
}

QString ProsodyServer::demoGroupsPath()
{
    return QFileInfo(templatePath()).dir().filePath(QStringLiteral("groups.txt.in"));
}

bool ProsodyServer::addAccount(const QString &user, const QString &password)
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder for prosody");
        return false;
    }
    // prosodyctl reads this file, so it must exist first. It may still lack the certificate that
    // start() makes; startOnce() writes it again.
    if (!writeConfig())
        return false;
    return runTool(QStringLiteral("prosodyctl"),
                   {"--config", m_configFile, "register", user, m_domain, password});
}

bool ProsodyServer::start()
{
    if (isRunning())
        return true;
    // A certificate from an earlier start or from the test's own enableTls() is kept, and with it
    // the choice whether encryption is required.
    if (!m_withoutTls && m_certFile.isEmpty() && !enableTls(true))
        return false;
    // The port was free when it was chosen; a test running beside this one may have taken
    // it since. Prosody then keeps running without listening, so it is stopped and started
    // again on another free port.
    for (int attempt = 1; attempt <= kPortAttempts; ++attempt) {
        switch (startOnce()) {
        case Outcome::Started:
            return true;
        case Outcome::Failed:
            return false;
        case Outcome::PortTaken:
            // The next startOnce() writes this port into the configuration; the log texts it looks
            // for follow it too.
            m_port = freePort();
            break;
        }
    }
    m_error = QStringLiteral("prosody found no free port in %1 attempts").arg(kPortAttempts);
    return false;
}

ProsodyServer::Outcome ProsodyServer::startOnce()
{
    // Checked here rather than in the constructor, so that a port chosen for a retry is covered as
    // well.
    if (m_port == 0) {
        m_error = QStringLiteral("no free port for prosody");
        return Outcome::Failed;
    }
    if (!writeConfig())
        return Outcome::Failed;
    // What prosody logs from this start on: it says which ports it could open.
    QFile log(m_dir.path() + QStringLiteral("/prosody.log"));
    // The log outlives a stop, and an earlier start's "Activated" line would pass for this one's.
    // With 4096 bytes already there, reading begins at byte 4096.
    const qint64 logStart = log.exists() ? log.size() : 0;
    const QByteArray listening = "Activated service 'c2s' on [127.0.0.1]:" + QByteArray::number(m_port);
    const QByteArray taken = "Failed to open server port " + QByteArray::number(m_port);

    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    // -F keeps prosody in the foreground, so m_process is the server itself and its state shows
    // whether the server lives.
    m_process->start(QStringLiteral("prosody"), {"--config", m_configFile, "-F"});
    if (!m_process->waitForStarted(5000)) {
        m_error = QStringLiteral("prosody could not be started (is it installed?): ") +
                  m_process->errorString();
        m_process.reset();
        return Outcome::Failed;
    }
    // Over 15 s on two loaded cores under the sanitizers' test programs: scaled as waits are.
    const int startLimitMs = scaledLimitMs(kStartLimitMs);
    QDeadlineTimer deadline(startLimitMs);
    bool activated = false;
    while (!deadline.hasExpired()) {
        // Looked at before the log, so a process that died is reported with its own last output
        // instead of running into the deadline.
        if (m_process->state() == QProcess::NotRunning) {
            m_error = QStringLiteral("prosody exited at start: ") +
                      tail(QString::fromUtf8(m_process->readAll()));
            QFile err(m_dir.path() + QStringLiteral("/prosody.err"));
            if (err.open(QIODevice::ReadOnly))
                m_error += QStringLiteral("\n") + tail(QString::fromUtf8(err.readAll()));
            m_process.reset();
            return Outcome::Failed;
        }
        // Opened anew each round, since prosody may not have created the log yet. The "taken" text
        // is tested first and wins if both lines are there.
        if (!activated && log.open(QIODevice::ReadOnly)) {
            log.seek(logStart);
            const QByteArray text = log.readAll();
            log.close();
            if (text.contains(taken)) {
                stop();
                return Outcome::PortTaken;
            }
            activated = text.contains(listening);
        }
        // Only once prosody said it listens: before that, a connection could reach
        // whatever else holds the port.
        if (activated) {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, m_port);
            // A refused or slow probe is no failure; the loop tries again until the deadline.
            if (probe.waitForConnected(200)) {
                probe.disconnectFromHost();
                return Outcome::Started;
            }
        }
        // Paces the loop and also lets QProcess notice an exit, which it does not do without an
        // event loop or a wait.
        m_process->waitForFinished(50);
    }
    // The output is read into the message before stop() ends the process it comes from.
    m_error = QStringLiteral("prosody did not accept connections on port %1 within %2 ms: ")
                  .arg(m_port)
                  .arg(startLimitMs) +
              tail(QString::fromUtf8(m_process->readAll()));
    stop();
    return Outcome::Failed;
}

void ProsodyServer::stop() { stopProcess(m_process, 5000); }

bool ProsodyServer::isRunning() const { return running(m_process); }

} // namespace testsupport
