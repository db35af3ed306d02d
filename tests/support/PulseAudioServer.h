#pragma once

#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// A PulseAudio of the test's own, for real recording and playback on a machine without a
// sound card: a private runtime folder (XDG_RUNTIME_DIR is pointed at it for this process),
// a null sink as the only output and, when asked, a pipe source "pipemic" made the default
// input, whose FIFO the test writes samples into (16-bit mono, 8000 Hz). Start it before
// anything asks Qt Multimedia for devices. Stopped by its own process id.
class PulseAudioServer {
public:
    PulseAudioServer();
    ~PulseAudioServer();

    // False (with errorText) when pulseaudio is missing or does not come up.
    bool start(bool withPipeMicrophone = false);
    void stop();
    QString micFifo() const { return m_fifo; }
    QString errorText() const { return m_error; }
    // Writes samples into the pipe microphone (blocks until the source reads them).
    bool speak(const QByteArray &pcm);

private:
    bool pactl(const QStringList &args);

    QTemporaryDir m_dir;
    QString m_fifo;
    QString m_error;
    qint64 m_pid = 0;
};

} // namespace testsupport
