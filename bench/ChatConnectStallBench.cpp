// The chat stream's connection while what it waits for does not answer: the interface
// thread's longest silence (the flood benchmark's Heartbeat) from the connection's start until
// the stream has given up or logged in.
//   - BM_ResolverNeverAnswers: the system's resolver is silent about the chat server's name
//     for 10 s and then fails, as glibc's resolver gives up on a name server that never
//     answers (two tries of 5 s). The program's own getaddrinfo stands in for the system's
//     for names under .silent.test, whoever asks (the library or the stream's own lookup).
//   - BM_HandshakeStalls: a server of the benchmark's own takes STARTTLS, answers <proceed/>,
//     reads the client's ClientHello and says nothing for the argument's milliseconds before
//     it goes on with the handshake and the login.
//   - BM_NothingHappens: the same watch over 10 s with nothing to do, the machine's share.
// Each connection run starts with a connection refused at once, so that the library's first
// load is not counted. The stream alone, as the application holds it on its interface thread.
#include "Heartbeat.h"

#include "support/ChatServer.h"
#include "support/RecordTlsServer.h"

#include "platform/app/ApplicationHome.h"
#include "platform/xmpp/XmppJID.h"
#include "platform/xmpp/XmppStream.h"
#include "platform/xmpp/XmppStreamDelegate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <thread>
#include <unistd.h>

// The program's definition is the one every library calls (the C library's is found behind
// it): a name under .silent.test waits as long as glibc waits for a silent name server.
extern "C" int getaddrinfo(const char *node, const char *service, const struct addrinfo *hints,
                           struct addrinfo **res)
{
    using Real = int (*)(const char *, const char *, const struct addrinfo *, struct addrinfo **);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "getaddrinfo"));
    if (node && QByteArray(node).endsWith(".silent.test")) {
        std::this_thread::sleep_for(std::chrono::seconds(10));
        return EAI_AGAIN;
    }
    return real(node, service, hints, res);
}

namespace {

const QString kDomain = QStringLiteral("anlan.local");

// A home of its own for each run.
struct Home {
    QTemporaryDir dir;
    Home()
    {
        platform::ApplicationHome::setPath(dir.path());
        platform::ApplicationHome::ensureLayout();
    }
    ~Home() { platform::ApplicationHome::setPath(QString()); }
};

// Logs in with any password when the stream connects; remembers how the attempt ended.
struct Attempt : platform::XmppStreamDelegate {
    bool authenticated = false;
    bool disconnected = false;
    void xmppStreamDidConnect(platform::XmppStream *s) override { s->authenticateWithPassword(QStringLiteral("pw")); }
    void xmppStreamDidAuthenticate(platform::XmppStream *) override { authenticated = true; }
    void xmppStreamDidDisconnect(platform::XmppStream *, const QString &) override { disconnected = true; }
};

// A port on loopback where nothing listens.
int closedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// One connection of the stream to host:port, watched from its start until it logged in or
// gave up; false when it did neither within the limit.
bool watchConnection(benchmark::State &state, platform::XmppStream &stream, Attempt &attempt,
                     const QString &host, int port)
{
    stream.setHostName(host);
    stream.setHostPort(port);
    attempt = Attempt();
    QElapsedTimer wall;
    wall.start();
    benchsupport::Heartbeat beat;
    // A stream that finds the attempt failed within the call says so by its answer alone.
    const bool started = stream.connectWithTimeout();
    const bool ended = started ? benchsupport::waitUntil([&] { return attempt.authenticated || attempt.disconnected; }, 60000)
                               : !benchsupport::waitUntil([] { return false; }, 50); // the watch's next beat
    state.counters["failed_in_the_call"] = started ? 0 : 1;
    state.counters["longest_stall_ms"] = beat.longestMs();
    state.counters["attempt_ms"] = double(wall.nsecsElapsed()) / 1e6;
    return ended;
}

// Connects once to a closed port: the library is loaded and the first attempt's costs paid.
bool warmUp(platform::XmppStream &stream, Attempt &attempt)
{
    stream.setHostName(QStringLiteral("127.0.0.1"));
    stream.setHostPort(closedPort());
    attempt = Attempt();
    stream.connectWithTimeout();
    return benchsupport::waitUntil([&] { return attempt.disconnected; }, 30000);
}

void BM_ResolverNeverAnswers(benchmark::State &state)
{
    for (auto _ : state) {
        Home home;
        platform::XmppStream stream;
        Attempt attempt;
        stream.addDelegate(&attempt);
        stream.setMyJID(platform::XmppJID::jidWithUser(QStringLiteral("alice"), kDomain));
        if (!warmUp(stream, attempt)) {
            state.SkipWithError("the refused connection did not end");
            break;
        }
        if (!watchConnection(state, stream, attempt, QStringLiteral("chat.silent.test"), 5222))
            state.SkipWithError("the stream neither logged in nor gave up");
        stream.removeDelegate(&attempt);
    }
}
BENCHMARK(BM_ResolverNeverAnswers)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The yardstick: the same watch over 10 s in which nothing happens, for what the machine's
// load alone costs the interface thread.
void BM_NothingHappens(benchmark::State &state)
{
    for (auto _ : state) {
        benchsupport::Heartbeat beat;
        benchsupport::waitUntil([] { return false; }, 10000);
        state.counters["longest_stall_ms"] = beat.longestMs();
    }
}
BENCHMARK(BM_NothingHappens)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_HandshakeStalls(benchmark::State &state)
{
    for (auto _ : state) {
        Home home;
        QTemporaryDir certs;
        QString certificate, key, error;
        if (!testsupport::ChatServer::makeCertificate(certs.path(), kDomain, &certificate, &key, &error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        testsupport::RecordTlsServer server(certificate, key, kDomain);
        server.setHandshakeStallMs(int(state.range(0)));
        if (!server.start()) {
            state.SkipWithError("the server did not start");
            break;
        }
        platform::XmppStream stream;
        Attempt attempt;
        stream.addDelegate(&attempt);
        stream.setMyJID(platform::XmppJID::jidWithUser(QStringLiteral("alice"), kDomain));
        stream.setTrustedCertificateFile(certificate);
        if (!warmUp(stream, attempt)) {
            state.SkipWithError("the refused connection did not end");
            break;
        }
        if (!watchConnection(state, stream, attempt, QStringLiteral("127.0.0.1"), server.port()))
            state.SkipWithError("the stream neither logged in nor gave up");
        if (!attempt.authenticated)
            state.SkipWithError(qPrintable(QStringLiteral("not logged in; server: ") + server.errorText()));
        stream.removeDelegate(&attempt);
        stream.disconnect();
    }
}
BENCHMARK(BM_HandshakeStalls)->Arg(8000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
