#pragma once

#include <QString>

namespace platform {

class SpeexRecorder;

// What the voice recorder tells its delegate, on the main thread.
class SpeexRecorderDelegate {
public:
    virtual ~SpeexRecorderDelegate() = default;
    // The clip is written: its path and its length in seconds.
    virtual void recordingFinished(SpeexRecorder *, const QString &path, double seconds) = 0;
    // Sixty seconds have been recorded; the recording goes on until stopped.
    virtual void recordingTimeout(SpeexRecorder *) {}
    // Recording stopped (before the file is finished).
    virtual void recordingStopped(SpeexRecorder *) {}
    // No source could be opened, or the file could not be written.
    virtual void recordingFailed(SpeexRecorder *, const QString &why) {}
};

} // namespace platform
