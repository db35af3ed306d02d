#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

namespace platform {

class SoundOutput;

// One played media file, as recorded for tests and diagnostics.
struct ClipPlay {
    QString file;
    qint64 timeMs = 0;    // Scheduler::instance().nowMs() when play() was called
    bool audible = false; // an audio output device took it
};

// A player for one short local clip (MP3, WAV: a pronunciation), started with play() and ended by stop() or
// by deleting the player. Without an audio output device (no sound card, no sound server)
// play() stays silent but is still recorded: the media stack is never asked to play blind.
// Qt Multimedia is opened at the first play, not at start-up. Main thread.
class ClipPlayer : public QObject {
    Q_OBJECT
public:
    explicit ClipPlayer(const QString &filePath, QObject *parent = nullptr);
    ~ClipPlayer() override;

    QString filePath() const { return m_filePath; }
    // False when the file is missing.
    bool play();
    void stop();
    // Playing through a device right now (never true without one).
    bool isAudible() const { return !m_playback.isNull(); }

    // Every play() since start or the last clearPlays(), oldest first.
    static QList<ClipPlay> plays();
    static void clearPlays();

private:
    QString m_filePath;
    QPointer<QObject> m_playback;
};

} // namespace platform
