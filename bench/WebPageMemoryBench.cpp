// Memory of web pages: the application's own resident memory before a page opens, while it
// is open and after it closes, and the web engine's processes beside it (the web host and
// the engine's helpers under it, all children of the application), for ten pages opened and
// closed one after the other (each page a screen's web view, closed as a closed screen
// closes it). A measured run, not a Google Benchmark: it prints one line a page. Beside the
// resident set it gives what only this process holds (private) and its proportional share.
//
//   bench/bench_WebPageMemoryBench [--pages=N]
#include "ResidentMemory.h"

#include "devserver/DevServer.h"

#include "platform/ui/WebView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

namespace {

// The resident memory of every process descended from this one (the web host and the
// engine's helpers), and how many there are.
struct Children {
    double mib = 0;
    int count = 0;
};
Children children()
{
    const QString self = QString::number(QCoreApplication::applicationPid());
    QMap<QString, QString> parentOf;
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const QList<QByteArray> rest = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (rest.size() > 1)
            parentOf.insert(pid, QString::fromLatin1(rest[1]));
    }
    Children total;
    for (auto it = parentOf.begin(); it != parentOf.end(); ++it) {
        QString p = it.value();
        while (!p.isEmpty() && p != self && p != QLatin1String("1") && p != QLatin1String("0"))
            p = parentOf.value(p);
        if (p == self) {
            total.mib += residentMiB(it.key());
            ++total.count;
        }
    }
    return total;
}

double childrenMiB() { return children().mib; }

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

// This process's memory from /proc/self/smaps_rollup: what only it holds (Private_Clean plus
// Private_Dirty, its unique set) and its proportional share of everything (Pss), in MiB.
struct Shares {
    double privateMiB = 0;
    double proportionalMiB = 0;
};
Shares shares()
{
    Shares out;
    QFile rollup(QStringLiteral("/proc/self/smaps_rollup"));
    if (!rollup.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray &line : rollup.readAll().split('\n')) {
        const double kib = line.mid(line.indexOf(':') + 1).trimmed().split(' ').first().toDouble();
        if (line.startsWith("Private_Clean:") || line.startsWith("Private_Dirty:"))
            out.privateMiB += kib / 1024.0;
        else if (line.startsWith("Pss:"))
            out.proportionalMiB = kib / 1024.0;
    }
    return out;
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

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool runUntil(const std::function<bool()> &done, int ms)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    poll.start(5);
    loop.exec();
    return done();
}

class Finished : public platform::WebViewDelegate {
public:
    void webViewDidFinishLoad(platform::WebView *) override { ++count; }
    void didFailLoadWithError(platform::WebView *, const QString &) override { ++count; }
    int count = 0;
};

} // namespace

int main(int argc, char **argv)
{
    int pages = 10;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--pages=", 8) == 0)
            pages = std::max(1, std::atoi(argv[i] + 8));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("no_proxy", "127.0.0.1,localhost");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    devserver::DevServer server;
    QString error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "devserver: %s\n", qPrintable(error));
        return 1;
    }
    // A page with some weight: text, a table and a script.
    QByteArray body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>安全提醒</title></head><body>";
    for (int i = 0; i < 200; ++i)
        body += "<p>第" + QByteArray::number(i) + "段：放学路上注意交通安全，按时回家。</p>";
    body += "<script>var a=[];for(var i=0;i<20000;i++)a.push({n:i,s:'x'+i});</script></body></html>";
    server.setReply("mainsite", "GET", "/page.html", devserver::Reply::raw(body, "text/html;charset=UTF-8"));
    const QUrl url(server.baseAddress("mainsite") + QStringLiteral("page.html"));
    const QString self = QString::number(QCoreApplication::applicationPid());

    QWidget window;
    window.resize(320, 568);
    window.show();
    runFor(300);
    const double before = residentMiB(self);
    const Shares sharesBefore = shares();
    std::printf("before the first page: application %.1f MiB (%s; private %.1f, proportional %.1f), engine "
                "processes %.1f MiB\n",
                before, qPrintable(residentParts()), sharesBefore.privateMiB, sharesBefore.proportionalMiB,
                childrenMiB());
    double firstClosed = 0, firstEngine = 0, secondClosed = 0, secondEngine = 0;
    for (int i = 1; i <= pages; ++i) {
        auto *web = new platform::WebView(&window);
        web->setGeometry(window.rect());
        Finished finished;
        web->setDelegate(&finished);
        QElapsedTimer loading;
        loading.start();
        web->show();
        web->loadRequest(url);
        if (!runUntil([&] { return finished.count > 0; }, 30000)) {
            std::fprintf(stderr, "page %d did not load\n", i);
            return 1;
        }
        const double loadMs = double(loading.nsecsElapsed()) / 1e6;
        runFor(500);
        const double open = residentMiB(self), openEngine = childrenMiB();
        // Closed as a closed screen closes it: its widgets go with deleteLater.
        web->deleteLater();
        runFor(1500);
        const double closed = residentMiB(self);
        const Children engine = children();
        const double closedEngine = engine.mib;
        const Shares closedShares = shares();
        std::printf("page %2d: loaded in %.0f ms; open: application %.1f MiB, engine %.1f MiB; closed: application "
                    "%.1f MiB (%+.1f MiB against before the first page; %s; private %+.1f, proportional %+.1f), "
                    "engine %.1f MiB in %d processes\n",
                    i, loadMs, open, openEngine, closed, closed - before, qPrintable(residentParts()),
                    closedShares.privateMiB - sharesBefore.privateMiB,
                    closedShares.proportionalMiB - sharesBefore.proportionalMiB, closedEngine, engine.count);
        std::fflush(stdout);
        if (i == 1) {
            firstClosed = closed;
            firstEngine = closedEngine;
        } else if (i == 2) {
            secondClosed = closed;
            secondEngine = closedEngine;
        }
    }
    const double last = residentMiB(self), lastEngine = childrenMiB();
    const Shares lastShares = shares();
    std::printf("after %d pages: application %.1f MiB (%+.1f MiB against before the first page, at most +15; "
                "%+.1f MiB against after the second page), engine processes %.1f MiB (%+.1f MiB against after the "
                "second page; after the first: %.1f / %.1f MiB)\n",
                pages, last, last - before, last - secondClosed, lastEngine, lastEngine - secondEngine, firstClosed,
                firstEngine);
    std::printf("against before the first page: resident %+.1f MiB, private to the application %+.1f MiB, "
                "proportional share %+.1f MiB\n",
                last - before, lastShares.privateMiB - sharesBefore.privateMiB,
                lastShares.proportionalMiB - sharesBefore.proportionalMiB);
    std::printf("file-backed resident memory by file (MiB): %s\n", qPrintable(residentFiles(5)));
    return 0;
}
