// The chat's promise under a bad network and a dying application: every message exactly once
// on every device, in the order its sender sent it.
//
// Two accounts with two devices each; every device is the chat's stream service in a process
// of its own with a home of its own, and reaches a chat server of the soak's own through a
// relay of its own. The first device of each account sends MESSAGES numbered messages to the
// other account while the relays cut a device's link CUTS times and the sending devices are
// killed (SIGKILL) KILLS times and started again at once, each at a random point of the
// sending. When every device holds every message (or the limit passed) and nothing more came
// for a quiet while, each device's own archive is read and counted: the other account's messages and its own
// account's (sent from this device's outbox, or copies of what the other device sent).
//
//   build/ci/bench/bench_ChatSoak [--server prosody|ejabberd] [--messages 2000] [--cuts 20]
//                                 [--kills 5] [--seed N] [--limit-seconds 900]
//
// Exit status 0 when every device and both accounts' archives on the server hold every
// message exactly once (the devices in order), else 1. Each message some device or the
// server holds wrongly is printed with what its sending device's log says of it.
// Not a test: it runs minutes, and is run by hand (bench/README.md).
#include "shell/XmppStreamService.h"

#include "data/ServerConfig.h"
#include "platform/app/UserDefaults.h"
#include "platform/xmpp/XmppMessageArchivingStorage.h"
#include "platform/xmpp/XmppOutbox.h"
#include "platform/xmpp/XmppStream.h"
#include "platform/xmpp/XmppStreamDelegate.h"

#include "support/ChatPeer.h"
#include "support/ChatServer.h"
#include "support/LoopbackRelay.h"
#include "support/Wait.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <csignal>
#include <sys/prctl.h>
#include <cstdio>
#include <memory>
#include <vector>

using namespace platform;

namespace {

const char kDeviceVariable[] = "ANLAN_SOAK_DEVICE";
const char kReportVariable[] = "ANLAN_SOAK_REPORT";
constexpr int kSendEveryMs = 10;
// After every device holds every message, how long nothing more may come before counting.
constexpr int kQuietMs = 10000;

// "user 0001": the sender and the number, in the order sent.
QString bodyOf(const QString &user, int n) { return QStringLiteral("%1 %2").arg(user).arg(n, 4, 10, QLatin1Char('0')); }

int numberOf(const QString &body, const QString &user)
{
    if (!body.startsWith(user + QLatin1Char(' ')))
        return 0;
    return body.mid(user.size() + 1).toInt();
}

XmlElement chat(const QString &to, const QString &text)
{
    XmlElement message(QStringLiteral("message"));
    message.setAttribute(QStringLiteral("type"), QStringLiteral("chat"));
    message.setAttribute(QStringLiteral("to"), to);
    XmlElement body(QStringLiteral("body"));
    body.setText(text);
    message.addChild(body);
    return message;
}

// The settings a device process gets: "user|password|host|domain|port|certificate|peer|
// messages|sends".
struct DeviceSettings {
    QString user, password, host, domain, certificate, peer;
    int port = 0;
    int messages = 0;
    bool sends = false;

    QString encode() const
    {
        return QStringList{user, password, host, domain, QString::number(port), certificate, peer,
                           QString::number(messages), sends ? QStringLiteral("1") : QStringLiteral("0")}
            .join(QLatin1Char('|'));
    }
    static DeviceSettings decode(const QString &text)
    {
        const QStringList p = text.split(QLatin1Char('|'));
        DeviceSettings s;
        if (p.size() != 9)
            return s;
        s.user = p[0];
        s.password = p[1];
        s.host = p[2];
        s.domain = p[3];
        s.port = p[4].toInt();
        s.certificate = p[5];
        s.peer = p[6];
        s.messages = p[7].toInt();
        s.sends = p[8] == QLatin1String("1");
        return s;
    }
    QString me() const { return user + QLatin1Char('@') + domain; }
    QString peerJid() const { return peer + QLatin1Char('@') + domain; }
};

std::unique_ptr<XmppStreamService> openService(const DeviceSettings &s)
{
    ServerConfig::setChat(s.host, s.domain, s.port, QStringLiteral("conference.") + s.domain);
    UserDefaults::standardUserDefaults().setObject(s.user, QStringLiteral("OAuserName"));
    UserDefaults::standardUserDefaults().setObject(s.password, QStringLiteral("OApassword"));
    UserDefaults::standardUserDefaults().synchronize();
    auto service = std::make_unique<XmppStreamService>();
    service->setTrustedCertificateFile(s.certificate);
    service->setupXmppStream();
    return service;
}

// What a device's stream and outbox did, a line each on the device's log ("trace MS PID
// WHAT ..."): what the soak prints for a message that was lost, doubled or out of order.
// Message ids are "user-number-pid", so every line of a message names its number.
class Trace : public XmppStreamDelegate {
public:
    static void line(const QString &what)
    {
        std::fprintf(stderr, "trace %lld %lld %s\n", QDateTime::currentMSecsSinceEpoch(),
                     QCoreApplication::applicationPid(), qPrintable(what));
        std::fflush(stderr);
    }
    void xmppStreamDidAuthenticate(XmppStream *s) override
    {
        line(QStringLiteral("auth resumed %1 connection %2").arg(int(s->resumedSession())).arg(++m_connections));
    }
    void xmppStreamDidDisconnect(XmppStream *s, const QString &why) override
    {
        line(QStringLiteral("drop unacknowledged %1 (%2)").arg(s->unacknowledgedStanzas()).arg(why));
    }
    void xmppStreamDidSendMessage(XmppStream *s, const XmlElement &m) override
    {
        line(QStringLiteral("send %1 unacknowledged %2 connection %3")
                 .arg(m.attribute(QStringLiteral("id")))
                 .arg(s->unacknowledgedStanzas())
                 .arg(m_connections));
    }

    // Which path brought a message with a body: live, delayed (the server kept it), a copy of
    // another device's, or the archive's catch-up.
    void xmppStreamDidReceiveMessage(XmppStream *, const XmlElement &m) override
    {
        QString path = QStringLiteral("live");
        XmlElement inner = m;
        const XmlElement result = m.child(QStringLiteral("result"), QStringLiteral("urn:xmpp:mam:2"));
        XmlElement copy = m.child(QStringLiteral("received"), QStringLiteral("urn:xmpp:carbons:2"));
        if (copy.isNull())
            copy = m.child(QStringLiteral("sent"), QStringLiteral("urn:xmpp:carbons:2"));
        if (!result.isNull()) {
            path = QStringLiteral("archive");
            inner = result.child(QStringLiteral("forwarded")).child(QStringLiteral("message"));
        } else if (!copy.isNull()) {
            path = QStringLiteral("copy");
            inner = copy.child(QStringLiteral("forwarded")).child(QStringLiteral("message"));
        } else if (m.hasChild(QStringLiteral("delay"), QStringLiteral("urn:xmpp:delay"))) {
            path = QStringLiteral("delayed ") +
                   m.child(QStringLiteral("delay"), QStringLiteral("urn:xmpp:delay")).attribute(QStringLiteral("stamp"));
        }
        if (inner.hasChild(QStringLiteral("body")))
            line(QStringLiteral("recv %1 %2").arg(inner.attribute(QStringLiteral("id")), path));
    }

private:
    int m_connections = 0;
};

// A device: connects, sends (if it is a sender) the messages it has not filed as sent yet,
// one every 10 ms, and says twice a second how many it holds each way ("in N out M").
int runDevice(const DeviceSettings &s)
{
    // Ends with the soak, whatever way the soak ends.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    auto service = openService(s);
    Trace trace;
    service->xmppStream()->addDelegate(&trace);
    XmppOutbox *outbox = service->xmppOutbox();
    QObject::connect(outbox, &XmppOutbox::kept, [](const QString &id) { Trace::line(QStringLiteral("kept ") + id); });
    QObject::connect(outbox, &XmppOutbox::notKept,
                     [](const QString &id) { Trace::line(QStringLiteral("not-kept ") + id); });
    QObject::connect(outbox, &XmppOutbox::confirmed, [](const QStringList &ids) {
        for (const QString &id : ids)
            Trace::line(QStringLiteral("confirmed ") + id);
    });
    QObject::connect(outbox, &XmppOutbox::refused, [](const QString &id, const QString &condition) {
        Trace::line(QStringLiteral("refused %1 %2").arg(id, condition));
    });
    auto held = [&](bool outgoing) {
        int count = 0;
        for (const XmppArchivedMessage &m : service->xmppMessageArchivingCoreDataStorage()->messages(s.peerJid(), s.me()))
            if (m.outgoing == outgoing)
                ++count;
        return count;
    };
    // The outbox files, as it loads, what a kill left written to it and not filed: the
    // person sees it sent after the restart, so the sending goes on after it.
    testsupport::waitFor([&] { return outbox->isLoaded(); }, 60000);
    for (const XmlElement &m : outbox->pending())
        Trace::line(QStringLiteral("loaded ") + m.attribute(QStringLiteral("id")));
    int next = 1;
    if (s.sends) {
        for (const XmppArchivedMessage &m : service->xmppMessageArchivingCoreDataStorage()->messages(s.peerJid(), s.me()))
            if (m.outgoing)
                next = std::max(next, numberOf(m.body, s.user) + 1);
    }
    Trace::line(QStringLiteral("start next %1").arg(next));
    service->connect();
    QTimer sending;
    QObject::connect(&sending, &QTimer::timeout, [&] {
        if (next > s.messages) {
            sending.stop();
            return;
        }
        XmlElement message = chat(s.peerJid(), bodyOf(s.user, next));
        message.setAttribute(QStringLiteral("id"), QStringLiteral("%1-%2-%3")
                                                       .arg(s.user)
                                                       .arg(next, 4, 10, QLatin1Char('0'))
                                                       .arg(QCoreApplication::applicationPid()));
        service->sendMessage(message);
        ++next;
    });
    if (s.sends)
        sending.start(kSendEveryMs);
    QTimer reporting;
    QObject::connect(&reporting, &QTimer::timeout, [&] {
        std::printf("in %d out %d\n", held(false), held(true));
        std::fflush(stdout);
    });
    reporting.start(500);
    return QCoreApplication::exec();
}

// Prints what the device's archive holds with the peer, in the conversation's order:
// "in BODY" or "out BODY" a line.
int runReport(const DeviceSettings &s)
{
    auto service = openService(s);
    for (const XmppArchivedMessage &m : service->xmppMessageArchivingCoreDataStorage()->messages(s.peerJid(), s.me())) {
        const std::optional<XmlElement> stanza = XmlElement::parse(m.messageStr);
        const QString id = stanza ? stanza->attribute(QStringLiteral("id")) : QString();
        std::printf("%s %s %s\n", m.outgoing ? "out" : "in", qPrintable(id.isEmpty() ? QStringLiteral("-") : id),
                    qPrintable(m.body));
    }
    std::fflush(stdout);
    return 0;
}

// One held copy of a message: its id and body.
struct Copy {
    QString id;
    QString body;
};

// One sender's messages as one device (or the server's archive) holds them.
struct Tally {
    int distinct = 0;
    int missing = 0;
    int doubled = 0;    // copies beyond the first
    int outOfOrder = 0; // a message shown after a later one of the same sender
    int foreign = 0;    // bodies that are none of the sender's numbered messages
    std::vector<int> missingNumbers, doubledNumbers, outOfOrderNumbers;
    QHash<int, QStringList> ids; // the ids of each number's copies
};

Tally tally(const QList<Copy> &copies, const QString &sender, int messages)
{
    Tally t;
    std::vector<int> seen(size_t(messages) + 1, 0);
    int highest = 0;
    for (const Copy &copy : copies) {
        const int n = numberOf(copy.body, sender);
        if (n < 1 || n > messages) {
            ++t.foreign;
            continue;
        }
        t.ids[n] << copy.id;
        if (seen[size_t(n)]++ > 0) {
            ++t.doubled;
            t.doubledNumbers.push_back(n);
        } else if (n < highest) {
            ++t.outOfOrder;
            t.outOfOrderNumbers.push_back(n);
        }
        highest = std::max(highest, n);
    }
    for (int n = 1; n <= messages; ++n) {
        if (seen[size_t(n)] > 0) {
            ++t.distinct;
        } else {
            ++t.missing;
            t.missingNumbers.push_back(n);
        }
    }
    return t;
}

// An account's archive on the server, oldest first, read as that account page by page.
QList<Copy> serverArchive(const testsupport::ChatServer &server, const QString &user, const QString &password,
                          bool *complete)
{
    *complete = false;
    testsupport::ChatPeer reader(server, user, password);
    if (!reader.login())
        return {};
    QList<Copy> copies;
    QString after;
    for (int page = 0; page < 1000; ++page) {
        const QString queryId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        XmlElement iq(QStringLiteral("iq"));
        iq.setAttribute(QStringLiteral("type"), QStringLiteral("set"));
        iq.setAttribute(QStringLiteral("id"), queryId);
        XmlElement query(QStringLiteral("query"), QStringLiteral("urn:xmpp:mam:2"));
        query.setAttribute(QStringLiteral("queryid"), queryId);
        XmlElement set(QStringLiteral("set"), QStringLiteral("http://jabber.org/protocol/rsm"));
        XmlElement max(QStringLiteral("max"));
        max.setText(QStringLiteral("100"));
        set.addChild(max);
        if (!after.isEmpty()) {
            XmlElement a(QStringLiteral("after"));
            a.setText(after);
            set.addChild(a);
        }
        query.addChild(set);
        iq.addChild(query);
        const qsizetype before = reader.messages.size();
        reader.stream.sendElement(iq);
        XmlElement answer;
        if (!testsupport::waitFor(
                [&] {
                    for (const XmlElement &i : reader.iqs)
                        if (i.attribute(QStringLiteral("id")) == queryId) {
                            answer = i;
                            return true;
                        }
                    return false;
                },
                60000))
            return copies;
        for (qsizetype i = before; i < reader.messages.size(); ++i) {
            const XmlElement result = reader.messages.at(i).child(QStringLiteral("result"), QStringLiteral("urn:xmpp:mam:2"));
            if (result.attribute(QStringLiteral("queryid")) != queryId)
                continue;
            const XmlElement m = result.child(QStringLiteral("forwarded")).child(QStringLiteral("message"));
            copies.append({m.attribute(QStringLiteral("id")), m.childText(QStringLiteral("body"))});
        }
        const XmlElement fin = answer.child(QStringLiteral("fin"), QStringLiteral("urn:xmpp:mam:2"));
        const QString last = fin.child(QStringLiteral("set"), QStringLiteral("http://jabber.org/protocol/rsm"))
                                 .childText(QStringLiteral("last"));
        if (fin.attribute(QStringLiteral("complete")) == QLatin1String("true") || last.isEmpty()) {
            *complete = answer.attribute(QStringLiteral("type")) == QLatin1String("result");
            return copies;
        }
        after = last;
    }
    return copies;
}

struct Device {
    QString name;
    DeviceSettings settings;
    std::unique_ptr<testsupport::LoopbackRelay> relay;
    QTemporaryDir home;
    std::unique_ptr<QProcess> process;
    int in = 0;
    int out = 0;
    int starts = 0;
    int sentHighest = 0;
    qint64 lastChangeMs = 0;
};

QProcessEnvironment deviceEnvironment(const Device &d, const char *variable)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(variable), d.settings.encode());
    env.insert(QStringLiteral("ANLAN_HOME"), d.home.path());
    return env;
}

void startDevice(Device &d, const QElapsedTimer &clock)
{
    d.process = std::make_unique<QProcess>();
    d.process->setProcessEnvironment(deviceEnvironment(d, kDeviceVariable));
    d.process->setStandardErrorFile(d.home.path() + QStringLiteral("/device.log"), QIODevice::Append);
    QProcess *p = d.process.get();
    QObject::connect(p, &QProcess::readyReadStandardOutput, p, [&d, p, &clock] {
        while (p->canReadLine()) {
            const QList<QByteArray> words = p->readLine().trimmed().split(' ');
            if (words.size() != 4 || words[0] != "in")
                continue;
            const int in = words[1].toInt();
            const int out = words[3].toInt();
            if (in != d.in || out != d.out)
                d.lastChangeMs = clock.elapsed();
            d.in = in;
            d.out = out;
            d.sentHighest = std::max(d.sentHighest, out);
        }
    });
    d.process->start(QCoreApplication::applicationFilePath(), {});
    ++d.starts;
}

void stopDevice(Device &d)
{
    if (!d.process)
        return;
    d.process->terminate();
    if (!d.process->waitForFinished(10000)) {
        d.process->kill();
        d.process->waitForFinished(3000);
    }
    d.process.reset();
}

int runSoak(const QCommandLineParser &options)
{
    const bool ejabberd = options.value(QStringLiteral("server")) == QLatin1String("ejabberd");
    const int messages = options.value(QStringLiteral("messages")).toInt();
    const int cuts = options.value(QStringLiteral("cuts")).toInt();
    const int kills = options.value(QStringLiteral("kills")).toInt();
    const int limitSeconds = options.value(QStringLiteral("limit-seconds")).toInt();
    const quint32 seed = options.isSet(QStringLiteral("seed")) ? options.value(QStringLiteral("seed")).toUInt()
                                                               : QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    std::printf("soak: %s, %d messages each way, %d cuts, %d kills, seed %u\n", ejabberd ? "ejabberd" : "prosody",
                messages, cuts, kills, seed);

    const auto kind = ejabberd ? testsupport::ChatServerKind::Ejabberd : testsupport::ChatServerKind::Prosody;
    if (const QString why = testsupport::chatServerMissing(kind); !why.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 2;
    }
    auto server = testsupport::makeChatServer(kind);
    if (!server->enableTls(true) || !server->addAccount(QStringLiteral("teacher"), QStringLiteral("pw1")) ||
        !server->addAccount(QStringLiteral("peer"), QStringLiteral("pw2")) || !server->start()) {
        std::fprintf(stderr, "the chat server did not start: %s\n", qPrintable(server->errorText()));
        return 2;
    }

    std::vector<std::unique_ptr<Device>> devices;
    const struct {
        const char *user, *password, *peer;
        int number;
        bool sends;
    } plan[] = {{"teacher", "pw1", "peer", 1, true},
                {"teacher", "pw1", "peer", 2, false},
                {"peer", "pw2", "teacher", 1, true},
                {"peer", "pw2", "teacher", 2, false}};
    QElapsedTimer clock;
    clock.start();
    const qint64 startEpochMs = QDateTime::currentMSecsSinceEpoch();
    for (const auto &p : plan) {
        auto d = std::make_unique<Device>();
        d->name = QStringLiteral("%1/%2").arg(QLatin1String(p.user)).arg(p.number);
        d->relay = std::make_unique<testsupport::LoopbackRelay>(server->port());
        if (!d->relay->start()) {
            std::fprintf(stderr, "a relay did not start\n");
            return 2;
        }
        d->settings = {QString::fromLatin1(p.user), QString::fromLatin1(p.password), server->host(), server->domain(),
                       server->certificateFile(), QString::fromLatin1(p.peer), d->relay->port(), messages, p.sends};
        startDevice(*d, clock);
        devices.push_back(std::move(d));
    }

    // The cuts and kills fall while the messages are being sent: each at a random point of the
    // senders' progress (messages they filed as sent, together), whatever their pace.
    struct Event {
        int atProgress;
        bool kill;
        Device *device;
    };
    std::vector<Event> events;
    for (int i = 0; i < cuts + kills; ++i) {
        const bool kill = i >= cuts;
        // A kill hits a sending device (the first of either account), a cut any device.
        Device *d = kill ? devices[size_t(random.bounded(2) * 2)].get() : devices[random.bounded(int(devices.size()))].get();
        events.push_back({1 + random.bounded(2 * messages - 1), kill, d});
    }
    std::sort(events.begin(), events.end(), [](const Event &a, const Event &b) { return a.atProgress < b.atProgress; });
    size_t nextEvent = 0;
    int cutsDone = 0;
    int killsDone = 0;
    auto progress = [&] { return devices[0]->sentHighest + devices[2]->sentHighest; };
    auto fireDue = [&] {
        while (nextEvent < events.size() && events[nextEvent].atProgress <= progress()) {
            const Event &e = events[nextEvent++];
            if (!e.kill) {
                e.device->relay->cutOpenConnections();
                ++cutsDone;
            } else if (e.device->process) {
                ::kill(pid_t(e.device->process->processId()), SIGKILL);
                e.device->process->waitForFinished(5000);
                ++killsDone;
                startDevice(*e.device, clock);
            }
        }
    };

    auto complete = [&] {
        for (const auto &d : devices)
            if (d->in < messages || d->out < messages)
                return false;
        return true;
    };
    auto quiet = [&] {
        for (const auto &d : devices)
            if (clock.elapsed() - d->lastChangeMs < kQuietMs)
                return false;
        return true;
    };
    qint64 lastPrint = 0;
    while (clock.elapsed() < qint64(limitSeconds) * 1000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        fireDue();
        if (killsDone == kills && cutsDone == cuts && complete() && quiet())
            break;
        if (clock.elapsed() - lastPrint >= 10000) {
            lastPrint = clock.elapsed();
            std::printf("%5lld s:", lastPrint / 1000);
            for (const auto &d : devices)
                std::printf("  %s in %d out %d", qPrintable(d->name), d->in, d->out);
            std::printf("\n");
            std::fflush(stdout);
        }
    }
    const qint64 endedMs = clock.elapsed();
    for (auto &d : devices)
        stopDevice(*d);

    std::printf("ended after %.1f s: %d cuts, %d kills done%s\n", double(endedMs) / 1000, cutsDone, killsDone,
                complete() ? "" : " (limit reached before every device held every message)");
    bool exact = true;
    // Each sender's numbers that some device holds wrongly, with what each device made of them.
    QMap<QString, QMap<int, QStringList>> problems;
    auto note = [&](const QString &sender, const std::vector<int> &numbers, const QString &what) {
        for (int n : numbers)
            problems[sender][n] << what;
    };
    for (auto &d : devices) {
        QProcess report;
        report.setProcessEnvironment(deviceEnvironment(*d, kReportVariable));
        report.start(QCoreApplication::applicationFilePath(), {});
        if (!report.waitForFinished(60000)) {
            std::fprintf(stderr, "reading %s's archive did not finish\n", qPrintable(d->name));
            return 2;
        }
        QList<Copy> in, out;
        for (const QByteArray &line : report.readAllStandardOutput().split('\n')) {
            const qsizetype idEnd = line.indexOf(' ', line.indexOf(' ') + 1);
            if (idEnd < 0)
                continue;
            const Copy copy{QString::fromUtf8(line.mid(line.indexOf(' ') + 1, idEnd - line.indexOf(' ') - 1)),
                            QString::fromUtf8(line.mid(idEnd + 1))};
            if (line.startsWith("in "))
                in << copy;
            else if (line.startsWith("out "))
                out << copy;
        }
        const struct {
            const char *what;
            QList<Copy> copies;
            QString sender;
        } sides[] = {{"from the other account", in, d->settings.peer}, {"its own account's", out, d->settings.user}};
        for (const auto &side : sides) {
            const Tally t = tally(side.copies, side.sender, messages);
            std::printf("%-10s %-23s %4d of %d once, %d missing, %d doubled, %d out of order, %d other"
                        " (%d starts, %d relay connections)\n",
                        qPrintable(d->name), side.what, t.distinct, messages, t.missing, t.doubled, t.outOfOrder,
                        t.foreign, d->starts, d->relay->connections());
            exact = exact && t.distinct == messages && t.doubled == 0 && t.outOfOrder == 0 && t.foreign == 0;
            note(side.sender, t.missingNumbers, d->name + QStringLiteral(" missing"));
            for (int n : t.doubledNumbers)
                problems[side.sender][n]
                    << QStringLiteral("%1 doubled (ids %2)").arg(d->name, t.ids.value(n).join(QLatin1Char(' ')));
            note(side.sender, t.outOfOrderNumbers, d->name + QStringLiteral(" out of order"));
        }
    }

    // What the server's archives hold: whether a message never reached the server, or
    // reached it twice.
    QHash<QString, QHash<QString, Tally>> archived; // account -> sender -> tally
    for (const auto &[user, password] : {std::pair{QStringLiteral("teacher"), QStringLiteral("pw1")},
                                         std::pair{QStringLiteral("peer"), QStringLiteral("pw2")}}) {
        bool complete = false;
        const QList<Copy> copies = serverArchive(*server, user, password, &complete);
        for (const QString &sender : {QStringLiteral("teacher"), QStringLiteral("peer")}) {
            const Tally t = tally(copies, sender, messages);
            archived[user][sender] = t;
            for (int n : t.doubledNumbers)
                problems[sender][n] << QStringLiteral("%1's server archive doubled (ids %2)")
                                           .arg(user, t.ids.value(n).join(QLatin1Char(' ')));
            exact = exact && t.distinct == messages && t.doubled == 0;
            std::printf("server: %-8s account's archive, %-8s messages: %4d of %d once, %d missing, %d doubled, %d out "
                        "of order%s\n",
                        qPrintable(user), qPrintable(sender), t.distinct, messages, t.missing, t.doubled, t.outOfOrder,
                        complete ? "" : " (archive not read to its end)");
        }
    }

    std::printf("%s\n", exact ? "every message exactly once on every device and the server, in order"
                              : "NOT every message exactly once and in order on every device and the server");

    // For each sender, what its sending device's log says of the messages some device holds
    // wrongly, and the connections it went through.
    for (const QString &sender : problems.keys()) {
        const auto &numbers = problems[sender];
        const Device *sending = sender == QLatin1String("teacher") ? devices[0].get() : devices[2].get();
        QFile log(sending->home.path() + QStringLiteral("/device.log"));
        QList<QByteArrayList> traces;
        if (log.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : log.readAll().split('\n'))
                if (line.startsWith("trace "))
                    traces << line.split(' ');
        }
        auto when = [&](const QByteArrayList &words) {
            return QStringLiteral("%1 s [%2]").arg(double(words.value(1).toLongLong() - startEpochMs) / 1000, 8, 'f', 3)
                .arg(QString::fromLatin1(words.value(2)));
        };
        auto rest = [](const QByteArrayList &words) { return QString::fromUtf8(words.mid(3).join(' ')); };
        std::printf("\n%s's sending device %s: its connections\n", qPrintable(sender), qPrintable(sending->name));
        int loaded = 0;
        for (const QByteArrayList &words : traces) {
            const QByteArray what = words.value(3);
            if (what == "loaded") {
                ++loaded;
            } else if (what == "auth" || what == "drop" || what == "start") {
                std::printf("  %s %s%s\n", qPrintable(when(words)), qPrintable(rest(words)),
                            what == "start" ? qPrintable(QStringLiteral(" (%1 loaded waiting)").arg(std::exchange(loaded, 0)))
                                            : "");
            }
        }
        std::printf("%s's messages some device holds wrongly: %lld\n", qPrintable(sender), qlonglong(numbers.size()));
        // The lost first, then the doubled, then those only out of order; at most 10 of each.
        auto kindOf = [](const QStringList &what) {
            const QString all = what.join(QLatin1Char(','));
            return all.contains(QLatin1String("missing")) ? 0 : all.contains(QLatin1String("doubled")) ? 1 : 2;
        };
        for (int kind = 0; kind < 3; ++kind) {
            int shown = 0;
            for (auto it = numbers.constBegin(); it != numbers.constEnd() && shown < 10; ++it) {
                if (kindOf(it.value()) != kind)
                    continue;
                ++shown;
                const int n = it.key();
                std::printf("  %s %04d: %s; server: teacher's archive %lld, peer's archive %lld\n", qPrintable(sender), n,
                            qPrintable(it.value().join(QStringLiteral(", "))),
                            qlonglong(archived[QStringLiteral("teacher")][sender].ids.value(n).size()),
                            qlonglong(archived[QStringLiteral("peer")][sender].ids.value(n).size()));
                const QByteArray prefix = QStringLiteral("%1-%2-").arg(sender).arg(n, 4, 10, QLatin1Char('0')).toUtf8();
                for (const QByteArrayList &words : traces)
                    if (words.value(3) != "recv" && words.value(4).startsWith(prefix))
                        std::printf("    %s %s\n", qPrintable(when(words)), qPrintable(rest(words)));
                // How it reached each device that holds it wrongly.
                for (const auto &d : devices) {
                    if (!it.value().join(QLatin1Char(',')).contains(d->name + QLatin1Char(' ')))
                        continue;
                    QFile received(d->home.path() + QStringLiteral("/device.log"));
                    if (!received.open(QIODevice::ReadOnly))
                        continue;
                    for (const QByteArray &line : received.readAll().split('\n')) {
                        const QByteArrayList words = line.split(' ');
                        if (words.value(0) == "trace" && words.value(3) == "recv" && words.value(4).startsWith(prefix))
                            std::printf("    %s %s: %s\n", qPrintable(when(words)), qPrintable(d->name),
                                        qPrintable(rest(words)));
                    }
                }
            }
        }
    }
    return exact ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // As the application does: a link that died is told by the write's error, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    if (qEnvironmentVariableIsSet(kDeviceVariable))
        return runDevice(DeviceSettings::decode(qEnvironmentVariable(kDeviceVariable)));
    if (qEnvironmentVariableIsSet(kReportVariable))
        return runReport(DeviceSettings::decode(qEnvironmentVariable(kReportVariable)));

    QCommandLineParser options;
    options.addHelpOption();
    options.addOption({QStringLiteral("server"), QStringLiteral("prosody or ejabberd"), QStringLiteral("kind"),
                       QStringLiteral("prosody")});
    options.addOption({QStringLiteral("messages"), QStringLiteral("messages each way"), QStringLiteral("n"),
                       QStringLiteral("2000")});
    options.addOption({QStringLiteral("cuts"), QStringLiteral("links cut"), QStringLiteral("n"), QStringLiteral("20")});
    options.addOption({QStringLiteral("kills"), QStringLiteral("sending devices killed"), QStringLiteral("n"),
                       QStringLiteral("5")});
    options.addOption({QStringLiteral("seed"), QStringLiteral("the random moments' seed"), QStringLiteral("n")});
    options.addOption({QStringLiteral("limit-seconds"), QStringLiteral("gives up counting after this"),
                       QStringLiteral("s"), QStringLiteral("900")});
    options.process(app);
    return runSoak(options);
}
