// The outbox of messages the server has not confirmed: handing one more over, and opening it
// (what a start or a new session pays), with 10 and with 10,000 messages already waiting (a
// person who wrote for a long time without a connection).
#include "platform/xmpp/XmppOutbox.h"
#include "platform/xmpp/XmppStream.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

platform::XmlElement message(int i)
{
    platform::XmlElement m(QStringLiteral("message"));
    m.setAttribute(QStringLiteral("type"), QStringLiteral("chat"));
    m.setAttribute(QStringLiteral("to"), QStringLiteral("peer@anlan.local"));
    platform::XmlElement body(QStringLiteral("body"));
    body.setText(QStringLiteral("message number %1, a line of ordinary length").arg(i));
    m.addChild(body);
    return m;
}

void fill(platform::XmppOutbox &outbox, int count)
{
    for (int i = 0; i < count; ++i)
        outbox.sendMessage(message(i));
}

void BM_OutboxHandOver(benchmark::State &state)
{
    QTemporaryDir dir;
    platform::XmppOutbox outbox(dir.filePath(QStringLiteral("XMPPOutbox.sqlite")));
    fill(outbox, int(state.range(0)));
    int i = int(state.range(0));
    for (auto _ : state) {
        if (!outbox.sendMessage(message(++i)))
            state.SkipWithError("the outbox refused a message");
    }
}
BENCHMARK(BM_OutboxHandOver)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_OutboxOpenAndRead(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("XMPPOutbox.sqlite"));
    {
        platform::XmppOutbox outbox(path);
        fill(outbox, int(state.range(0)));
    }
    for (auto _ : state) {
        platform::XmppOutbox outbox(path);
        const bool known = outbox.isPending(QStringLiteral("none"));
        const auto pending = outbox.pending();
        benchmark::DoNotOptimize(known);
        if (pending.size() != state.range(0))
            state.SkipWithError("the outbox lost messages");
    }
}
BENCHMARK(BM_OutboxOpenAndRead)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
