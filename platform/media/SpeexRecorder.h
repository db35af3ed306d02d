#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class QThread;

namespace platform {

template <typename T>
class SharedInstance;

class PcmStream;
class SpeexRecorderDelegate;

// The voice recorder: 16-bit mono PCM at 8000 Hz from a source (the machine's default input
// through PcmDevices, or a file of raw samples that a test names) is encoded, on the
// recorder's own thread, into an Ogg Speex file "<milliseconds at the start>.spx" in the
// folder (Documents/voice by default). stopRecording() finishes the file on that thread and
// the finished notice (path, seconds) reaches the delegate on the main thread;
// cancelRecording() drops the file and gives no notice. A 60-second notice is given and the
// recording goes on. One shared instance; start, stop and cancel on the main thread.
class SpeexRecorder : public QObject {
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 60000;

    static SpeexRecorder &sharedInstance();
    // The shared instance if it exists, never making it (for destructors).
    static SpeexRecorder *sharedInstanceIfMade();
    ~SpeexRecorder() override;

    SpeexRecorderDelegate *delegate() const { return m_delegate; }
    void setDelegate(SpeexRecorderDelegate *d) { m_delegate = d; }

    // The folder of new clips; empty means Documents/voice of the application home.
    void setFolder(const QString &folder) { m_folder = folder; }
    QString folder() const;
    // Raw little-endian samples to record instead of the input device (tests); empty for
    // the device.
    void setSampleFile(const QString &path) { m_sampleFile = path; }

    // Starts a new clip; false (and the failed notice) without a source.
    bool startRecording();
    void stopRecording();
    void cancelRecording();
    bool isRecording() const { return m_recording != nullptr; }
    // The path of the clip being recorded, or of the last one.
    QString currentPath() const { return m_path; }
    // Seconds of sound taken from the source for that clip so far.
    double recordedSeconds() const;

private:
    struct Recording;
    SpeexRecorder();
    static SharedInstance<SpeexRecorder> &holder();
    void feed(const QByteArray &pcm);
    void finishOnMain(const QString &path, double seconds, const QString &error);
    QThread *thread();

    SpeexRecorderDelegate *m_delegate = nullptr;
    QString m_folder;
    QString m_sampleFile;
    QString m_path;
    qint64 m_samplesTaken = 0;
    std::shared_ptr<Recording> m_recording;
    std::unique_ptr<PcmStream> m_input;
    std::unique_ptr<QObject> m_worker; // lives on the encoding thread
    QThread *m_thread = nullptr;
};

} // namespace platform
