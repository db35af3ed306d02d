// How soon a tap on a teaching audio item is heard: from playUrl() to play state 1 and to
// the first decoded audio played (the player's position leaving 0, which happens when the
// first samples reach the sound output, or its clock on a machine without a device), for
// a 5 MB MP3 streamed from the devserver over loopback and for a cache hit. The yardstick is
// ffmpeg reading the same address to its first decoded audio frame
// (`ffmpeg -i URL -frames:a 1 -f null -`), started from this process the same way each
// time; its time includes starting its process, as a first tap includes opening the
// sound library (the "first" counters).
//
//   bench/bench_StreamAudioStartBench
//
// Needs ffmpeg on the PATH, which also makes the 5 MB file (a 330 s sine at 128 kbit/s).
#include "Tool/StreamAudioEngine.h"

#include "OfficeBench.h"
#include "platform/app/ApplicationHome.h"
#include "platform/media/AudioPlayer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using officebench::waitUntil;

QUrl g_url;

constexpr char kPath[] = "/velt_book/upload/audio/bench-5mb.mp3";

struct StateWatch final : StreamAudioEngineDelegate {
    QElapsedTimer *clock = nullptr;
    qint64 playingAtNs = -1;
    void engineDidChangePlayState(StreamAudioEngine *, EnginePlayState state) override
    {
        if (state == EnginePlayStatePlaying && playingAtNs < 0)
            playingAtNs = clock->nsecsElapsed();
    }
};

QString cacheFileOf(const QUrl &url)
{
    return QDir(StreamAudioEngine::cacheFolder())
        .filePath(StreamAudioEngine::cacheKeyFromUrl(url) + QLatin1Char('.') + QFileInfo(url.path()).suffix());
}

void dropCache()
{
    const QString file = cacheFileOf(g_url);
    QFile::remove(file);
    QFile::remove(file + QStringLiteral(".download"));
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One play of the address: milliseconds to play state 1 and to the position leaving 0.
// False when either never came.
bool playOnce(double *toPlaying, double *toFirstSample)
{
    StreamAudioEngine engine;
    StateWatch watch;
    QElapsedTimer clock;
    watch.clock = &clock;
    engine.setDelegate(&watch);
    clock.start();
    engine.playUrl(g_url);
    qint64 firstSampleNs = -1;
    const bool ok = waitUntil([&] {
        if (firstSampleNs < 0 && engine.player() && engine.player()->currentTime() > 0)
            firstSampleNs = clock.nsecsElapsed();
        return watch.playingAtNs >= 0 && firstSampleNs >= 0;
    });
    engine.setDelegate(nullptr);
    engine.toDealloc();
    *toPlaying = double(watch.playingAtNs) / 1e6;
    *toFirstSample = double(firstSampleNs) / 1e6;
    return ok;
}

void reportPlays(benchmark::State &state, bool streamed)
{
    std::vector<double> playing, sample;
    double firstPlaying = -1, firstSample = -1;
    for (auto _ : state) {
        if (streamed)
            dropCache();
        double p = 0, s = 0;
        if (!playOnce(&p, &s)) {
            state.SkipWithError("no play state 1 or no advancing position within 30 s");
            return;
        }
        state.SetIterationTime(s / 1000.0);
        if (firstPlaying < 0) {
            firstPlaying = p;
            firstSample = s;
        }
        playing.push_back(p);
        sample.push_back(s);
    }
    state.counters["to_playing_ms_median"] = median(playing);
    state.counters["to_first_sample_ms_median"] = median(sample);
    state.counters["to_playing_ms_first"] = firstPlaying;
    state.counters["to_first_sample_ms_first"] = firstSample;
}

bool makeAudio(const QString &path)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                                            QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                                            QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=330:sample_rate=44100"),
                                            QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-b:a"), QStringLiteral("128k"), path});
    return ffmpeg.waitForFinished(120000) && ffmpeg.exitCode() == 0 && QFileInfo(path).size() > 5'000'000;
}

// The home (cache folder) and the 5 MB file on the devserver, made once for the run.
bool prepared(benchmark::State &state)
{
    static QTemporaryDir home;
    static const QString problem = [] {
        if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
            return QStringLiteral("ffmpeg is not on the PATH");
        platform::ApplicationHome::setPath(home.path());
        platform::ApplicationHome::ensureLayout();
        const QString audio = home.filePath(QStringLiteral("bench-5mb.mp3"));
        if (!makeAudio(audio))
            return QStringLiteral("ffmpeg could not make the 5 MB file");
        officebench::g_server->setReply(QStringLiteral("book"), QStringLiteral("GET"), QString::fromLatin1(kPath),
                                        devserver::Reply::file(audio, "audio/mpeg"));
        g_url = QUrl(QStringLiteral("http://127.0.0.1:%1%2")
                         .arg(officebench::g_server->port(QStringLiteral("book")))
                         .arg(QString::fromLatin1(kPath)));
        fprintf(stderr, "%s: %lld bytes\n", qPrintable(g_url.toString()), QFileInfo(audio).size());
        return QString();
    }();
    if (!problem.isEmpty())
        state.SkipWithError(qPrintable(problem));
    return problem.isEmpty();
}

void BM_EngineStreamed(benchmark::State &state)
{
    if (!prepared(state))
        return;
    reportPlays(state, true);
}

void BM_EngineCacheHit(benchmark::State &state)
{
    if (!prepared(state))
        return;
    // One complete download makes the cache file.
    dropCache();
    {
        StreamAudioEngine engine;
        engine.playUrl(g_url);
        if (!waitUntil([&] { return engine.downloadState() == EngineDownloadStateDone; })) {
            state.SkipWithError("the download did not complete");
            return;
        }
        engine.toDealloc();
    }
    reportPlays(state, false);
}

void BM_FfmpegFirstFrame(benchmark::State &state)
{
    if (!prepared(state))
        return;
    std::vector<double> times;
    for (auto _ : state) {
        QProcess ffmpeg;
        QElapsedTimer clock;
        clock.start();
        ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"),
                                                QStringLiteral("-loglevel"), QStringLiteral("error"),
                                                QStringLiteral("-i"), g_url.toString(), QStringLiteral("-frames:a"),
                                                QStringLiteral("1"), QStringLiteral("-f"), QStringLiteral("null"),
                                                QStringLiteral("-")});
        // Waiting with the event loop running keeps the devserver's thread and ours alike.
        if (!waitUntil([&] { return ffmpeg.state() == QProcess::NotRunning; }) || ffmpeg.exitCode() != 0) {
            state.SkipWithError(qPrintable(QStringLiteral("ffmpeg failed: ") + QString::fromLocal8Bit(ffmpeg.readAllStandardError())));
            return;
        }
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1000.0);
        times.push_back(ms);
    }
    state.counters["to_first_frame_ms_median"] = median(times);
}

} // namespace

BENCHMARK(BM_EngineStreamed)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineCacheHit)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FfmpegFirstFrame)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return officebench::run(argc, argv); }
