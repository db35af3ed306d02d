#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <memory>

namespace platform {

class SoundOutput;

// One request to play a system sound, as recorded for tests and diagnostics.
struct SystemSoundPlay {
    QString file;         // the sound file asked for; empty for a numbered sound
    quint32 soundId = 0;  // the numbered system sound; 0 for a file
    qint64 timeMs = 0;    // Scheduler::instance().nowMs() when the play was asked for
    bool played = false;  // false when the file is missing or is not a WAV sound
    bool audible = false; // an audio output device took the sound
};

// Short interface sounds: a WAV file from the bundle (a path, or a resource path such as
// ":/notifysound.wav"), or a numbered system sound (1002, Vibrate...). Sounds start
// asynchronously on the main thread and never block it. Without an audio output device
// (the usual case on CI) a play stays silent but is still recorded. Numbered sounds have
// no file on the desktop: they are recorded and make no noise. The audio output (and Qt
// Multimedia with it) is opened at the first sound file played, not at start-up.
class SystemSound : public QObject {
    Q_OBJECT
public:
    using SoundID = quint32;
    static constexpr SoundID Vibrate = 4095;

    // False (recorded as not played) when the file is missing or not a WAV sound.
    // Callable from any thread; the recording and the sound happen on the main thread.
    static bool playFile(const QString &path);
    static void playSystemSound(SoundID soundId);

    // Every play asked for since start (or the last reset of shared instances), oldest first.
    static QList<SystemSoundPlay> plays();

    ~SystemSound() override;

private:
    SystemSound();
    static SystemSound &sharedInstance();
    void record(SystemSoundPlay play);
    void startFile(const QString &path, qint64 timeMs);

    mutable QMutex m_mutex;
    QList<SystemSoundPlay> m_plays;
    // Opened at the first sound file (main thread only); null when it cannot be.
    std::unique_ptr<SoundOutput> m_output;
    bool m_outputTried = false;
};

} // namespace platform
