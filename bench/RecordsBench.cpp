// A reply's list turned into records through the model base (BaseModel::createList), at 10
// and at 10,000 elements: the cost should grow with the list, not faster.
#include "model/BaseModel.h"
#include "model/ContentModel.h"

#include <QJsonDocument>
#include <QVariant>
#include <benchmark/benchmark.h>

namespace {

// A list as the education server sends it, parsed as the request layer parses it.
QVariant contentReply(int count)
{
    QByteArray json = "[";
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            json += ',';
        json += QStringLiteral(R"({"CONTENTCODE":"c%1","COLUMNSCODE":"col","CONTENTAUDIO":"a/%1.mp3",)"
                               R"("CONTENTINTRODUCTION":"intro","CONTENTTITLE":"title %1","CONTENTIMG":"img/%1.png",)"
                               R"("INTEGRAL":3,"DISCOUNT":null,"UNKNOWN":"dropped"})")
                    .arg(i)
                    .toUtf8();
    }
    json += ']';
    return QJsonDocument::fromJson(json).toVariant();
}

void BM_CreateList(benchmark::State &state)
{
    const QVariant reply = contentReply(int(state.range(0)));
    for (auto _ : state) {
        const auto records = BaseModel::createList<ContentModel>(reply);
        benchmark::DoNotOptimize(records.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_CreateList)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
