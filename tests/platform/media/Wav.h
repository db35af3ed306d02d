#pragma once

#include <QByteArray>
#include <QtEndian>
#include <cmath>

namespace testsupport {

// A 440 Hz tone as a WAV file of 16-bit stereo PCM at 44100 Hz: 176400 bytes a second, so
// that a few hundred kilobytes are a second or two of sound.
inline QByteArray wavSeconds(double seconds)
{
    constexpr quint32 rate = 44100;
    const quint32 frames = quint32(seconds * rate);
    QByteArray out;
    auto u32 = [&out](quint32 v) { char b[4]; qToLittleEndian(v, b); out.append(b, 4); };
    auto u16 = [&out](quint16 v) { char b[2]; qToLittleEndian(v, b); out.append(b, 2); };
    out.append("RIFF");
    u32(36 + frames * 4);
    out.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(2);
    u32(rate);
    u32(rate * 4);
    u16(4);
    u16(16);
    out.append("data");
    u32(frames * 4);
    out.reserve(out.size() + int(frames) * 4);
    for (quint32 i = 0; i < frames; ++i) {
        const qint16 v = qint16(6000 * std::sin(2 * M_PI * 440 * double(i) / rate));
        u16(quint16(v));
        u16(quint16(v));
    }
    return out;
}

inline constexpr qint64 kWavBytesPerSecond = 176400;

} // namespace testsupport
