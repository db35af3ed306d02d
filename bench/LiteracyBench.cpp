// Literacy at 10, 100 and 10,000: a column's word list into records, that many word details
// through the conversion, the learning screen opened on a column of that many characters
// (each detail a reply of the devserver) until its first character is shown and until all
// are on the strip, and the tracing pad drawing 1,000 strokes of 100 points.
#include "OfficeBench.h"

#include "core/BaseNavigationController.h"
#include "devserver/services/LiteracyEndpoints.h"
#include "devserver/services/LiteracyService.h"
#include "devserver/services/ServiceData.h"
#include "model/JsonValue.h"
#include "model/WordDetailModel.h"
#include "model/WordListReply.h"
#include "teaching/literacy/DrawerView.h"
#include "teaching/literacy/LearnViewController.h"

#include <QImage>
#include <QPainter>

namespace {

QVariantList demoWords()
{
    return devserver::LiteracyService::words(devserver::ServiceData(devserver::DevServer::defaultDataDir()));
}

// n characters cycling through the demo twelve, each with its own code.
QVariantList words(int n)
{
    const QVariantList demo = demoWords();
    QVariantList all;
    for (int i = 0; i < n; ++i) {
        QVariantMap w = demo.at(i % demo.size()).toMap();
        w.insert("wordCode", QStringLiteral("B%1").arg(i));
        all.append(w);
    }
    return all;
}

void BM_WordListRecords(benchmark::State &state)
{
    const QByteArray body = devserver::LiteracyService::listReply(words(int(state.range(0))), "C1").body;
    for (auto _ : state) {
        const auto list = WordListReply::words(JsonValue::parse(body));
        benchmark::DoNotOptimize(list.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_WordDetailConversion(benchmark::State &state)
{
    const QVariantList all = words(int(state.range(0)));
    for (auto _ : state) {
        for (const QVariant &w : all)
            benchmark::DoNotOptimize(WordDetailModel::fromReply(w, QStringLiteral("http://h/qovd_cms/")));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_LearnScreenOpensColumn(benchmark::State &state)
{
    const int n = int(state.range(0));
    const QVariantList all = words(n);
    using namespace devserver::LiteracyEndpoints;
    officebench::g_server->setHandler(kRole, "GET", kList, [all](const devserver::Request &) {
        return devserver::LiteracyService::listReply(all, "C1");
    });
    officebench::g_server->setHandler(kRole, "GET", kDetail, [all](const devserver::Request &r) {
        return devserver::LiteracyService::detailReply(all, r.query.value("wordCode").toString());
    });
    double firstMs = 0;
    for (auto _ : state) {
        officebench::Home home;
        ServerConfig::setHost(ServerConfig::Role::Education,
                              QStringLiteral("http://127.0.0.1:%1").arg(officebench::g_server->port("education")));
        auto column = std::make_shared<ColumnModel>();
        column->setProperty("COLUMNSCODE", "C1");
        auto *learn = new LearnViewController;
        learn->setColumnModel(column);
        QElapsedTimer clock;
        clock.start();
        platform::Application::sharedApplication().window()->setRootViewController(new BaseNavigationController(learn));
        officebench::waitUntil([&] { return !learn->wordDetailModelArray().isEmpty(); });
        firstMs += double(clock.nsecsElapsed()) / 1e6;
        if (!officebench::waitUntil([&] { return learn->wordDetailModelArray().size() == n; }))
            state.SkipWithError("not every character arrived");
    }
    state.counters["first_character_ms"] = benchmark::Counter(firstMs, benchmark::Counter::kAvgIterations);
}

// The pad with 1,000 finished strokes of 100 points: drawn from scratch (after the owner
// changed the strokes), and redrawn while a finger moves (the finished strokes kept).
void padWith1000Strokes(DrawerView &pad)
{
    for (int s = 0; s < 1000; ++s) {
        QStringList line;
        for (int p = 0; p < 100; ++p)
            line.append(QStringLiteral("{%1, %2}").arg((s * 7 + p * 3) % 300).arg((s * 13 + p) % 300));
        pad.lineArray().append(line);
    }
}

void BM_PadDraws1000Strokes(benchmark::State &state)
{
    DrawerView pad(QRect(0, 0, 300, 300));
    padWith1000Strokes(pad);
    QImage image(300, 300, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        pad.lineArray().append(QStringList()); // a change: everything is drawn again
        image.fill(Qt::transparent);
        pad.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_PadRedrawWhileTracing(benchmark::State &state)
{
    DrawerView pad(QRect(0, 0, 300, 300));
    padWith1000Strokes(pad);
    QImage image(300, 300, QImage::Format_ARGB32_Premultiplied);
    pad.render(&image);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        pad.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

} // namespace

BENCHMARK(BM_WordListRecords)->Arg(10)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WordDetailConversion)->Arg(10)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LearnScreenOpensColumn)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PadDraws1000Strokes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PadRedrawWhileTracing)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return officebench::run(argc, argv); }
