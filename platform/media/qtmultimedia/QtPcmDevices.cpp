// Raw PCM capture and playback on Qt Multimedia, for the voice clips (PcmDevices).
#include "platform/media/PcmDevices.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QAudioSource>
#include <QBuffer>
#include <QMediaDevices>

namespace {

// Mono 16-bit samples, two bytes each: a rate of 16000 gives 32000 bytes a second. Playback takes
// the default rate, so a clip captured at another rate would play at the wrong speed.
QAudioFormat voiceFormat(int sampleRate = platform::PcmDevices::kSampleRate)
{
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

class Capture final : public platform::PcmStream {
public:
    Capture(const QAudioDevice &device, int sampleRate, std::function<void(const QByteArray &)> onSamples)
        : m_source(device, voiceFormat(sampleRate))
    {
        QIODevice *io = m_source.start();
        // Null when the source could not start. The device is also the connection's context, so
        // the handler goes with it.
        if (io)
            QObject::connect(io, &QIODevice::readyRead, io, [io, onSamples] { onSamples(io->readAll()); });
    }
    ~Capture() override { stop(); }
    void stop() override { m_source.stop(); }
    bool started() const { return m_source.error() == QAudio::NoError; }

private:
    QAudioSource m_source;
};

class Playback final : public platform::PcmStream {
public:
    Playback(const QAudioDevice &device, const QByteArray &pcm, std::function<void()> onEnd)
        : m_sink(device, voiceFormat()), m_data(pcm)
    {
        // The buffer reads m_data in place, so the bytes are a member that must stay unchanged
        // while the sink pulls from them.
        m_buffer.setBuffer(&m_data);
        m_buffer.open(QIODevice::ReadOnly);
        QObject::connect(&m_sink, &QAudioSink::stateChanged, &m_sink, [this, onEnd](QAudio::State state) {
            // Idle once every sample has gone out; a stop or an error ends it as well.
            if (m_ended || state == QAudio::ActiveState)
                return;
            // Set before stop(), which changes the state again: the nested call then returns at
            // the check above, and onEnd runs once.
            m_ended = true;
            m_sink.stop();
            if (onEnd)
                onEnd();
        });
        m_sink.start(&m_buffer);
    }
    ~Playback() override
    {
        // Stopped here, while the buffer still exists: members go in reverse order, so m_buffer
        // and m_data are destroyed before m_sink.
        m_ended = true;
        m_sink.stop();
    }
    void stop() override
    {
        // Marks the end first, so a clip stopped by its owner does not call onEnd.
        m_ended = true;
        m_sink.stop();
    }

private:
    QAudioSink m_sink;
    QByteArray m_data;
    QBuffer m_buffer;
    bool m_ended = false;
};

class QtPcmDevices final : public platform::PcmDevices {
public:
    bool hasInput() const override { return !QMediaDevices::audioInputs().isEmpty(); }
    bool hasOutput() const override { return !QMediaDevices::audioOutputs().isEmpty(); }

    std::unique_ptr<platform::PcmStream> record(int sampleRate, std::function<void(const QByteArray &)> onSamples) override
    {
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull())
            return nullptr;
        auto capture = std::make_unique<Capture>(device, sampleRate, std::move(onSamples));
        // A device may exist and still refuse to open; the caller gets null, as when there is
        // none.
        if (!capture->started())
            return nullptr;
        return capture;
    }

    std::unique_ptr<platform::PcmStream> play(const QByteArray &pcm, std::function<void()> onEnd) override
    {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull())
            return nullptr;
        return std::make_unique<Playback>(device, pcm, std::move(onEnd));
    }
};

} // namespace

// C linkage keeps the name unmangled for lookup by name. The caller owns the returned object.
extern "C" Q_DECL_EXPORT platform::PcmDevices *anlan_make_pcm_devices()
{
    return new QtPcmDevices;
}
