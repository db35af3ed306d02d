// The trial word list decoded from GB 18030 and parsed as JSON (BundleJson::parse), for
// lists of 10, 340 (about 1 MB) and 10,000 characters: the cost should grow with the
// bytes, not faster.
#include "Tool/BundleJson.h"

#include <QJsonDocument>
#include <QStringEncoder>
#include <QVariant>
#include <benchmark/benchmark.h>

// The bundle's resources live in the application library; a program that links it must
// pull them in itself.
static void initBundleResources() { Q_INIT_RESOURCE(resources); }

namespace {

// A list of `count` characters taken in turn from the bundle's trial words, in GB 18030.
QByteArray wordList(int count)
{
    const QVariantList trial = BundleJson::read(QStringLiteral("words.json")).toList();
    if (trial.isEmpty())
        return {};
    QVariantList words;
    for (int i = 0; i < count; ++i) {
        QVariantMap word = trial[i % trial.size()].toMap();
        word[QStringLiteral("wordCode")] = QStringLiteral("W%1").arg(i);
        words.append(word);
    }
    const QString text = QString::fromUtf8(QJsonDocument::fromVariant(words).toJson(QJsonDocument::Indented));
    return QStringEncoder("GB18030").encode(text);
}

void BM_DecodeWordList(benchmark::State &state)
{
    const QByteArray bytes = wordList(int(state.range(0)));
    if (bytes.isEmpty()) {
        state.SkipWithError("the bundle has no words.json");
        return;
    }
    for (auto _ : state) {
        const QVariant value = BundleJson::parse(bytes);
        benchmark::DoNotOptimize(value.toList().size());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["bytes"] = double(bytes.size());
}

} // namespace

BENCHMARK(BM_DecodeWordList)->Arg(10)->Arg(340)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    initBundleResources();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
