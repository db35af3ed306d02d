#include "Tool/StreamAudioEngine.h"

#include "platform/app/Scheduler.h"
#include "support/DevServerFixture.h"
#include "support/PulseAudioServer.h"
#include "support/Wait.h"

#include "../../platform/media/Wav.h"

#include "devserver/Reply.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <atomic>
#include <memory>

namespace {

// Every report, in order: "download N", "play N", "dp X" (download share), "pp X" (play
// share, only 0 and 1.0 written out), times kept apart.
struct Reports : StreamAudioEngineDelegate {
    QStringList events;
    QList<double> times;
    QList<double> downloadShares;
    void engineDidChangePlayState(StreamAudioEngine *, EnginePlayState s) override { events << QStringLiteral("play %1").arg(int(s)); }
    void engineDidChangeDownloadState(StreamAudioEngine *, EngineDownloadState s) override
    {
        events << QStringLiteral("download %1").arg(int(s));
    }
    void engineDownloadProgress(StreamAudioEngine *, double share) override
    {
        downloadShares << share;
        events << QStringLiteral("dp %1").arg(share == 1.0 ? QStringLiteral("1") : QStringLiteral("part"));
    }
    void enginePlayProgress(StreamAudioEngine *, double share) override
    {
        if (share >= 1.0)
            events << QStringLiteral("pp 1");
    }
    void enginePlayCurrentTime(StreamAudioEngine *, double t, double) override { times << t; }
    // The reports of states alone.
    QStringList states() const { return events.filter(QRegularExpression(QStringLiteral("^(play|download) "))); }
    bool has(const QString &event) const { return events.contains(event); }
};

class StreamAudioEngineTest : public testsupport::DevServerFixture {
protected:
    void TearDown() override
    {
        engine.reset();
        testsupport::DevServerFixture::TearDown();
    }
    QString writeSource(const QByteArray &bytes, const QString &name = QStringLiteral("source.wav"))
    {
        const QString path = QDir(home()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QUrl serve(const devserver::Reply &reply, const QString &name = QStringLiteral("chapter.wav"))
    {
        const QString path = QStringLiteral("upload/audio/") + name;
        server().setReply("book", "GET", QStringLiteral("/velt_book/") + path, reply);
        return server().url("book", path);
    }
    QString cachePath(const QUrl &url) const
    {
        return QDir(StreamAudioEngine::cacheFolder())
            .filePath(StreamAudioEngine::cacheKeyFromUrl(url) + QLatin1Char('.') + QFileInfo(url.path()).suffix());
    }
    static QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    StreamAudioEngine &make()
    {
        engine = std::make_unique<StreamAudioEngine>();
        engine->setDelegate(&reports);
        return *engine;
    }
    bool waitForState(const QString &event, int ms = 8000)
    {
        return testsupport::waitFor([&] { return reports.has(event); }, ms);
    }

    Reports reports;
    std::unique_ptr<StreamAudioEngine> engine;
};

TEST_F(StreamAudioEngineTest, CacheKeysAreStableSignedDecimalAndNameTheCacheFile)
{
    struct Case {
        const char *name;
        QString url;
        QString key;
    } cases[] = {
        {"empty", QString(), QStringLiteral("-3750763034362895579")},
        {"chapter", QStringLiteral("http://127.0.0.1:18085/velt_book/upload/audio/chapter-01.mp3"), QString()},
        {"same again", QStringLiteral("http://127.0.0.1:18085/velt_book/upload/audio/chapter-01.mp3"), QString()},
    };
    for (const Case &c : cases) {
        const QString key = StreamAudioEngine::cacheKeyFromUrl(QUrl(c.url));
        bool ok = false;
        key.toLongLong(&ok);
        EXPECT_TRUE(ok) << c.name << " " << qPrintable(key);
        if (!c.key.isEmpty()) {
            EXPECT_EQ(key, c.key) << c.name;
        }
    }
    EXPECT_EQ(StreamAudioEngine::cacheKeyFromUrl(QUrl(cases[1].url)), StreamAudioEngine::cacheKeyFromUrl(QUrl(cases[2].url)));
    EXPECT_NE(StreamAudioEngine::cacheKeyFromUrl(QUrl(cases[1].url)),
              StreamAudioEngine::cacheKeyFromUrl(QUrl(QStringLiteral("http://127.0.0.1:18085/velt_book/upload/audio/chapter-02.mp3"))));
    // Keys below zero are printed with their sign.
    bool negative = false;
    for (int i = 0; i < 64 && !negative; ++i)
        negative = StreamAudioEngine::cacheKeyFromUrl(QUrl(QStringLiteral("http://h/a%1.mp3").arg(i))).startsWith(QLatin1Char('-'));
    EXPECT_TRUE(negative);

    EXPECT_TRUE(StreamAudioEngine::cacheFolder().endsWith(QStringLiteral("/Library/Caches/DataCaches")));
    EXPECT_TRUE(QFileInfo(StreamAudioEngine::cacheFolder()).isDir());
    EXPECT_DOUBLE_EQ(StreamAudioEngine::secondsOfTotalTime(QStringLiteral("1:02:03")), 3723);
    EXPECT_DOUBLE_EQ(StreamAudioEngine::secondsOfTotalTime(QStringLiteral("0:7")), 420);
    EXPECT_DOUBLE_EQ(StreamAudioEngine::secondsOfTotalTime(QString()), 0);

    const QString kept = QDir(StreamAudioEngine::cacheFolder()).filePath(QStringLiteral("123.mp3"));
    QFile(kept).open(QIODevice::WriteOnly);
    StreamAudioEngine::deleteCacheFiles(QStringLiteral("124.mp3"));
    EXPECT_TRUE(QFile::exists(kept));
    StreamAudioEngine::deleteCacheFiles(QStringLiteral("../DataCaches/123.mp3"));
    EXPECT_TRUE(QFile::exists(kept));
    StreamAudioEngine::deleteCacheFiles(QStringLiteral("123.mp3"));
    EXPECT_FALSE(QFile::exists(kept));
}

// A cache hit: download 0, play 0 twice, then play 1; no request and no download share.
TEST_F(StreamAudioEngineTest, ACacheHitPlaysAtOnceWithoutADownload)
{
    auto &clock = useManualScheduler();
    const QUrl url = serve(devserver::Reply::file(writeSource(testsupport::wavSeconds(1.5))));
    QFile::copy(QDir(home()).filePath(QStringLiteral("source.wav")), cachePath(url));
    make().playUrl(url);
    EXPECT_EQ(reports.events, (QStringList{"download 0", "play 0", "download 0", "play 0", "play 1"}));
    ASSERT_TRUE(engine->player());
    EXPECT_TRUE(engine->player()->isPlaying());
    clock.advance(1000);
    EXPECT_FALSE(reports.times.isEmpty());
    clock.advance(600);
    // The end: play 0, play 3, play share 1.
    EXPECT_EQ(reports.events.mid(5), (QStringList{"play 0", "play 3", "pp 1"}));
    EXPECT_EQ(server().requestCount(), 0);
    EXPECT_TRUE(reports.downloadShares.isEmpty());
}

// The expected length decides whether a cache file is whole enough: 5 s short is a miss.
TEST_F(StreamAudioEngineTest, ACacheFileShorterThanTheTotalTimeByFiveSecondsIsFetchedAgain)
{
    struct Case {
        const char *name;
        QString totalTime;
        bool hit;
    } cases[] = {
        {"unset", QString(), true},
        {"within 5 s", QStringLiteral("0:0:7"), true},
        {"exactly 5 s short", QStringLiteral("0:0:8"), true},
        {"more than 5 s short", QStringLiteral("0:0:9"), false},
    };
    for (const Case &c : cases) {
        reports = Reports();
        const QUrl url = serve(devserver::Reply::file(writeSource(testsupport::wavSeconds(3))));
        QFile::remove(cachePath(url));
        QFile::copy(QDir(home()).filePath(QStringLiteral("source.wav")), cachePath(url));
        server().clearRequests();
        make().setTotalTime(c.totalTime);
        engine->playUrl(url);
        EXPECT_EQ(reports.states().size() == 5 && reports.states().last() == "play 1", c.hit) << c.name;
        if (!c.hit) {
            EXPECT_FALSE(QFile::exists(cachePath(url))) << c.name;
            EXPECT_TRUE(waitForRequests(1)) << c.name;
        }
        engine->toDealloc();
    }
}

// A throttled stream: no player until more than 100000 bytes are on disk, then play 1 and
// a running time before the download ends; the download's end leaves the cache file. The
// server holds the second half back until the time has run, however slow the machine is to
// start the sound.
TEST_F(StreamAudioEngineTest, AStreamPlaysOnceMoreThanAHundredThousandBytesAreOnDisk)
{
    testsupport::PulseAudioServer pulse;
    ASSERT_TRUE(pulse.start()) << qPrintable(pulse.errorText());
    const QByteArray bytes = testsupport::wavSeconds(4);
    auto rest = std::make_shared<std::atomic<bool>>(false);
    const QUrl url = serve(devserver::Reply::file(writeSource(bytes)).withThrottle(150000).withPauseAfter(bytes.size() / 2, rest));
    struct Seen : Reports {
        StreamAudioEngine *engine = nullptr;
        qint64 size = 0;
        bool playerTooEarly = false;
        bool timeRanWhileDownloading = false;
        void engineDownloadProgress(StreamAudioEngine *e, double share) override
        {
            Reports::engineDownloadProgress(e, share);
            if (share * size <= StreamAudioEngine::kPlayableBytes && e->player())
                playerTooEarly = true;
        }
        void enginePlayCurrentTime(StreamAudioEngine *e, double t, double d) override
        {
            Reports::enginePlayCurrentTime(e, t, d);
            if (t > 0.2 && e->downloadState() == EngineDownloadStateDownloading)
                timeRanWhileDownloading = true;
        }
    } seen;
    seen.size = bytes.size();
    engine = std::make_unique<StreamAudioEngine>();
    engine->setDelegate(&seen);
    engine->playUrl(url);
    ASSERT_TRUE(testsupport::waitFor([&] { return seen.has("play 1"); }, 5000));
    EXPECT_EQ(engine->downloadState(), EngineDownloadStateDownloading);
    EXPECT_TRUE(engine->player()->audible());
    EXPECT_TRUE(testsupport::waitFor([&] { return seen.timeRanWhileDownloading; }, 10000));
    rest->store(true);
    ASSERT_TRUE(testsupport::waitFor([&] { return seen.has("download 2"); }, 10000)) << qPrintable(seen.events.join(", "));
    EXPECT_FALSE(seen.playerTooEarly);
    const int done = seen.events.indexOf("download 2");
    EXPECT_EQ(seen.events.value(done - 1), "dp 1");
    EXPECT_EQ(seen.states().mid(0, 4), (QStringList{"download 0", "play 0", "download 1", "play 1"}));
    EXPECT_EQ(read(cachePath(url)), bytes);
    EXPECT_FALSE(QFile::exists(cachePath(url) + QStringLiteral(".download")));
    // Playback that caught up with the download waited and went on to the true end.
    ASSERT_TRUE(testsupport::waitFor([&] { return seen.has("play 3"); }, 10000));
    EXPECT_GT(seen.times.isEmpty() ? 0 : *std::max_element(seen.times.begin(), seen.times.end()), 3.5);
    // The sound server stops at the end of the scope, and stopping it may still finish the
    // player: the engine goes first, while the reports it sends to are alive.
    engine.reset();
}

// A chapter of the devserver's demo media (20 s of MP3), streamed at 40000 bytes a second:
// its length comes out whole while it downloads, and with the download complete the track
// ends at its true end (on this machine without a sound device the time runs on the clock).
TEST_F(StreamAudioEngineTest, TheServersChapterAudioStreamsAndEndsAtItsTrueEnd)
{
    auto &clock = useManualScheduler();
    const QUrl whole = server().url("book", QStringLiteral("upload/audio/chapter-01.mp3"));
    QUrl url = whole;
    url.setQuery(QStringLiteral("rate=40000"));
    make().playUrl(url);
    ASSERT_TRUE(waitForState("play 1"));
    EXPECT_EQ(engine->downloadState(), EngineDownloadStateDownloading);
    EXPECT_NEAR(engine->player()->duration(), 20.0, 0.5);
    clock.advance(1000);
    EXPECT_GT(engine->player()->currentTime(), 0.9);
    ASSERT_TRUE(waitForState("download 2"));
    EXPECT_FALSE(reports.has("play 3"));
    clock.advance(20000);
    ASSERT_TRUE(reports.has("play 3")) << qPrintable(reports.events.join(", "));
    EXPECT_EQ(reports.events.mid(reports.events.size() - 3), (QStringList{"play 0", "play 3", "pp 1"}));

    QEventLoop wait;
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(QNetworkRequest(whole));
    QObject::connect(reply, &QNetworkReply::finished, &wait, &QEventLoop::quit);
    wait.exec();
    EXPECT_EQ(read(cachePath(url)), reply->readAll());
    reply->deleteLater();
}

// A transfer cut off mid-body fails (download 3, play 4) and leaves no cache file; the next
// play of the address continues the kept part with a byte range to a byte-identical file.
TEST_F(StreamAudioEngineTest, ACutOffDownloadIsNoCacheHitAndIsContinuedNextTime)
{
    const QByteArray bytes = testsupport::wavSeconds(2);
    const QString source = writeSource(bytes);
    const QUrl url = serve(devserver::Reply::file(source).withDropAfter(200000));
    make().playUrl(url);
    ASSERT_TRUE(waitForState("play 4"));
    const QStringList states = reports.states();
    EXPECT_EQ(states.mid(states.size() - 2), (QStringList{"download 3", "play 4"}));
    EXPECT_FALSE(QFile::exists(cachePath(url)));
    EXPECT_EQ(QFileInfo(cachePath(url) + QStringLiteral(".download")).size(), 200000);
    engine->toDealloc();

    serve(devserver::Reply::file(source));
    server().clearRequests();
    reports = Reports();
    make().playUrl(url);
    ASSERT_TRUE(waitForState("download 2"));
    EXPECT_EQ(read(cachePath(url)), bytes);
    ASSERT_EQ(server().requests().size(), 1);
    EXPECT_EQ(server().requests().first().header("range"), "bytes=200000-");
}

TEST_F(StreamAudioEngineTest, AnswersThatAreNotAudioFailWithoutACacheFile)
{
    struct Case {
        const char *name;
        devserver::Reply reply;
    } cases[] = {
        {"404", devserver::Reply::raw("<html>no</html>", "text/html", 404)},
        {"html page", devserver::Reply::raw(QByteArray("<html>") + QByteArray(150000, 'x') + "</html>", "text/html")},
        {"not audio", devserver::Reply::raw(QByteArray(50000, '\x5a'), "audio/mpeg")},
        {"empty", devserver::Reply::raw(QByteArray(), "audio/mpeg")},
    };
    for (const Case &c : cases) {
        reports = Reports();
        const QUrl url = serve(c.reply, QStringLiteral("%1.mp3").arg(QString::fromLatin1(c.name).replace(' ', '-')));
        make().playUrl(url);
        ASSERT_TRUE(waitForState("download 3")) << c.name << " " << qPrintable(reports.events.join(", "));
        const QStringList states = reports.states();
        EXPECT_EQ(states.mid(states.size() - 2), (QStringList{"download 3", "play 4"})) << c.name;
        EXPECT_FALSE(QFile::exists(cachePath(url))) << c.name;
        EXPECT_FALSE(engine->error().isEmpty()) << c.name;
        engine->toDealloc();
    }
}

// An announced length that never comes: after 30 s without a byte the download fails.
TEST_F(StreamAudioEngineTest, ADownloadThatReceivesNothingForThirtySecondsFails)
{
    auto &clock = useManualScheduler();
    make().playUrl(serve(devserver::Reply::never(), QStringLiteral("never.mp3")));
    ASSERT_TRUE(waitForRequests(1));
    clock.advance(29900);
    EXPECT_FALSE(reports.has("download 3"));
    clock.advance(100);
    EXPECT_EQ(reports.states().mid(2), (QStringList{"download 3", "play 4"}));
}

// Cancelling reports nothing: stop() before any player, playing a new address, toDealloc
// (twice, and on an engine that never played), and releasing the engine mid-download.
TEST_F(StreamAudioEngineTest, CancelledAndReleasedDownloadsReportNothing)
{
    const QUrl url = serve(devserver::Reply::file(writeSource(testsupport::wavSeconds(4))).withThrottle(20000));
    make();
    engine->toDealloc();
    engine->toDealloc();
    EXPECT_TRUE(reports.events.isEmpty());

    engine->playUrl(url);
    ASSERT_TRUE(waitForState("download 1"));
    ASSERT_FALSE(engine->player());
    const int before = reports.events.size();
    engine->stop();
    testsupport::settle(400);
    EXPECT_EQ(reports.events.size(), before) << qPrintable(reports.events.join(", "));

    engine->playUrl(url);
    ASSERT_TRUE(testsupport::waitFor([&] { return reports.events.size() > before + 2; }));
    engine->toDealloc();
    engine->toDealloc();
    const int afterDealloc = reports.events.size();
    testsupport::settle(400);
    EXPECT_EQ(reports.events.size(), afterDealloc);

    engine->playUrl(url);
    ASSERT_TRUE(testsupport::waitFor([&] { return reports.events.size() > afterDealloc + 2; }));
    engine.reset(); // released with its download running: late reports are dropped
    const int afterRelease = reports.events.size();
    testsupport::settle(400);
    EXPECT_EQ(reports.events.size(), afterRelease);
}

// pause and resume act only on a player in the right state; a track the person paused
// stays paused when its download completes.
TEST_F(StreamAudioEngineTest, APausedTrackStaysPausedWhenItsDownloadCompletes)
{
    const QByteArray bytes = testsupport::wavSeconds(3);
    const QUrl url = serve(devserver::Reply::file(writeSource(bytes)).withThrottle(250000));
    make();
    engine->pause();
    engine->resume();
    EXPECT_TRUE(reports.events.isEmpty());
    engine->playUrl(url);
    ASSERT_TRUE(waitForState("play 1")) << qPrintable(engine->error());
    engine->resume(); // playing already: nothing
    EXPECT_EQ(reports.events.filter("play 1").size(), 1);
    engine->pause();
    EXPECT_EQ(engine->playState(), EnginePlayStatePaused);
    EXPECT_FALSE(engine->player()->isPlaying());
    ASSERT_TRUE(waitForState("download 2"));
    testsupport::settle(300);
    EXPECT_FALSE(engine->player()->isPlaying());
    EXPECT_EQ(engine->playState(), EnginePlayStatePaused);
    engine->resume();
    EXPECT_TRUE(engine->player()->isPlaying());
    EXPECT_EQ(reports.states().last(), "play 1");
    EXPECT_EQ(read(cachePath(url)), bytes);
}

} // namespace
