/*
 * Runs a private ejabberd by starting the Erlang runtime directly, with its configuration, log and
 * database in a temporary folder. start() makes a certificate if there is none, then lets
 * startOnce() write the configuration, boot the node and watch its log until a connection
 * succeeds; a taken port leads to another attempt with new ports. Accounts added before the start
 * are queued and registered once the server is up, through a second, short-lived node that shares
 * its cookie and distribution port.
 */
#include "support/EjabberdFixture.h"
#include "support/WaitScale.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QUuid>


namespace testsupport {

namespace {
// The Erlang runtime boots, loads the configuration and creates its tables: about 2 s on an
// idle machine, over a minute on a machine whose cores are all busy (measured beside the
// soak and other test runs: a second a table). The registering node boots the runtime too.
constexpr int kBootLimitMs = 150000;
constexpr int kRegisterLimitMs = 90000;
constexpr int kPortTries = 5;
// How long a dropped session is held for resumption unless the test says otherwise: ejabberd's
// own default, which the package's configuration keeps (0 would turn resumption off).
constexpr int kDefaultResumeSeconds = 300;

const char kControlScript[] = "/usr/sbin/ejabberdctl";

// Where the package keeps ejabberd's Erlang applications: its control script says so.
QString erlangLibraries()
{
    QFile script(QString::fromLatin1(kControlScript));
    if (!script.open(QIODevice::ReadOnly))
        return {};
    // A script line ERL_LIBS='/some/path' yields /some/path. An unreadable script or one without
    // such a line yields an empty string, which missing() reports as not installed.
    static const QRegularExpression line(QStringLiteral("^ERL_LIBS='([^']+)'"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = line.match(QString::fromUtf8(script.readAll()));
    return m.hasMatch() ? m.captured(1) : QString();
}

// A value written into an Erlang binary literal.
bool plainErlangText(const QString &text)
{
    // registerAccounts() puts names and passwords between double quotes without escaping them, so
    // a quote or backslash would change the Erlang expression.
    return !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\\'));
}
} // namespace

EjabberdServer::EjabberdServer(QString domain) : m_domain(std::move(domain))
{
    m_configFile = m_dir.path() + QStringLiteral("/ejabberd.yml");
    m_logFile = m_dir.path() + QStringLiteral("/logs/ejabberd.log");
    const QString unique = QUuid::createUuid().toString(QUuid::Id128).left(12);
    // The process id and 12 hex digits of a fresh UUID keep the node names of servers running side
    // by side apart.
    m_node = QStringLiteral("anlan_%1_%2@localhost").arg(QCoreApplication::applicationPid()).arg(unique);
    m_cookie = QStringLiteral("anlan") + unique;
    m_port = freePort();
    m_distributionPort = freePort();
}

// The runtime has to be gone before the members that describe its folder and process are
// destroyed.
EjabberdServer::~EjabberdServer() { stop(); }

QString EjabberdServer::templatePath()
{
    return QDir::cleanPath(QStringLiteral(ANLAN_DEVSERVER_DATA) +
                           QStringLiteral("/../ejabberd/ejabberd.yml.in"));
}

QString EjabberdServer::missing()
{
    if (!QFile::exists(QString::fromLatin1(kControlScript)) || erlangLibraries().isEmpty())
        return QStringLiteral("ejabberd is not installed (apt-get install ejabberd)");
    if (QStandardPaths::findExecutable(QStringLiteral("erl")).isEmpty())
        return QStringLiteral("the Erlang runtime (erl) is not on PATH");
    return {};
}

bool EjabberdServer::enableTls(bool requireEncryption)
{
    // The listener requires STARTTLS always, as the package's does.
    Q_UNUSED(requireEncryption);
    return makeCertificate(m_dir.path(), m_domain, &m_certFile, &m_keyFile, &m_error);
}

QProcessEnvironment EjabberdServer::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("EJABBERD_CONFIG_PATH"), m_configFile);
    env.insert(QStringLiteral("EJABBERD_LOG_PATH"), m_logFile);
    env.insert(QStringLiteral("ERL_LIBS"), erlangLibraries());
    env.insert(QStringLiteral("ERL_CRASH_DUMP"), m_dir.path() + QStringLiteral("/logs/erl_crash.dump"));
    // With 0 bytes allowed, the runtime writes no crash dump.
    env.insert(QStringLiteral("ERL_CRASH_DUMP_BYTES"), QStringLiteral("0"));
    // The runtime keeps nothing in the real home.
    env.insert(QStringLiteral("HOME"), m_dir.path());
    // The sanitizers' settings of the test program mean nothing to the runtime.
    env.remove(QStringLiteral("LD_PRELOAD"));
    return env;
}

QStringList EjabberdServer::distributionArguments() const
{
    // Both nodes get these arguments. No epmd daemon is started or asked for a port: the server's
    // node listens on the fixed distribution port and the registering node dials the same number.
    return {"-setcookie", m_cookie, "-start_epmd", "false", "-erl_epmd_port",
            QString::number(m_distributionPort)};
}

bool EjabberdServer::writeConfig()
{
    QFile in(templatePath());
    if (!in.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("ejabberd config template missing: ") + templatePath();
        return false;
    }
    QString text = QString::fromUtf8(in.readAll());
    // The port and certificate paths are fixed into the file here, so enableTls() must have run
    // before, and the file is written anew for each attempt because the ports may have changed.
    text.replace(QStringLiteral("@DOMAIN@"), m_domain);
    text.replace(QStringLiteral("@PORT@"), QString::number(m_port));
    text.replace(QStringLiteral("@CERTFILE@"), m_certFile);
    text.replace(QStringLiteral("@KEYFILE@"), m_keyFile);
    text.replace(QStringLiteral("@RESUME_TIMEOUT@"), QString::number(m_resumeSeconds > 0 ? m_resumeSeconds : kDefaultResumeSeconds));
    QDir().mkpath(m_dir.path() + QStringLiteral("/logs"));
    QDir().mkpath(m_dir.path() + QStringLiteral("/spool"));
    QFile out(m_configFile);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(text.toUtf8()) < 0) {
        m_error = QStringLiteral("cannot write ") + m_configFile;
        return false;
    }
    return true;
}

bool EjabberdServer::addAccount(const QString &user, const QString &password)
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder for ejabberd");
        return false;
    }
    if (!plainErlangText(user) || !plainErlangText(password)) {
        m_error = QStringLiteral("an account name or password with a quote or backslash");
        return false;
    }
    // Registration needs a live node to call, so an account added earlier waits in m_accounts
    // until start() has brought the server up.
    if (!isRunning()) {
        m_accounts << QStringList{user, password};
        return true;
    }
    return registerAccounts({QStringList{user, password}});
}

// One short-lived hidden node asks the server to register every account: one runtime start
// for all of them.
bool EjabberdServer::registerAccounts(const QList<QStringList> &accounts)
{
    // With nothing to register, the cost of booting a second runtime is saved.
    if (accounts.isEmpty())
        return true;
    // For user peer with password pw2 the call's arguments become <<"peer"/utf8>>, the domain and
    // <<"pw2"/utf8>>. The multi-argument arg() substitutes in one pass, so a password containing
    // %1 is left as it is.
    QStringList calls;
    for (const QStringList &a : accounts)
        calls << QStringLiteral("rpc:call(N, ejabberd_auth, try_register, [<<\"%1\"/utf8>>, <<\"%2\"/utf8>>, <<\"%3\"/utf8>>])")
                     .arg(a.at(0), m_domain, a.at(1));
    // The node exits 0 only if every call answered ok, and runProgram() turns any other exit into
    // a failure. The results are printed first, so the error text shows which call went wrong.
    const QString script =
        QStringLiteral("N = '%1', R = [%2], io:format(\"~p~n\", [R]), "
                       "halt(case lists:all(fun(X) -> X == ok end, R) of true -> 0; false -> 1 end).")
            .arg(m_node, calls.join(QStringLiteral(", ")));
    // The first helper of node anlan_7_ab@localhost is ctl1_anlan_7_ab@localhost: the prefix makes
    // the name distinct and the host part stays valid.
    const QString ctlNode = QStringLiteral("ctl%1_%2").arg(++m_ctlCount).arg(m_node);
    // The helper must not listen, since the distribution port it is given is already held by the
    // server's node.
    QStringList args{"-sname", ctlNode, "-hidden", "-noinput", "-dist_listen", "false"};
    args << distributionArguments() << "-eval" << script;
    QString output;
    if (!runProgram(QStringLiteral("erl"), args, &m_error, &output, environment(), kRegisterLimitMs)) {
        m_error = QStringLiteral("registering accounts: ") + m_error;
        return false;
    }
    return true;
}

bool EjabberdServer::start()
{
    if (isRunning())
        return true;
    if (const QString why = missing(); !why.isEmpty()) {
        m_error = why;
        return false;
    }
    // A certificate the test made earlier through enableTls() is kept, so clients already told to
    // trust it still can.
    if (m_certFile.isEmpty() && !enableTls(true))
        return false;
    for (int attempt = 1; attempt <= kPortTries; ++attempt) {
        switch (startOnce()) {
        case Outcome::Started: {
            // The queue is emptied so that a later start() does not try to register the same
            // accounts again.
            const QList<QStringList> accounts = m_accounts;
            m_accounts.clear();
            if (registerAccounts(accounts))
                return true;
            // A start that reports failure leaves no server running.
            stop();
            return false;
        }
        case Outcome::Failed:
            return false;
        case Outcome::PortTaken:
            // Both ports are replaced because the eaddrinuse text that led here does not tell
            // which of the two was taken.
            m_port = freePort();
            m_distributionPort = freePort();
            break;
        }
    }
    m_error = QStringLiteral("ejabberd found no free port in %1 attempts").arg(kPortTries);
    return false;
}

EjabberdServer::Outcome EjabberdServer::startOnce()
{
    if (m_port == 0 || m_distributionPort == 0) {
        m_error = QStringLiteral("no free port for ejabberd");
        return Outcome::Failed;
    }
    if (!writeConfig())
        return Outcome::Failed;
    QFile log(m_logFile);
    // The log outlives a stopped server. Reading from its present size on keeps an earlier run's
    // lines from counting: with 4000 bytes already there, only what follows byte 4000 is searched.
    const qint64 logStart = log.exists() ? log.size() : 0;
    // This must match ejabberd's log line to the letter, port included; if the wording differs,
    // the loop below runs until its deadline.
    const QByteArray listening =
        "Start accepting TCP connections at 127.0.0.1:" + QByteArray::number(m_port) + " for ejabberd_c2s";

    m_process = std::make_unique<QProcess>();
    m_process->setProcessEnvironment(environment());
    m_process->setWorkingDirectory(m_dir.path());
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    QStringList args{"-sname", m_node, "-noinput", "-kernel", "inet_dist_use_interface", "{127,0,0,1}"};
    // The inner quotes are part of the argument: Mnesia expects its dir value to be an Erlang
    // string.
    args << distributionArguments()
         << "-mnesia" << "dir" << QStringLiteral("\"%1/spool\"").arg(m_dir.path()) << "-s" << "ejabberd";
    m_process->start(QStringLiteral("erl"), args);
    if (!m_process->waitForStarted(5000)) {
        m_error = QStringLiteral("erl could not be started: ") + m_process->errorString();
        m_process.reset();
        return Outcome::Failed;
    }
    QByteArray output;
    const int bootLimitMs = scaledLimitMs(kBootLimitMs);
    QDeadlineTimer deadline(bootLimitMs);
    bool activated = false;
    while (!deadline.hasExpired()) {
        output += m_process->readAll();
        QByteArray logged;
        if (log.open(QIODevice::ReadOnly)) {
            log.seek(logStart);
            logged = log.readAll();
            log.close();
        }
        // A taken port can show up in the log or in the runtime's own output, and the runtime may
        // live on after it, so this is checked even while the process is running.
        const bool taken = logged.contains("eaddrinuse") || output.contains("eaddrinuse");
        if (m_process->state() == QProcess::NotRunning || taken) {
            // Whatever is left in the pipe is read before stop(), which deletes the process
            // object.
            output += m_process->readAll();
            stop();
            if (taken)
                return Outcome::PortTaken;
            m_error = QStringLiteral("ejabberd exited at start: ") + tail(QString::fromUtf8(output)) +
                      QStringLiteral("\n") + tail(QString::fromUtf8(logged));
            return Outcome::Failed;
        }
        activated = activated || logged.contains(listening);
        // Only once ejabberd said it listens: before that, a connection could reach whatever
        // else holds the port.
        if (activated) {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, quint16(m_port));
            if (probe.waitForConnected(200)) {
                probe.disconnectFromHost();
                return Outcome::Started;
            }
        }
        // Serves as the pause between two looks at the log, and ends early if the runtime exits.
        // It also lets QProcess take in output without an event loop.
        m_process->waitForFinished(50);
    }
    // The message is built before stop() because it still reads from the process.
    m_error = QStringLiteral("ejabberd did not accept connections on port %1 within %2 ms: ")
                  .arg(m_port)
                  .arg(bootLimitMs) +
              tail(QString::fromUtf8(output + m_process->readAll()));
    stop();
    return Outcome::Failed;
}

// The runtime takes SIGTERM as an orderly stop: the database is closed.
void EjabberdServer::stop() { stopProcess(m_process, 15000); }

bool EjabberdServer::isRunning() const { return running(m_process); }

} // namespace testsupport
