// The streaming engine's cache: the key of an address and the look-up of its cache file
// (hit and miss, and removing an entry), with 10 and with 10,000 files in the cache folder.
// None of it should grow with the folder.
#include "Tool/StreamAudioEngine.h"

#include "platform/app/ApplicationHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QUrl address(int i)
{
    return QUrl(QStringLiteral("http://127.0.0.1:18085/velt_book//upload/audio/chapter-%1.mp3").arg(i));
}

QString cachePath(const QUrl &url)
{
    return QDir(StreamAudioEngine::cacheFolder())
        .filePath(StreamAudioEngine::cacheKeyFromUrl(url) + QLatin1Char('.') + QFileInfo(url.path()).suffix());
}

// A home whose cache folder holds `count` cache files.
struct CacheHome {
    explicit CacheHome(int count)
    {
        platform::ApplicationHome::setPath(dir.path());
        platform::ApplicationHome::ensureLayout();
        for (int i = 0; i < count; ++i) {
            QFile file(cachePath(address(i)));
            file.open(QIODevice::WriteOnly);
            file.write("x");
        }
    }
    QTemporaryDir dir;
};

void BM_CacheKey(benchmark::State &state)
{
    const QUrl url = address(42);
    for (auto _ : state)
        benchmark::DoNotOptimize(StreamAudioEngine::cacheKeyFromUrl(url));
}

void BM_CacheLookupHit(benchmark::State &state)
{
    CacheHome home(int(state.range(0)));
    const QUrl url = address(int(state.range(0)) / 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(StreamAudioEngine::isExistFile(cachePath(url)));
}

void BM_CacheLookupMiss(benchmark::State &state)
{
    CacheHome home(int(state.range(0)));
    const QUrl url = address(-1);
    for (auto _ : state)
        benchmark::DoNotOptimize(StreamAudioEngine::isExistFile(cachePath(url)));
}

void BM_DeleteCacheFile(benchmark::State &state)
{
    CacheHome home(int(state.range(0)));
    const QUrl url = address(-2);
    const QString name = QFileInfo(cachePath(url)).fileName();
    for (auto _ : state) {
        state.PauseTiming();
        QFile file(cachePath(url));
        file.open(QIODevice::WriteOnly);
        file.close();
        state.ResumeTiming();
        StreamAudioEngine::deleteCacheFiles(name);
    }
}

} // namespace

BENCHMARK(BM_CacheKey)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_CacheLookupHit)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CacheLookupMiss)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeleteCacheFile)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
