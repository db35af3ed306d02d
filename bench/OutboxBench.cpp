// The outbox of messages the server has not confirmed: handing one more over, and opening it
// (what a start pays), with 10 and with 10,000 messages already waiting (a person who wrote
// for a long time without a connection). The file is written on the outbox's own thread: what
// counts for the interface is the calling thread's time, measured apart from the wait for the
// disk.
#include "platform/xmpp/XmppOutbox.h"
#include "platform/xmpp/XmppStream.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>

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

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Runs the event loop (sleeping between events) until the outbox has answered for n messages.
void waitAnswered(platform::XmppOutbox &outbox, int n)
{
    int answered = 0;
    QEventLoop loop;
    auto count = [&] {
        if (++answered >= n)
            loop.quit();
    };
    const auto a = QObject::connect(&outbox, &platform::XmppOutbox::kept, &loop, count);
    const auto b = QObject::connect(&outbox, &platform::XmppOutbox::notKept, &loop, count);
    if (n > 0)
        loop.exec();
    QObject::disconnect(a);
    QObject::disconnect(b);
}

void waitLoaded(platform::XmppOutbox &outbox)
{
    if (outbox.isLoaded())
        return;
    QEventLoop loop;
    QObject::connect(&outbox, &platform::XmppOutbox::loaded, &loop, &QEventLoop::quit);
    loop.exec();
}

void fill(platform::XmppOutbox &outbox, int count)
{
    waitLoaded(outbox);
    for (int i = 0; i < count; ++i)
        outbox.sendMessage(message(i));
    waitAnswered(outbox, count);
}

// Manual time: the hand-over call on the calling thread. Counters: the calling thread's CPU
// for the whole hand-over (the call and the answer it handles when the message is on disk),
// and the wall time until the message is on disk (kept).
void BM_OutboxHandOver(benchmark::State &state)
{
    QTemporaryDir dir;
    platform::XmppOutbox outbox(dir.filePath(QStringLiteral("XMPPOutbox.sqlite")));
    fill(outbox, int(state.range(0)));
    int i = int(state.range(0));
    double cpu = 0, kept = 0;
    for (auto _ : state) {
        const double cpuBefore = threadCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        const bool taken = outbox.sendMessage(message(++i));
        const auto returned = std::chrono::steady_clock::now();
        if (!taken)
            state.SkipWithError("the outbox refused a message");
        waitAnswered(outbox, 1);
        kept += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu += threadCpuSeconds() - cpuBefore;
        state.SetIterationTime(std::chrono::duration<double>(returned - start).count());
    }
    state.counters["caller_cpu_us"] = benchmark::Counter(cpu * 1e6 / double(state.iterations()));
    state.counters["kept_ms"] = benchmark::Counter(kept * 1e3 / double(state.iterations()));
    if (outbox.pending().size() != state.range(0) + qsizetype(state.iterations()))
        state.SkipWithError("the outbox lost messages");
}
BENCHMARK(BM_OutboxHandOver)->Arg(10)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Wall time from opening to the waiting messages read; counter: the calling thread's CPU.
void BM_OutboxOpenAndRead(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("XMPPOutbox.sqlite"));
    {
        platform::XmppOutbox outbox(path);
        fill(outbox, int(state.range(0)));
    }
    double cpu = 0;
    for (auto _ : state) {
        const double cpuBefore = threadCpuSeconds();
        platform::XmppOutbox outbox(path);
        waitLoaded(outbox);
        cpu += threadCpuSeconds() - cpuBefore;
        if (outbox.pending().size() != state.range(0))
            state.SkipWithError("the outbox lost messages");
    }
    state.counters["caller_cpu_ms"] = benchmark::Counter(cpu * 1e3 / double(state.iterations()));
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
