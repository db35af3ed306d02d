#pragma once

#include <QFile>
#include <QString>
#include <memory>

namespace platform {

class PcmStream;

// Records the default input as linear PCM (16-bit, one channel, 44100 Hz) into a Core Audio
// file (".caf") at a path; a new recording replaces the file. The sizes in the file's header
// are written when the recording stops, so a file cut off by a crash still reads as a CAF
// of unknown length. Without an input device, or with one that cannot be opened, record()
// answers false and writes nothing (a file already at the path stays; a header that
// prepareToRecord() wrote is removed). Main thread.
class AudioRecorder {
public:
    static constexpr int kSampleRate = 44100;

    explicit AudioRecorder(const QString &path);
    ~AudioRecorder();
    AudioRecorder(const AudioRecorder &) = delete;
    AudioRecorder &operator=(const AudioRecorder &) = delete;

    QString path() const { return m_path; }
    // Opens the file and writes the header; false when the file cannot be written.
    bool prepareToRecord();
    // Starts the capture, then prepares the file when it was not prepared; false when no
    // input delivers (none, or it cannot be opened).
    bool record();
    // Ends the capture and completes the file's header.
    void stop();
    bool isRecording() const { return m_stream != nullptr; }
    // Seconds of sound written so far.
    double currentTime() const;

    // The CAF header of 16-bit mono little-endian PCM at the rate, with its data chunk of
    // `dataBytes` sample bytes (-1: not known yet); the samples follow it.
    static QByteArray cafHeader(int sampleRate, qint64 dataBytes);

private:
    void append(const QByteArray &pcm);

    QString m_path;
    QFile m_file;
    std::unique_ptr<PcmStream> m_stream;
    qint64 m_dataBytes = 0;
};

} // namespace platform
