// A news channel's article reply turned into records with their addresses completed, as the
// news home does on every first page, at 10, 1,000 and 10,000 rows: the cost should grow
// with the rows, not faster.
#include "model/ArticleModel.h"
#include "model/NewsReply.h"

#include <QJsonDocument>
#include <QVariant>
#include <benchmark/benchmark.h>

namespace {

QVariant articleReply(int count)
{
    QByteArray json = R"({"total":)" + QByteArray::number(count) + R"(,"rows":[)";
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            json += ',';
        json += QStringLiteral(R"({"TYPEID":%2,"CREATETIME":1765524600000,"ARTICLEPATH":"/article/%1.html",)"
                               R"("JUMPPATH":"","ARTICLEID":%1,"ARTICLENAME":"标题 %1","INTRODUCTION":"  摘要 ",)"
                               R"("COMMENTARYCOUNT":12,"THUMBNAILIMAGE":"/upload/images/a-%1-120x90.png,/b.png",)"
                               R"("IMAGE":"","TITLECOLOR":"#ff0000","TITLEKEY":"S","CUSTOMTITLEKEY":"","EXTRA":1})")
                    .arg(i)
                    .arg(i % 4 + 1)
                    .toUtf8();
    }
    json += "]}";
    return QJsonDocument::fromJson(json).toVariant();
}

void BM_NewsArticles(benchmark::State &state)
{
    const QVariant reply = articleReply(int(state.range(0)));
    const QString base = QStringLiteral("http://127.0.0.1:18081/velt_cms4m");
    for (auto _ : state) {
        const auto records = NewsReply::articles(reply, base);
        benchmark::DoNotOptimize(records.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_NewsArticles)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
