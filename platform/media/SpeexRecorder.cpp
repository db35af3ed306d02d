/*
 * Records voice clips by passing PCM from a device or a file to an encoder on a second thread,
 * which also writes the finished file. The main thread queues each chunk, and later the finishing
 * step, on m_worker; the queue keeps their order, so the writer has all the chunks before it
 * finishes. finishOnMain then brings the result back to the delegate.
 */
#include "platform/media/SpeexRecorder.h"

#include "platform/app/ApplicationHome.h"
#include "platform/app/Scheduler.h"
#include "platform/app/SharedInstance.h"
#include "platform/media/OggSpeexWriter.h"
#include "platform/media/PcmDevices.h"
#include "platform/media/SpeexRecorderDelegate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QThread>
#include <atomic>

namespace platform {

// One clip's state, shared by the main thread and the queued steps. Those steps keep it alive
// after m_recording lets go, so a new clip can start while the last one is still being written.
struct SpeexRecorder::Recording {
    QString path;
    OggSpeexWriter writer;        // touched on the encoding thread only
    // Set on the main thread and read on the encoding thread, hence atomic.
    std::atomic<bool> cancelled{false};
};

SharedInstance<SpeexRecorder> &SpeexRecorder::holder()
{
    static SharedInstance<SpeexRecorder> instance(
        [] { return SharedInstance<SpeexRecorder>::adopt(new SpeexRecorder()); });
    return instance;
}

SpeexRecorder &SpeexRecorder::sharedInstance() { return holder().get(); }

SpeexRecorder *SpeexRecorder::sharedInstanceIfMade() { return holder().peek(); }

SpeexRecorder::SpeexRecorder() = default;

SpeexRecorder::~SpeexRecorder()
{
    // The input goes first, so no new chunk is queued while the thread is shut down.
    m_input.reset();
    if (m_recording)
        m_recording->cancelled = true;
    if (m_thread) {
        m_thread->quit();
        m_thread->wait();
        // The worker is deleted only after its thread has ended, when nothing can be running on
        // it. Deleting a QThread that still runs would abort the program.
        m_worker.reset();
        delete m_thread;
    }
}

QString SpeexRecorder::folder() const
{
    return m_folder.isEmpty() ? QDir(ApplicationHome::documents()).filePath(QStringLiteral("voice")) : m_folder;
}

QThread *SpeexRecorder::thread()
{
    if (!m_thread) {
        m_thread = new QThread;
        m_thread->setObjectName(QStringLiteral("speex-encoder"));
        m_worker = std::make_unique<QObject>();
        m_worker->moveToThread(m_thread);
        m_thread->start();
    }
    return m_thread;
}

bool SpeexRecorder::startRecording()
{
    if (m_recording)
        cancelRecording();
    auto recording = std::make_shared<Recording>();
    QDir().mkpath(folder());
    recording->path = QDir(folder()).filePath(QStringLiteral("%1.spx").arg(Scheduler::instance().nowMs()));
    m_samplesTaken = 0;
    // Makes the worker now, as feed posts to it.
    thread();
    if (!m_sampleFile.isEmpty()) {
        QFile file(m_sampleFile);
        if (!file.open(QIODevice::ReadOnly)) {
            if (m_delegate)
                m_delegate->recordingFailed(this, QStringLiteral("cannot read %1").arg(m_sampleFile));
            return false;
        }
        // Set before feeding, because feed drops chunks while there is no recording.
        m_recording = recording;
        m_path = recording->path;
        // The whole file goes in as one chunk; the clip still stays open until stopRecording.
        feed(file.readAll());
    } else {
        PcmDevices *devices = PcmDevices::shared();
        m_recording = recording;
        m_input = devices && devices->hasInput()
                      ? devices->record([this](const QByteArray &pcm) { feed(pcm); })
                      : nullptr;
        if (!m_input) {
            m_recording.reset();
            if (m_delegate)
                m_delegate->recordingFailed(this, QStringLiteral("no sound input"));
            return false;
        }
        m_path = recording->path;
    }
    QPointer<SpeexRecorder> self(this);
    Scheduler::instance().after(kTimeoutMs, this, [self, recording] {
        // The timer is not taken back when a clip ends, so it checks that the same clip is still
        // current. Holding the shared pointer also keeps that address from being reused by a newer
        // clip.
        if (self && self->m_recording == recording && self->m_delegate)
            self->m_delegate->recordingTimeout(self);
    });
    return true;
}

void SpeexRecorder::feed(const QByteArray &pcm)
{
    if (!m_recording || pcm.isEmpty())
        return;
    m_samplesTaken += pcm.size() / 2;
    auto recording = m_recording;
    QMetaObject::invokeMethod(m_worker.get(), [recording, pcm] {
        if (!recording->cancelled)
            recording->writer.writeSamples(pcm);
    }, Qt::QueuedConnection);
}

double SpeexRecorder::recordedSeconds() const
{
    return double(m_samplesTaken) / OggSpeexWriter::kSampleRate;
}

void SpeexRecorder::stopRecording()
{
    if (!m_recording)
        return;
    m_input.reset();
    // Moved out before the notice, so the delegate already sees isRecording as false, and a later
    // cancelRecording no longer reaches this clip.
    auto recording = std::move(m_recording);
    if (m_delegate)
        m_delegate->recordingStopped(this);
    QPointer<SpeexRecorder> self(this);
    QMetaObject::invokeMethod(m_worker.get(), [self, recording] {
        if (recording->cancelled)
            return;
        // Read before finish, which counts the padded frame as whole: 500 samples are 0.0625 s
        // here but would be 0.08 s afterwards.
        const double seconds = double(recording->writer.sampleCount()) / OggSpeexWriter::kSampleRate;
        // QSaveFile puts the file in place only at commit, so a failed write leaves no partial
        // clip under this path.
        QSaveFile file(recording->path);
        QString error;
        if (!file.open(QIODevice::WriteOnly) || file.write(recording->writer.finish()) < 0 || !file.commit())
            error = QStringLiteral("cannot write %1").arg(recording->path);
        // The notice goes to the main thread; the recorder may be gone by then.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, path = recording->path, seconds, error] {
            if (self)
                self->finishOnMain(path, seconds, error);
        }, Qt::QueuedConnection);
    }, Qt::QueuedConnection);
}

void SpeexRecorder::finishOnMain(const QString &path, double seconds, const QString &error)
{
    if (!m_delegate)
        return;
    if (error.isEmpty())
        m_delegate->recordingFinished(this, path, seconds);
    else
        m_delegate->recordingFailed(this, error);
}

void SpeexRecorder::cancelRecording()
{
    if (!m_recording)
        return;
    m_input.reset();
    // Chunks already queued see the flag and skip encoding.
    m_recording->cancelled = true;
    m_recording.reset();
}

} // namespace platform
