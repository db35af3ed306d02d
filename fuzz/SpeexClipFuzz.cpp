// Voice clips as they arrive inside chat bodies: any bytes are read as an Ogg Speex file
// without harm, within the sample bound, and what is read is a mono clip at a sane rate.
#include "FuzzHome.h"

#include "platform/media/OggSpeexReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    constexpr qint64 bound = 8000 * 20;
    QString why;
    const auto clip = platform::OggSpeexReader::decode(bytes, &why, bound);
    if (!clip) {
        if (why.isEmpty())
            fuzzsupport::fail("refused without a reason", bytes);
        return 0;
    }
    if (clip->samples() > bound)
        fuzzsupport::fail("decoded past the bound", bytes);
    if (clip->channels != 1 || clip->rate < 1000 || clip->rate > 48000)
        fuzzsupport::fail("header out of range", bytes);
    return 0;
}
