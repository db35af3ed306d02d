// The catch-up from the server's archive end to end: a fresh installation of an account whose
// archive on the server holds N messages (from another person, taken by another device of the
// account, so only the archive has them) logs in and reads them all, page by page, filing
// each. Against a prosody of its own (TLS, its archive in its own store; pages of 50) and
// against a fast archive of the tests' own (a scripted server answering from memory, pages of
// 50 too: the client's own pace). Timed from the login to the last page's commit;
// `results_per_second` is N over that time; `longest_stall_ms` the interface thread's longest
// gap meanwhile (InterfaceWatch, without the run-queue wait), `longest_stall_wall_ms` as the
// clock saw it. Every message must be filed once, in order.
//
//   QT_QPA_PLATFORM=offscreen bench/bench_CatchUpRateBench [--benchmark_filter=Fast]
#include "platform/app/ApplicationHome.h"
#include "platform/app/Scheduler.h"
#include "platform/xmpp/XmppMessageArchiveManagement.h"
#include "platform/xmpp/XmppMessageArchiving.h"
#include "platform/xmpp/XmppMessageArchivingStorage.h"
#include "platform/xmpp/XmppStream.h"
#include "platform/xmpp/XmppStreamDelegate.h"

#include "support/ChatPeer.h"
#include "support/InterfaceWatch.h"
#include "support/ProsodyFixture.h"
#include "support/RecordTlsServer.h"
#include "support/ScriptedArchive.h"
#include "support/Wait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <optional>

namespace {

struct Login : platform::XmppStreamDelegate {
    QElapsedTimer since;
    void xmppStreamDidConnect(platform::XmppStream *s) override { s->authenticateWithPassword("pw2"); }
    void xmppStreamDidAuthenticate(platform::XmppStream *s) override
    {
        since.start();
        s->sendElement(platform::XmlElement("presence"));
    }
};

// One catch-up into a fresh home from the server at host:port; the seconds it took (nothing
// when it did not end, or filed other than the n messages "m0" to "m<n-1>" in order).
std::optional<double> catchUp(const QString &domain, int port, const QString &certificate, int n,
                              benchmark::State &state)
{
    QTemporaryDir home;
    platform::ApplicationHome::setPath(home.path());
    platform::ApplicationHome::ensureLayout();
    std::optional<double> seconds;
    {
        const QString bob = "bob@" + domain;
        platform::XmppStream stream;
        stream.setHostName("127.0.0.1");
        stream.setHostPort(port);
        stream.setTrustedCertificateFile(certificate);
        stream.setMyJID(platform::XmppJID::jidWithUser("bob", domain));
        Login login;
        stream.addDelegate(&login);
        platform::XmppMessageArchivingStorage storage;
        platform::XmppMessageArchiving archiving(&storage);
        archiving.activate(&stream);
        platform::XmppMessageArchiveManagement mam(&archiving);
        const qint64 from = platform::Scheduler::instance().nowMs() - 24 * 60 * 60 * 1000;
        mam.setCatchUpFrom([from]() -> std::optional<qint64> { return from; });
        mam.activate(&stream);
        QSignalSpy caughtUp(&mam, &platform::XmppMessageArchiveManagement::caughtUp);
        const testsupport::InterfaceWatch watch;
        if (stream.connectWithTimeout() &&
            testsupport::waitFor([&] { return caughtUp.count() == 1; }, 15 * 60 * 1000)) {
            storage.flush(); // the last page's commit
            seconds = double(login.since.nsecsElapsed()) / 1e9;
        }
        state.counters["longest_stall_ms"] = double(watch.longestMs());
        state.counters["longest_stall_wall_ms"] = double(watch.longestWallMs());
        if (seconds) {
            const QList<platform::XmppArchivedMessage> filed = storage.messages("alice@" + domain, bob);
            bool inOrder = filed.size() == n;
            for (int i = 0; inOrder && i < n; ++i)
                inOrder = filed.at(i).body == QStringLiteral("m%1").arg(i);
            if (!inOrder) {
                state.SkipWithError(qPrintable(QStringLiteral("%1 filed, not the %2 in order").arg(filed.size()).arg(n)));
                seconds.reset();
            }
        }
        mam.deactivate();
        archiving.deactivate();
        stream.removeDelegate(&login);
        stream.disconnect();
        storage.close();
    }
    platform::ApplicationHome::setPath(QString());
    return seconds;
}

void report(benchmark::State &state, int n, double seconds, int runs)
{
    state.SetIterationTime(seconds);
    state.counters["results_per_second"] = benchmark::Counter(double(n) * runs / seconds, benchmark::Counter::kDefaults);
}

void BM_CatchUpFromProsody(benchmark::State &state)
{
    const int n = int(state.range(0));
    testsupport::ProsodyServer server;
    if (!server.addAccount("alice", "secret") || !server.addAccount("bob", "pw2") || !server.start()) {
        state.SkipWithError("prosody did not start");
        return;
    }
    {
        // Bob's other device takes them: only the archive keeps them for a new installation.
        testsupport::ChatPeer otherDevice(server, "bob", "pw2");
        testsupport::ChatPeer alice(server, "alice", "secret");
        if (!otherDevice.login() || !alice.login()) {
            state.SkipWithError("the senders did not log in");
            return;
        }
        for (int i = 0; i < n; ++i)
            alice.say("bob@" + server.domain(), QStringLiteral("m%1").arg(i));
        if (!testsupport::waitFor([&] { return otherDevice.messages.size() == n; }, 10 * 60 * 1000)) {
            state.SkipWithError("the archive was not filled");
            return;
        }
    }
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        const std::optional<double> seconds =
            catchUp(server.domain(), server.port(), server.certificateFile(), n, state);
        if (!seconds) {
            state.SkipWithError("the catch-up did not end with every message once");
            return;
        }
        total += *seconds;
        ++runs;
        state.SetIterationTime(*seconds);
    }
    if (runs > 0)
        report(state, n, total, runs);
}

void BM_CatchUpFromFastArchive(benchmark::State &state)
{
    const int n = int(state.range(0));
    // Its certificate serves the scripted server too; prosody itself is not asked.
    testsupport::ProsodyServer certificates;
    if (!certificates.enableTls(true) || !certificates.start()) {
        state.SkipWithError("no certificate");
        return;
    }
    const QString domain = certificates.domain();
    const qint64 now = platform::Scheduler::instance().nowMs();
    QList<QByteArray> messages;
    for (int i = 0; i < n; ++i)
        messages << testsupport::ScriptedArchive::chatMessage("alice@" + domain, "bob@" + domain, i, n, now);
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        testsupport::ScriptedArchive archive("bob@" + domain, messages, 50);
        testsupport::RecordTlsServer server(certificates.certificateFile(), certificates.keyFile(), domain);
        server.setIqAnswer(archive.answer());
        if (!server.start()) {
            state.SkipWithError("the archive's server did not start");
            return;
        }
        const std::optional<double> seconds = catchUp(domain, server.port(), certificates.certificateFile(), n, state);
        if (!seconds) {
            state.SkipWithError("the catch-up did not end with every message once");
            return;
        }
        total += *seconds;
        ++runs;
        state.SetIterationTime(*seconds);
    }
    if (runs > 0)
        report(state, n, total, runs);
}

BENCHMARK(BM_CatchUpFromProsody)->Arg(10)->Arg(5000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatchUpFromFastArchive)->Arg(10)->Arg(5000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
