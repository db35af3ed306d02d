#pragma once

#include <QByteArray>
#include <memory>

namespace platform {

// Encodes 16-bit mono PCM at 8000 Hz into an Ogg Speex file in memory: narrowband (mode 0),
// variable bit rate, one frame of 160 samples per packet, the stream header and a comment
// header first. Samples are fed in any chunks; finish() pads the last frame with silence,
// marks the end of the stream with the exact sample count and answers the whole file.
// One writer per file; not thread-safe (the recorder keeps it on its encoding thread).
class OggSpeexWriter {
public:
    static constexpr int kSampleRate = 8000;
    static constexpr int kFrameSize = 160;

    OggSpeexWriter();
    ~OggSpeexWriter();
    OggSpeexWriter(const OggSpeexWriter &) = delete;
    OggSpeexWriter &operator=(const OggSpeexWriter &) = delete;

    // Little-endian signed 16-bit samples; an odd trailing byte waits for the next chunk.
    void writeSamples(const QByteArray &pcm);
    QByteArray finish();
    qint64 sampleCount() const;

    // The whole file for a buffer of samples.
    static QByteArray encode(const QByteArray &pcm);

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace platform
