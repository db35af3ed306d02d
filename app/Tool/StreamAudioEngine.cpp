/*
 * Plays audio from an address while it is still downloading and keeps the finished file for later.
 * playUrl clears the previous track, then takes a local file, a usable cache file or a new
 * download into a ".download" file. downloadProgress starts the player once enough has arrived,
 * and downloadSucceeded renames the file to its cache name. Play state and download state are
 * tracked apart and reported to the delegate as they are set. A repeating timer reports the
 * position, while the end of a track comes from the player's callback.
 */
#include "Tool/StreamAudioEngine.h"

#include "platform/app/ApplicationHome.h"
#include "platform/media/AudioSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>

namespace {

Q_LOGGING_CATEGORY(lcEngine, "anlan.engine", QtInfoMsg)

// FNV-1a over the UTF-8 text: the same key on every run and every machine.
qint64 stableHash(const QByteArray &bytes)
{
    quint64 hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash ^= quint8(c);
        hash *= 1099511628211ull;
    }
    // The upper half of the range turns negative, so a key can begin with "-". Changing this
    // arithmetic would change the cache names and leave files already stored unfound.
    return qint64(hash);
}

} // namespace

StreamAudioEngine::StreamAudioEngine(bool backgroundPlaying, QObject *parent) : QObject(parent)
{
    if (backgroundPlaying) {
        auto &session = platform::AudioSession::sharedInstance();
        session.setActive(true);
        session.setCategory(QString::fromLatin1(platform::AudioSession::CategoryPlayback));
    }
}

StreamAudioEngine::~StreamAudioEngine()
{
    // Cleared first, so that nothing during the teardown can reach the delegate.
    m_delegate = nullptr;
    toDealloc();
}

QString StreamAudioEngine::cacheFolder()
{
    const QString path = QDir(platform::ApplicationHome::caches()).filePath(QStringLiteral("DataCaches"));
    if (!QFileInfo::exists(path) && !QDir().mkpath(path))
        qCWarning(lcEngine).noquote() << QStringLiteral("[StreamAudioEngine] Failed to create cache directory at %1").arg(path);
    // The path is returned even when the folder could not be made; the failure then shows when a
    // file is written there.
    return path;
}

QString StreamAudioEngine::cacheKeyFromUrl(const QUrl &url)
{
    return QString::number(stableHash(url.toString(QUrl::FullyEncoded).toUtf8()));
}

bool StreamAudioEngine::isExistFile(const QString &path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

void StreamAudioEngine::deleteCacheFiles(const QString &fileName)
{
    // A name with "/" is ignored, since it would not mean an entry directly in the cache folder.
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')))
        return;
    const QDir folder(cacheFolder());
    if (folder.exists(fileName))
        QFile::remove(folder.filePath(fileName));
}

double StreamAudioEngine::secondsOfTotalTime(const QString &text)
{
    // Parts count from the left as hours, minutes and seconds: "00:03:20" gives 200. Missing or
    // unreadable parts count as 0, so an empty text gives 0.
    const QStringList parts = text.split(QLatin1Char(':'));
    const double hours = parts.value(0).toDouble();
    const double minutes = parts.value(1).toDouble();
    const double seconds = parts.value(2).toDouble();
    return hours * 3600 + minutes * 60 + seconds;
}

void StreamAudioEngine::playUrl(const QUrl &url)
{
    playUrl(url, cacheKeyFromUrl(url));
}

void StreamAudioEngine::playUrl(const QUrl &url, const QString &cacheKey)
{
    setDownloadState(EngineDownloadStateIdle);
    setPlayState(EnginePlayStateIdle);
    stopCheckTimer();
    if (m_player) {
        // Detached before it stops, so that nothing the old player reports is taken for the new
        // track.
        m_player->setDelegate(nullptr);
        m_player->stop();
        m_player.reset();
    }
    m_error.clear();
    m_errorCode = 0;
    m_nextPlayerAttempt = kPlayableBytes;

    // The download of an earlier address reports no more.
    if (m_operation) {
        if (!m_operation->isCancelled())
            m_operation->cancel();
        m_operation.reset();
    }

    if (url.isLocalFile()) {
        // A file on the device needs no copy: it plays as a cache hit does.
        playLocalFile(url.toLocalFile());
        return;
    }

    // The suffix comes from the path alone, so "a.mp3?t=1" keeps "mp3", while the default key
    // covers the whole address including its query.
    const QString name = QStringLiteral("%1.%2").arg(cacheKey, QFileInfo(url.path()).suffix());
    const QString cachePath = QDir(cacheFolder()).filePath(name);
    const double expectedSeconds = secondsOfTotalTime(m_totalTime);
    if (isExistFile(cachePath)) {
        // A cached file must open and may fall at most 5 seconds short of the stated time: 200
        // seconds stated needs 195. With no stated time, a file that opens will do. The player
        // made for this test stays in m_player and is the one that plays.
        if (makePlayer(cachePath, -1) && m_player->duration() >= expectedSeconds - 5) {
            playLocalFile(cachePath);
            return;
        }
        // The player lets go of the file before the file is deleted and downloaded again.
        m_player.reset();
        deleteCacheFiles(name);
    }

    m_localFilePath = cachePath;
    // An unfinished download has a name of its own, so it is never found as a cache hit.
    m_partialFilePath = cachePath + QStringLiteral(".download");
    m_expectedBytes = -1;
    m_operation = std::make_unique<platform::DownloadOperation>(url, m_partialFilePath, true);
    // The blocks hold a guarded pointer instead of this, so a report that comes after the engine
    // is gone does nothing.
    QPointer<StreamAudioEngine> self(this);
    m_operation->setProgressBlock([self](const platform::DownloadOperation::Progress &progress) {
        if (self)
            self->downloadProgress(progress);
    });
    m_operation->setCompletionBlocks(
        [self] {
            if (self)
                self->downloadSucceeded();
        },
        [self](const platform::DownloadOperation::Error &error) {
            if (self)
                self->downloadFailed(error);
        });
    m_operation->start();
}

void StreamAudioEngine::downloadProgress(const platform::DownloadOperation::Progress &progress)
{
    const qint64 read = progress.fileBytesRead;
    m_expectedBytes = progress.fileBytesExpected;
    if (m_player && m_expectedBytes > 0)
        m_player->setExpectedFileSize(m_expectedBytes);
    // While the total is unknown the share is reported as 0; otherwise it is capped at 1, should
    // more arrive than was announced.
    if (m_delegate)
        m_delegate->engineDownloadProgress(this, m_expectedBytes > 0 ? std::min(1.0, double(read) / double(m_expectedBytes)) : 0.0);
    if (m_downloadState != EngineDownloadStateDownloading)
        setDownloadState(EngineDownloadStateDownloading);
    if (m_playState == EnginePlayStatePaused && m_player && m_player->duration() - m_player->currentTime() >= 5
        && !m_pausedByUser)
        playLocalFile();
    // A part that cannot be played yet is tried again once as much more has arrived, not
    // at every delivery.
    if (read > m_nextPlayerAttempt && !m_player) {
        m_nextPlayerAttempt = read + kPlayableBytes;
        // A failed attempt sets the play state to error although the download goes on; a later
        // attempt that works sets it to playing.
        playLocalFile();
    }
}

void StreamAudioEngine::downloadSucceeded()
{
    // QFile::rename does not replace an existing file, so an old one must go first.
    QFile::remove(m_localFilePath);
    if (!QFile::rename(m_partialFilePath, m_localFilePath)) {
        downloadFailed({platform::DownloadOperation::kWriteFailedCode,
                        QStringLiteral("cannot move %1 into the cache").arg(m_partialFilePath)});
        return;
    }
    bool fresh = false;
    if (m_player) {
        // Whatever the person did with the player stays as it is: a paused track stays paused.
        m_player->fileComplete();
    } else if (makePlayer(m_localFilePath, -1)) {
        fresh = true; // a file too short to have started while it downloaded
    } else {
        // Not audio (an error page, an empty answer): no cache file of it.
        QFile::remove(m_localFilePath);
        setDownloadState(EngineDownloadStateFailed);
        setPlayState(EnginePlayStateError);
        return;
    }
    if (m_delegate)
        m_delegate->engineDownloadProgress(this, 1.0);
    setDownloadState(EngineDownloadStateDone);
    // Started only now, so that the delegate hears that the download is done before it hears that
    // playback began.
    if (fresh)
        startPlayer();
}

void StreamAudioEngine::downloadFailed(const platform::DownloadOperation::Error &error)
{
    // Cancelling is the engine's own doing, in playUrl or stop, and must not overwrite the states
    // set there with an error.
    if (error.code == platform::DownloadOperation::kCancelledCode)
        return;
    m_error = error.text;
    m_errorCode = error.code;
    qCInfo(lcEngine) << "download failed:" << error.code << error.text;
    // What arrived still plays to its end.
    if (m_player)
        m_player->fileComplete();
    setDownloadState(EngineDownloadStateFailed);
    // The error state is set even while a player goes on with what it has; when that player
    // finishes, the state becomes ended.
    setPlayState(EnginePlayStateError);
}

bool StreamAudioEngine::makePlayer(const QString &path, qint64 expectedBytes)
{
    QString error;
    // This replaces the player held before, and leaves none on failure. The callers pass -1 as the
    // size of a file that is already complete.
    m_player = platform::AudioPlayer::make(path, &error, expectedBytes);
    if (!m_player) {
        m_error = error;
        m_errorCode = -1;
        return false;
    }
    m_player->setDelegate(this);
    return true;
}

void StreamAudioEngine::playLocalFile()
{
    if (!m_player) {
        // Until the download finishes, the data is under the partial name; after that, under the
        // cache name.
        const bool growing = m_operation && !m_operation->isFinished();
        const QString path = growing ? m_partialFilePath : m_localFilePath;
        if (!makePlayer(path, growing ? m_expectedBytes : -1)) {
            setPlayState(EnginePlayStateError);
            return;
        }
    }
    if (!m_player->isPlaying())
        startPlayer();
}

void StreamAudioEngine::playLocalFile(const QString &path)
{
    setDownloadState(EngineDownloadStateIdle);
    setPlayState(EnginePlayStateIdle);
    // A player left by the cache check in playUrl is used again; only a file on the device reaches
    // this point without one.
    if (!m_player && !makePlayer(path, -1)) {
        setPlayState(EnginePlayStateError);
        return;
    }
    if (!m_player->isPlaying())
        startPlayer();
}

void StreamAudioEngine::startPlayer()
{
    // The callers make sure that m_player exists. The results of both calls are only logged.
    if (m_player->prepareToPlay())
        qCDebug(lcEngine) << "准备播放";
    if (m_player->play())
        qCDebug(lcEngine) << "开始播放";
    setPlayState(EnginePlayStatePlaying);
    startCheckTimer();
}

void StreamAudioEngine::pause()
{
    if (!m_player || !m_player->isPlaying())
        return;
    m_player->pause();
    m_pausedByUser = true;
    setPlayState(EnginePlayStatePaused);
    stopCheckTimer();
}

void StreamAudioEngine::resume()
{
    if (!m_player || m_player->isPlaying())
        return;
    m_player->play();
    setPlayState(EnginePlayStatePlaying);
    startCheckTimer();
}

void StreamAudioEngine::stop()
{
    if (m_player) {
        // The player is stopped but kept, so resume can start it again.
        m_player->stop();
        setPlayState(EnginePlayStateIdle);
        stopCheckTimer();
    }
    // The cancellation comes back through downloadFailed, which ignores it, so the idle state set
    // above stands.
    if (m_operation && !m_operation->isCancelled() && !m_operation->isFinished())
        m_operation->cancel();
}

void StreamAudioEngine::toDealloc()
{
    if (m_operation) {
        // Both kinds of block are removed before the cancel, so cancelling cannot call back into
        // an engine being torn down.
        m_operation->setCompletionBlocks(nullptr, nullptr);
        m_operation->setProgressBlock(nullptr);
        m_operation->cancel();
        m_operation.reset();
    }
    if (m_player) {
        m_player->setDelegate(nullptr);
        m_player->stop();
        m_player.reset();
    }
    stopCheckTimer();
}

void StreamAudioEngine::startCheckTimer()
{
    // Cancels the timer of an earlier start first, so that one engine never has two running.
    stopCheckTimer();
    m_checkTimer = platform::Scheduler::instance().every(kCheckIntervalMs, this, [this] { checkPlayback(); });
}

void StreamAudioEngine::stopCheckTimer()
{
    // The scheduler may be null here, and then there is nothing to cancel. An id of 0 means that
    // no timer is set.
    if (m_checkTimer)
        if (platform::Scheduler *scheduler = platform::Scheduler::instanceIfMade())
            scheduler->cancel(m_checkTimer);
    m_checkTimer = 0;
}

// Reports time and share. The end of a track comes from the player itself, at the end of
// the complete file (or of what arrived before a download failed): a player that catches
// up with a running download waits for more instead of ending the track early.
void StreamAudioEngine::checkPlayback()
{
    if (!m_player)
        return;
    const double t = m_player->currentTime();
    const double d = m_player->duration();
    if (m_delegate) {
        m_delegate->enginePlayCurrentTime(this, t, d);
        // A duration of 0 would divide by zero, so the share is then reported as 0.
        m_delegate->enginePlayProgress(this, d > 0 ? t / d : 0.0);
    }
}

void StreamAudioEngine::audioPlayerDidFinishPlaying(platform::AudioPlayer *, bool successfully)
{
    if (!successfully)
        return;
    // stop reports idle and ends the timer, so the delegate sees idle just before ended. The full
    // share is sent last because the timer may not have hit the exact end.
    stop();
    m_pausedByUser = false;
    setPlayState(EnginePlayStateEnded);
    if (m_delegate)
        m_delegate->enginePlayProgress(this, 1.0);
}

void StreamAudioEngine::setPlayState(EnginePlayState state)
{
    // Stored before the delegate is told, so calls it makes back into the engine meet the new
    // state. Setting the same state again is reported again.
    m_playState = state;
    if (m_delegate)
        m_delegate->engineDidChangePlayState(this, state);
}

void StreamAudioEngine::setDownloadState(EngineDownloadState state)
{
    m_downloadState = state;
    qCInfo(lcEngine, "%d", int(state));
    if (m_delegate)
        m_delegate->engineDidChangeDownloadState(this, state);
}
