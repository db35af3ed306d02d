#pragma once

#include <QByteArray>
#include <QtEndian>
#include <cmath>

namespace testsupport {

// A 440 Hz tone of the given number of samples: 16-bit little-endian mono at 8000 Hz.
inline QByteArray tone(qint64 samples)
{
    QByteArray pcm(samples * 2, Qt::Uninitialized);
    for (qint64 i = 0; i < samples; ++i)
        qToLittleEndian<qint16>(qint16(8000 * std::sin(2 * M_PI * 440 * double(i) / 8000)), pcm.data() + 2 * i);
    return pcm;
}

} // namespace testsupport
