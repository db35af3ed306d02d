// A 2 MB message body (a long voice clip or a large picture) sent through a link that reads
// 400 KB/s, with nothing else arriving: the time until the peer has it, against the time the
// link itself needs for the bytes the stream wrote (relayed bytes / rate). The chat stream
// goes through a relay of the tests' support to a prosody of its own, with TLS; the peer is
// connected to prosody directly.
//
//   bench/bench_StreamUploadBench [--benchmark_repetitions=3]
#include "RelayedChatLogin.h"
#include "platform/xmpp/XmppStream.h"
#include "platform/xmpp/XmppStreamDelegate.h"

#include "support/ChatPeer.h"
#include "support/LoopbackRelay.h"
#include "support/ProsodyFixture.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

constexpr int kRate = 400 * 1024;
constexpr qsizetype kBody = 2 * 1000 * 1000;

struct Login : platform::XmppStreamDelegate {
    int drops = 0;
    void xmppStreamDidConnect(platform::XmppStream *s) override { s->authenticateWithPassword("secret"); }
    void xmppStreamDidDisconnect(platform::XmppStream *, const QString &error) override
    {
        if (!error.isEmpty())
            ++drops;
    }
};

struct Setup {
    testsupport::ProsodyServer server;
    std::unique_ptr<testsupport::LoopbackRelay> relay;
    platform::XmppStream stream;
    Login login;
    std::unique_ptr<testsupport::ChatPeer> bob;

    bool start(int relayReceiveBuffer = 0)
    {
        if (!benchsupport::startAliceThroughARelay(server, relay, stream, &login, relayReceiveBuffer))
            return false;
        bob = std::make_unique<testsupport::ChatPeer>(server, "bob", "pw2");
        return stream.connectWithTimeout() &&
               testsupport::waitFor([&] { return stream.isAuthenticated(); }, 30000) && bob->login();
    }
};

void BM_TwoMegabyteBodyThroughASlowLink(benchmark::State &state)
{
    Setup setup;
    if (!setup.start()) {
        state.SkipWithError("the chat server or the stream did not start");
        return;
    }
    setup.relay->setUpstreamRate(kRate);
    const QString body(kBody, QLatin1Char('v'));
    double linkSeconds = 0;
    double elapsedSeconds = 0;
    for (auto _ : state) {
        const qsizetype before = setup.bob->messages.size();
        const qint64 relayedBefore = setup.relay->upstreamBytes();
        platform::XmlElement m("message");
        m.setAttribute("to", "bob@" + setup.server.domain());
        m.setAttribute("type", "chat");
        platform::XmlElement b("body");
        b.setText(body);
        m.addChild(b);
        QElapsedTimer clock;
        clock.start();
        setup.stream.sendElement(m);
        const bool arrived = testsupport::waitFor([&] { return setup.bob->messages.size() > before; }, 120000);
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        if (!arrived) {
            state.SkipWithError("the body did not arrive within 120 s");
            return;
        }
        state.SetIterationTime(seconds);
        elapsedSeconds += seconds;
        linkSeconds += double(setup.relay->upstreamBytes() - relayedBefore) / kRate;
    }
    state.counters["link_s"] = benchmark::Counter(linkSeconds, benchmark::Counter::kAvgIterations);
    state.counters["x_of_link"] = elapsedSeconds / linkSeconds;
    setup.stream.removeDelegate(&setup.login);
}
BENCHMARK(BM_TwoMegabyteBodyThroughASlowLink)->UseManualTime()->Iterations(3)->Unit(benchmark::kSecond);

// A 200,000-character body (a voice clip) to a server that reads its client at 3,000 B/s and
// keeps 16 KiB for it: the stream's own limits, unscaled (45 s without movement). `drops` are
// the connections lost meanwhile (the reconnection is not running: a drop ends the run), and
// `copies` the bodies the peer received.
void BM_VoiceClipThroughAThrottledServer(benchmark::State &state)
{
    constexpr int kThrottled = 3000;
    Setup setup;
    if (!setup.start(16 * 1024)) {
        state.SkipWithError("the chat server or the stream did not start");
        return;
    }
    setup.relay->setUpstreamRate(kThrottled);
    const QString body(200 * 1000, QLatin1Char('v'));
    int drops = 0;
    qsizetype copies = 0;
    for (auto _ : state) {
        const qsizetype before = setup.bob->messages.size();
        platform::XmlElement m("message");
        m.setAttribute("to", "bob@" + setup.server.domain());
        m.setAttribute("type", "chat");
        platform::XmlElement b("body");
        b.setText(body);
        m.addChild(b);
        QElapsedTimer clock;
        clock.start();
        setup.stream.sendElement(m);
        const bool arrived = testsupport::waitFor(
            [&] { return setup.bob->messages.size() > before || setup.login.drops > 0; }, 240000);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        drops += setup.login.drops;
        // A second copy would come within seconds of the first.
        testsupport::waitFor([&] { return setup.bob->messages.size() > before + 1; }, 3000);
        copies += setup.bob->messages.size() - before;
        if (!arrived || setup.login.drops > 0) {
            state.SkipWithError("dropped, or nothing arrived within 240 s");
            break;
        }
    }
    state.counters["drops"] = drops;
    state.counters["copies"] = double(copies);
    setup.stream.removeDelegate(&setup.login);
}
BENCHMARK(BM_VoiceClipThroughAThrottledServer)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
