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
    void xmppStreamDidConnect(platform::XmppStream *s) override { s->authenticateWithPassword("secret"); }
};

struct Setup {
    testsupport::ProsodyServer server;
    std::unique_ptr<testsupport::LoopbackRelay> relay;
    platform::XmppStream stream;
    Login login;
    std::unique_ptr<testsupport::ChatPeer> bob;

    bool start()
    {
        if (!benchsupport::startAliceThroughARelay(server, relay, stream, &login))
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
