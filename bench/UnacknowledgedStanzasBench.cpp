// The chat stream's list of stanzas the server has not counted yet, at 10 and at 10,000
// stanzas: handing them over (each is kept in the list with its number), the server's counts
// taking them off the list, and the resumption after a dropped link sending again every one
// the server never had. The stream goes through a relay of the tests' support to a prosody of
// its own (TLS, stream management with resumption); the stanzas are short headline messages
// to an account that is offline (the server drops them: nothing comes back, nothing is
// stored). Reported per run:
//   handed_us         interface-thread time of one sendElement(), on average
//   counted_ms        from the last hand-over until the server's counts emptied the list
//   resumed_ms        from the cut until the stream is logged in again (the reconnection's
//                     pause included)
//   resent_ms         from the resumption until the server counted every stanza sent again
//   longest_stall_ms  the interface thread's longest silence from the cut until then (a
//                     5 ms timer's largest gap, as bench_ChatFloodBench measures it)
//   own_stall_ms      the same without the time the thread stood ready while other processes
//                     had the cores (as the tests' InterfaceWatch counts it)
//   cpu_ms            the interface thread's CPU time over the same span
//
//   bench/bench_UnacknowledgedStanzasBench [--benchmark_repetitions=3]
#include "Heartbeat.h"
#include "RelayedChatLogin.h"

#include "platform/xmpp/XmppReconnect.h"
#include "platform/xmpp/XmppStream.h"
#include "platform/xmpp/XmppStreamDelegate.h"

#include "support/InterfaceWatch.h"
#include "support/LoopbackRelay.h"
#include "support/ProsodyFixture.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <memory>

namespace {

struct Login : platform::XmppStreamDelegate {
    int authentications = 0;
    void xmppStreamDidConnect(platform::XmppStream *s) override { s->authenticateWithPassword("secret"); }
    void xmppStreamDidAuthenticate(platform::XmppStream *) override { ++authentications; }
};

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Setup {
    testsupport::ProsodyServer server;
    std::unique_ptr<testsupport::LoopbackRelay> relay;
    platform::XmppStream stream;
    platform::XmppReconnect reconnect;
    Login login;

    bool start()
    {
        if (!benchsupport::startAliceThroughARelay(server, relay, stream, &login))
            return false;
        reconnect.activate(&stream);
        return stream.connectWithTimeout() && testsupport::waitFor([&] { return login.authentications == 1; }, 30000);
    }
    ~Setup()
    {
        reconnect.deactivate();
        stream.removeDelegate(&login);
    }
    // Hands over n headline messages to bob (offline); the mean time of one call, in µs.
    double handOver(int n, const QString &tag)
    {
        const QString to = QStringLiteral("bob@") + server.domain();
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < n; ++i) {
            platform::XmlElement m(QStringLiteral("message"));
            m.setAttribute(QStringLiteral("type"), QStringLiteral("headline"));
            m.setAttribute(QStringLiteral("to"), to);
            m.setAttribute(QStringLiteral("id"), QStringLiteral("%1-%2").arg(tag).arg(i));
            platform::XmlElement body(QStringLiteral("body"));
            body.setText(QStringLiteral("第%1条：明天上午九点在三楼会议室开会，请各位老师准时到会").arg(i));
            m.addChild(body);
            stream.sendElement(m);
        }
        return double(clock.nsecsElapsed()) / 1e3 / n;
    }
};

void BM_UnacknowledgedStanzas(benchmark::State &state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        Setup setup;
        if (!setup.start()) {
            state.SkipWithError("the stream did not log in");
            break;
        }
        platform::XmppStream &stream = setup.stream;
        constexpr int kLimitMs = 120000;

        // Handed over on a link that passes everything: the server counts them as they come.
        state.counters["handed_us"] = setup.handOver(n, QStringLiteral("a"));
        const qsizetype listed = stream.unacknowledgedStanzas();
        QElapsedTimer counted;
        counted.start();
        if (!testsupport::waitFor([&] { return stream.unacknowledgedStanzas() == 0; }, kLimitMs)) {
            state.SkipWithError("the server did not count every stanza");
            break;
        }
        state.counters["counted_ms"] = double(counted.nsecsElapsed()) / 1e6;
        state.counters["listed_at_most"] = double(listed);

        // Handed over on a link that passes nothing any more, then cut: the resumed session
        // sends them all again.
        setup.relay->dropOpenConnectionsNow();
        setup.handOver(n, QStringLiteral("b"));
        if (stream.unacknowledgedStanzas() < n) {
            state.SkipWithError("the stanzas on the dead link are not listed");
            break;
        }
        QElapsedTimer span;
        span.start();
        const double cpuBefore = threadCpuMs();
        benchsupport::Heartbeat beat;
        testsupport::InterfaceWatch watch;
        setup.relay->cutOpenConnections();
        if (!testsupport::waitFor([&] { return setup.login.authentications == 2; }, kLimitMs) ||
            !stream.resumedSession()) {
            state.SkipWithError("the session was not resumed");
            break;
        }
        const double resumedMs = double(span.nsecsElapsed()) / 1e6;
        if (!testsupport::waitFor([&] { return stream.unacknowledgedStanzas() == 0; }, kLimitMs)) {
            state.SkipWithError("the server did not count the stanzas sent again");
            break;
        }
        state.counters["resumed_ms"] = resumedMs;
        state.counters["resent_ms"] = double(span.nsecsElapsed()) / 1e6 - resumedMs;
        state.counters["longest_stall_ms"] = beat.longestMs();
        state.counters["own_stall_ms"] = double(watch.longestMs());
        state.counters["cpu_ms"] = threadCpuMs() - cpuBefore;
    }
}
BENCHMARK(BM_UnacknowledgedStanzas)->Arg(10)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
