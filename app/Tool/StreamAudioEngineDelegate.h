#pragma once

class StreamAudioEngine;

// 0 idle, 1 playing, 2 paused, 3 ended, 4 error.
enum EnginePlayState : int {
    EnginePlayStateIdle = 0,
    EnginePlayStatePlaying = 1,
    EnginePlayStatePaused = 2,
    EnginePlayStateEnded = 3,
    EnginePlayStateError = 4,
};

// 0 idle, 1 downloading, 2 done, 3 failed.
enum EngineDownloadState : int {
    EngineDownloadStateIdle = 0,
    EngineDownloadStateDownloading = 1,
    EngineDownloadStateDone = 2,
    EngineDownloadStateFailed = 3,
};

// What a streaming engine reports to the screen that plays through it; every operation is
// optional. Main thread.
class StreamAudioEngineDelegate {
public:
    virtual ~StreamAudioEngineDelegate() = default;
    virtual void engineDidChangePlayState(StreamAudioEngine *, EnginePlayState) {}
    virtual void engineDidChangeDownloadState(StreamAudioEngine *, EngineDownloadState) {}
    // Share of the file on disk, 0..1.
    virtual void engineDownloadProgress(StreamAudioEngine *, double) {}
    // Share played, 0..1.
    virtual void enginePlayProgress(StreamAudioEngine *, double) {}
    // Seconds played and the length in seconds.
    virtual void enginePlayCurrentTime(StreamAudioEngine *, double, double) {}
};
