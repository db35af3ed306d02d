/*
 * Synthesises a WAV file for a name: a stable hash picks one of 24 semitones, and a sine of that
 * pitch is written as 16-bit samples behind a 44-byte header.
 */
#include "devserver/services/DemoWav.h"

#include <QtEndian>

#include <cmath>
#include <numbers>

namespace devserver {

namespace {

// FNV-1a over the UTF-8 bytes: stable across runs and platforms, unlike qHash.
quint32 stableHash(const QString &text)
{
    quint32 h = 2166136261u;
    for (char c : text.toUtf8()) {
        h ^= quint8(c);
        h *= 16777619u;
    }
    return h;
}

void le32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

void le16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

} // namespace

double DemoWav::pitch(const QString &name)
{
    // Two octaves of semitones above middle C.
    const int step = int(stableHash(name) % 24);
    // Twelve steps double the frequency: step 0 is 261.63 Hz, step 12 is 523.26 Hz.
    return 261.63 * std::pow(2.0, step / 12.0);
}

QByteArray DemoWav::tone(const QString &name, int milliseconds)
{
    // The product is taken in 64 bits so long durations do not overflow. The default 1500 ms gives
    // 33075 samples, and zero or negative durations still give one.
    const int samples = qMax(1, int(qint64(kSampleRate) * qMax(0, milliseconds) / 1000));
    const quint32 dataBytes = quint32(samples) * 2;
    QByteArray out;
    out.reserve(44 + int(dataBytes));
    out.append("RIFF");
    // The RIFF size leaves out its own eight leading bytes: 44 - 8 = 36.
    le32(out, 36 + dataBytes);
    out.append("WAVEfmt ");
    le32(out, 16);
    le16(out, 1); // PCM
    le16(out, 1); // mono
    le32(out, kSampleRate);
    le32(out, kSampleRate * 2);
    le16(out, 2);
    le16(out, 16);
    out.append("data");
    le32(out, dataBytes);

    const double frequency = pitch(name);
    // Half the samples at most, so the two fades never overlap. A single sample has fade 0 and
    // takes neither branch, which avoids a division by zero.
    const int fade = qMin(samples / 2, kSampleRate / 50); // 20 ms, so the tone does not click
    for (int i = 0; i < samples; ++i) {
        double envelope = 1.0;
        if (i < fade)
            envelope = double(i) / fade;
        else if (i >= samples - fade)
            envelope = double(samples - 1 - i) / fade;
        const double value = 0.35 * envelope * std::sin(2 * std::numbers::pi * frequency * i / kSampleRate);
        // The peak is 0.35 × 32767, about 11468, well inside 16 bits.
        le16(out, quint16(qint16(std::lround(value * 32767))));
    }
    return out;
}

} // namespace devserver
