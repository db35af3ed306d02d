#include "platform/media/AudioRecorder.h"

#include "platform/media/PcmDevices.h"

#include <QtEndian>
#include <cstring>

namespace platform {

namespace {

void putBig32(QByteArray &out, quint32 v)
{
    char b[4];
    qToBigEndian(v, b);
    out.append(b, 4);
}

void putBig64(QByteArray &out, quint64 v)
{
    char b[8];
    qToBigEndian(v, b);
    out.append(b, 8);
}

constexpr quint32 kLittleEndianFlag = 2; // kCAFLinearPCMFormatFlagIsLittleEndian

} // namespace

AudioRecorder::AudioRecorder(const QString &path) : m_path(path), m_file(path) {}

AudioRecorder::~AudioRecorder() { stop(); }

QByteArray AudioRecorder::cafHeader(int sampleRate, qint64 dataBytes)
{
    QByteArray out;
    out.append("caff", 4);
    out.append("\x00\x01\x00\x00", 4); // version 1, no flags
    out.append("desc", 4);
    putBig64(out, 32);
    const double rate = sampleRate;
    quint64 rateBits = 0;
    std::memcpy(&rateBits, &rate, sizeof rate);
    putBig64(out, rateBits);
    out.append("lpcm", 4);
    putBig32(out, kLittleEndianFlag);
    putBig32(out, 2); // bytes per packet
    putBig32(out, 1); // frames per packet
    putBig32(out, 1); // channels
    putBig32(out, 16); // bits per channel
    out.append("data", 4);
    // The data chunk holds a 4-byte edit count before the samples; -1 means "to the end".
    putBig64(out, dataBytes < 0 ? ~quint64(0) : quint64(dataBytes + 4));
    putBig32(out, 0);
    return out;
}

bool AudioRecorder::prepareToRecord()
{
    if (m_file.isOpen())
        return true;
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    m_dataBytes = 0;
    return m_file.write(cafHeader(kSampleRate, -1)) > 0;
}

bool AudioRecorder::record()
{
    if (m_stream)
        return true;
    // The capture starts before the file is touched: an input that is missing or cannot be
    // opened leaves an earlier recording at the path as it was.
    PcmDevices *devices = PcmDevices::shared();
    std::unique_ptr<PcmStream> stream;
    if (devices && devices->hasInput())
        stream = devices->record(kSampleRate, [this](const QByteArray &pcm) { append(pcm); });
    if (!stream || !prepareToRecord()) {
        if (stream)
            stream->stop();
        // A header written by an earlier prepareToRecord() is no recording.
        if (m_file.isOpen()) {
            m_file.close();
            m_file.remove();
        }
        return false;
    }
    m_stream = std::move(stream);
    return true;
}

void AudioRecorder::append(const QByteArray &pcm)
{
    if (m_file.isOpen() && m_file.write(pcm) == pcm.size())
        m_dataBytes += pcm.size();
}

void AudioRecorder::stop()
{
    if (m_stream) {
        m_stream->stop();
        m_stream.reset();
    }
    if (!m_file.isOpen())
        return;
    if (m_file.seek(0))
        m_file.write(cafHeader(kSampleRate, m_dataBytes));
    m_file.close();
}

double AudioRecorder::currentTime() const { return double(m_dataBytes) / (2.0 * kSampleRate); }

} // namespace platform
