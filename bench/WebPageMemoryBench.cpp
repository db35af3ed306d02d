// Memory and time of web pages, for ten pages opened and closed one after the other (each
// page a screen's web view, closed as a closed screen closes it). A measured run, not a
// Google Benchmark: it prints one line a page. It gives the two figures a person's machine
// pays: the application's own dirty memory (Private_Dirty of /proc/self/smaps_rollup; the
// clean pages of the engine's code are shared with the files and do not count) against
// before the first page, and the proportional memory (Pss) of the application and every
// process it started (the engine's helpers); and the time from the tap that makes the page
// to the page shown (loaded and drawn in its own colour).
//
//   bench/bench_WebPageMemoryBench [--pages=N] [--sandbox=on|off]
//
// --sandbox=on runs the engine with its sandbox (as an ordinary user: see EngineSandbox.h);
// off, the default, as the test suite runs it.
#include "EngineSandbox.h"
#include "ResidentMemory.h"
#include "WebPageBench.h"

#include "devserver/DevServer.h"

#include "platform/ui/WebView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStringList>
#include <QWidget>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// "RssAnon/RssFile" of this process, for the breakdown.
QString residentParts()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return {};
    double anon = 0, file = 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("RssAnon:"))
            anon = line.mid(8).trimmed().split(' ').first().toDouble() / 1024.0;
        else if (line.startsWith("RssFile:"))
            file = line.mid(8).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return QStringLiteral("anonymous %1, file-backed %2").arg(anon, 0, 'f', 1).arg(file, 0, 'f', 1);
}

// A process's memory from /proc/PID/smaps_rollup, in MiB: what it alone changed
// (Private_Dirty) and its proportional share of everything it maps (Pss).
struct Shares {
    double privateDirtyMiB = 0;
    double proportionalMiB = 0;
};
Shares shares(const QString &pid = QStringLiteral("self"))
{
    Shares out;
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray &line : rollup.readAll().split('\n')) {
        const double kib = line.mid(line.indexOf(':') + 1).trimmed().split(' ').first().toDouble();
        if (line.startsWith("Private_Dirty:"))
            out.privateDirtyMiB = kib / 1024.0;
        else if (line.startsWith("Pss:"))
            out.proportionalMiB = kib / 1024.0;
    }
    return out;
}

// The Pss of this process and every process descended from it.
double totalProportionalMiB()
{
    double total = shares().proportionalMiB;
    for (const QString &pid : webbench::descendants())
        total += shares(pid).proportionalMiB;
    return total;
}

// The file-backed resident memory of this process by file, largest first (the `count`
// largest), from /proc/self/smaps: which libraries the pages left resident.
QString residentFiles(int count)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return {};
    QMap<QString, double> byFile, sharedByFile;
    QString current;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 6 && fields[0].contains('-') && !line.startsWith("VmFlags"))
            current = QString::fromLocal8Bit(fields[5]).startsWith(QLatin1Char('/'))
                          ? QFileInfo(QString::fromLocal8Bit(fields[5])).fileName()
                          : QString();
        else if (line.startsWith("Rss:") && !current.isEmpty())
            byFile[current] += fields.value(1).toDouble() / 1024.0;
        else if (line.startsWith("Shared_Clean:") && !current.isEmpty())
            sharedByFile[current] += fields.value(1).toDouble() / 1024.0;
    }
    QList<QPair<double, QString>> sorted;
    for (auto it = byFile.begin(); it != byFile.end(); ++it)
        sorted.append({it.value(), it.key()});
    std::sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QStringList parts;
    for (int i = 0; i < std::min(count, int(sorted.size())); ++i)
        parts << QStringLiteral("%1 %2 (clean and shared with other processes %3)")
                     .arg(sorted[i].second)
                     .arg(sorted[i].first, 0, 'f', 1)
                     .arg(sharedByFile.value(sorted[i].second), 0, 'f', 1);
    return parts.join(QStringLiteral(", "));
}

class Finished : public platform::WebViewDelegate {
public:
    void webViewDidFinishLoad(platform::WebView *) override { ++count; }
    void didFailLoadWithError(platform::WebView *, const QString &) override { ++count; }
    int count = 0;
};

} // namespace

using webbench::descendants;
using webbench::runFor;
using webbench::runUntil;

int main(int argc, char **argv)
{
    int pages = 10;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--pages=", 8) == 0)
            pages = std::max(1, std::atoi(argv[i] + 8));
    bool sandbox = false;
    if (!webbench::chooseSandbox(argc, argv, &sandbox))
        return 1;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("no_proxy", "127.0.0.1,localhost");
    QApplication app(argc, argv);
    devserver::DevServer server;
    const QUrl url = webbench::serveGreenPage(server);
    if (url.isEmpty())
        return 1;

    QWidget window;
    window.resize(320, 568);
    window.show();
    runFor(300);
    const Shares before = shares();
    const double totalBefore = totalProportionalMiB();
    std::printf("before the first page: application private dirty %.1f MiB, Pss %.1f MiB (%s); with the "
                "processes it started %.1f MiB\n",
                before.privateDirtyMiB, before.proportionalMiB, qPrintable(residentParts()), totalBefore);
    double afterSecond = 0, worstDirty = -1e9;
    QList<double> shown;
    for (int i = 1; i <= pages; ++i) {
        // The tap: the screen's web view is made and told to load.
        QElapsedTimer tap;
        tap.start();
        auto *web = new platform::WebView(&window);
        web->setGeometry(window.rect());
        Finished finished;
        web->setDelegate(&finished);
        web->show();
        web->loadRequest(url);
        const auto drawn = [&] { return web->grab().toImage().pixelColor(160, 500) == QColor(0, 255, 0); };
        if (!runUntil([&] { return finished.count > 0 && drawn(); }, 30000)) {
            std::fprintf(stderr, "page %d was not shown\n", i);
            return 1;
        }
        const double shownMs = double(tap.nsecsElapsed()) / 1e6;
        shown << shownMs;
        runFor(500);
        const double openTotal = totalProportionalMiB();
        if (i == 1) {
            bool seen = false;
            const QString seenLine = webbench::sandboxSeen(&seen);
            std::printf("%s\n", qPrintable(seenLine));
            if (seen != sandbox) {
                std::fprintf(stderr, "the sandbox was asked %s and is %s\n", sandbox ? "on" : "off", qPrintable(seenLine));
                return 1;
            }
        }
        // Closed as a closed screen closes it: its widgets go with deleteLater.
        web->deleteLater();
        runFor(1500);
        const Shares closed = shares();
        const double total = totalProportionalMiB();
        const double dirty = closed.privateDirtyMiB - before.privateDirtyMiB;
        worstDirty = std::max(worstDirty, dirty);
        std::printf("page %2d: shown %.0f ms after the tap; open: all processes' Pss %.1f MiB; closed: application "
                    "private dirty %+.1f MiB against before the first page, all processes' Pss %.1f MiB in %lld "
                    "processes (%+.1f against before the first page)\n",
                    i, shownMs, openTotal, dirty, total, qlonglong(descendants().size() + 1), total - totalBefore);
        std::fflush(stdout);
        if (i == 2)
            afterSecond = total;
    }
    const Shares last = shares();
    const double lastTotal = totalProportionalMiB();
    // The first page opens the engine; the others are what a person meets after it.
    const double firstShown = shown.isEmpty() ? 0.0 : shown.takeFirst();
    std::sort(shown.begin(), shown.end());
    std::printf("after %d pages: application private dirty %+.1f MiB against before the first page (worst after a "
                "page closed %+.1f; goal within 20); all processes' Pss %.1f MiB, %+.1f MiB against after the "
                "second page (goal: no growth)\n",
                pages, last.privateDirtyMiB - before.privateDirtyMiB, worstDirty, lastTotal,
                pages >= 2 ? lastTotal - afterSecond : 0.0);
    std::printf("tap to page shown: first page %.0f ms; the others from %.0f to %.0f ms, median %.0f ms\n",
                firstShown, shown.isEmpty() ? 0.0 : shown.first(), shown.isEmpty() ? 0.0 : shown.last(),
                shown.isEmpty() ? 0.0 : shown[shown.size() / 2]);
    std::printf("file-backed resident memory by file (MiB): %s\n", qPrintable(residentFiles(5)));
    return 0;
}
