#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace platform {

// What an Ogg Speex file holds, as read by OggSpeexReader.
struct SpeexClip {
    int rate = 0;
    int channels = 0;
    int mode = 0;        // 0 narrowband, 1 wideband, 2 ultra-wideband
    bool vbr = false;
    int framesPerPacket = 0;
    QByteArray pcm;      // decoded little-endian signed 16-bit samples, mono
    qint64 samples() const { return pcm.size() / 2; }
    double seconds() const { return rate > 0 ? double(samples()) / rate : 0; }
};

// Reads an Ogg Speex file: the first packet must be a Speex stream header (narrowband or
// wideband, one channel), the second the comments; every later packet is decoded. The
// decoded length is cut to the last page's sample count when that is smaller. Anything else
// (not Ogg, another codec, a truncated header, no audio) answers nothing and says why in
// *error. Decoding stops at maxSamples so a forged header cannot make it grow without end.
class OggSpeexReader {
public:
    static std::optional<SpeexClip> decode(const QByteArray &file, QString *error = nullptr,
                                           qint64 maxSamples = 8000LL * 60 * 30);
};

} // namespace platform
