// The catch-up from the server's archive: an archive of 10 and of 10,000 messages of the last
// quarter hour, read back after a restart, whose first half was filed live before it. Every
// result is filed as the catch-up files it (a page of 50 results a burst, one commit each);
// the first half is recognised, the second filed. items_per_second is the results filed or
// recognised a second; x_of_10 the time a result takes at 10,000 against at 10.
#include "platform/app/ApplicationHome.h"
#include "platform/app/Scheduler.h"
#include "platform/xmpp/XmlElement.h"
#include "platform/xmpp/XmppMessageArchiving.h"
#include "platform/xmpp/XmppMessageArchivingStorage.h"
#include "platform/xmpp/XmppStream.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <vector>

namespace {

const QString kMe = QStringLiteral("me@anlan.local");
const QString kPeer = QStringLiteral("peer@anlan.local");
constexpr int kPage = 50; // prosody's page, whatever is asked

// The i-th of n messages as the archive forwards it, stamped within the last quarter hour.
platform::XmlElement forwarded(int i, int n, qint64 now)
{
    platform::XmlElement f(QStringLiteral("forwarded"), QStringLiteral("urn:xmpp:forward:0"));
    platform::XmlElement delay(QStringLiteral("delay"), QStringLiteral("urn:xmpp:delay"));
    const qint64 sent = now - 15 * 60 * 1000 + qint64(i) * 14 * 60 * 1000 / n;
    delay.setAttribute(QStringLiteral("stamp"),
                       QDateTime::fromMSecsSinceEpoch(sent / 1000 * 1000, Qt::UTC).toString(Qt::ISODate));
    f.addChild(delay);
    f.addChild(*platform::XmlElement::parse(
        QStringLiteral("<message xmlns='jabber:client' from='%1/phone' to='%2' type='chat' id='m%3'>"
                       "<body>message number %3, a line of ordinary length</body></message>")
            .arg(kPeer, kMe, QString::number(i))));
    return f;
}

std::map<int, double> g_secondsPerResult;

void BM_CatchUpFiling(benchmark::State &state)
{
    const int n = int(state.range(0));
    const qint64 now = platform::Scheduler::instance().nowMs();
    std::vector<platform::XmlElement> results;
    for (int i = 0; i < n; ++i)
        results.push_back(forwarded(i, n, now));
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir home;
        platform::ApplicationHome::setPath(home.path());
        platform::ApplicationHome::ensureLayout();
        {
            platform::XmppStream stream;
            stream.setMyJID(platform::XmppJID::jidWithString(kMe + QStringLiteral("/desk")));
            platform::XmppMessageArchivingStorage storage;
            platform::XmppMessageArchiving archiving(&storage);
            archiving.activate(&stream);
            // The first half, filed live before the restart.
            storage.beginBurst();
            for (int i = 0; i < n / 2; ++i)
                archiving.fileForwarded(&stream, results[size_t(i)]);
            storage.commitBurst();

            state.ResumeTiming();
            QElapsedTimer clock;
            clock.start();
            archiving.beginArchiveRun();
            for (int i = 0; i < n; ++i) {
                if (!archiving.fileForwarded(&stream, results[size_t(i)], QStringLiteral("a%1").arg(i)))
                    state.SkipWithError("a result could not be filed");
                if ((i + 1) % kPage == 0 || i + 1 == n)
                    archiving.xmppStreamWillAcknowledge(&stream); // the page's commit
            }
            storage.flush(); // the last page's commit, on the store's thread

            seconds += double(clock.nsecsElapsed()) / 1e9;
            state.PauseTiming();
            if (storage.messages(kPeer, kMe).size() != n)
                state.SkipWithError("a result was filed twice or lost");
            archiving.deactivate();
            storage.close();
        }
        platform::ApplicationHome::setPath(QString());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
    g_secondsPerResult[n] = seconds / double(state.iterations()) / n;
    if (n != 10 && g_secondsPerResult.count(10))
        state.counters["x_of_10"] = g_secondsPerResult[n] / g_secondsPerResult[10];
}
BENCHMARK(BM_CatchUpFiling)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
