#pragma once

#include "Tool/StreamAudioEngineDelegate.h"

#include "platform/app/Scheduler.h"
#include "platform/media/AudioPlayer.h"
#include "platform/net/DownloadOperation.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <memory>

// Plays one audio address: a remote address is downloaded into the cache folder
// (Library/Caches/DataCaches, "<key>.<extension>") while the part on disk plays, from the
// moment more than 100000 bytes have arrived; an address whose cache file exists plays
// from it without a download. A download goes into "<name>.download" beside its cache file
// and becomes the cache file only when complete, so a failed or cut-off download is never
// a cache hit; the next play of the address continues the kept part with a byte range.
//
// The playing screen makes one engine per item, keeps it, starts and pauses playback
// through player() directly, moves on at play state 3, and calls toDealloc() before it
// drops the engine. All reports go to the delegate, on the main thread; the delegate must
// outlive the engine or be cleared first.
class StreamAudioEngine : public QObject, private platform::AudioPlayerDelegate {
    Q_OBJECT
public:
    static constexpr qint64 kPlayableBytes = 100000;
    static constexpr int kCheckIntervalMs = 100;

    // With backgroundPlaying the shared audio session is activated in the playback category.
    explicit StreamAudioEngine(bool backgroundPlaying = true, QObject *parent = nullptr);
    ~StreamAudioEngine() override;

    void playUrl(const QUrl &url);
    void playUrl(const QUrl &url, const QString &cacheKey);
    // Only a playing player: pauses it and remembers that the person paused.
    void pause();
    // Only a player that is not playing.
    void resume();
    // Stops the player (state 0) and cancels a running download; both stay attached.
    void stop();
    // Cancels and drops the download, stops and drops the player and the timer, reporting
    // nothing. Safe to call again.
    void toDealloc();

    // <home>/Library/Caches/DataCaches, made when missing (a failure is logged).
    static QString cacheFolder();
    // A stable 64-bit hash of the address text, as signed decimal.
    static QString cacheKeyFromUrl(const QUrl &url);
    static bool isExistFile(const QString &path);
    // Removes the cache folder's entry of that name, if any; errors are ignored.
    static void deleteCacheFiles(const QString &fileName);

    platform::AudioPlayer *player() const { return m_player.get(); }
    EnginePlayState playState() const { return m_playState; }
    EngineDownloadState downloadState() const { return m_downloadState; }
    // The last failure of making a player or of the download (empty when none).
    QString error() const { return m_error; }
    int errorCode() const { return m_errorCode; }
    // Expected length "h:m:s" for the cache test: a cache file shorter than it by 5 s or
    // more is downloaded again. Unset: every cache file passes.
    QString totalTime() const { return m_totalTime; }
    void setTotalTime(const QString &text) { m_totalTime = text; }
    StreamAudioEngineDelegate *delegate() const { return m_delegate; }
    void setDelegate(StreamAudioEngineDelegate *delegate) { m_delegate = delegate; }
    platform::DownloadOperation *operation() const { return m_operation.get(); }

    // "h:m:s" (missing parts 0) in seconds.
    static double secondsOfTotalTime(const QString &text);

private:
    void setPlayState(EnginePlayState state);
    void setDownloadState(EngineDownloadState state);
    void downloadProgress(const platform::DownloadOperation::Progress &progress);
    void downloadSucceeded();
    void downloadFailed(const platform::DownloadOperation::Error &error);
    bool makePlayer(const QString &path, qint64 expectedBytes);
    void playLocalFile();
    void playLocalFile(const QString &path);
    void startPlayer();
    void startCheckTimer();
    void stopCheckTimer();
    void checkPlayback();
    void audioPlayerDidFinishPlaying(platform::AudioPlayer *player, bool successfully) override;

    StreamAudioEngineDelegate *m_delegate = nullptr;
    EnginePlayState m_playState = EnginePlayStateIdle;
    EngineDownloadState m_downloadState = EngineDownloadStateIdle;
    QString m_error;
    int m_errorCode = 0;
    QString m_totalTime;
    std::unique_ptr<platform::AudioPlayer> m_player;
    std::unique_ptr<platform::DownloadOperation> m_operation;
    bool m_pausedByUser = false;
    QString m_localFilePath;    // the cache file of the current download
    QString m_partialFilePath;  // where it grows until complete
    qint64 m_expectedBytes = -1;
    qint64 m_nextPlayerAttempt = kPlayableBytes; // bytes on disk before a player is tried again
    platform::Scheduler::TimerId m_checkTimer = 0;
};
