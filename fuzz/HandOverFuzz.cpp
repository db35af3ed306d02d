// A later start's hand-over to the running copy, as the running copy reads it from its local
// socket: any bytes are taken as a list of arguments or refused, never read past their end, and
// a list taken encodes back to the same bytes.
#include "FuzzHome.h"

#include "platform/app/SingleInstance.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QStringList> arguments = platform::SingleInstance::decode(bytes);
    if (!arguments)
        return 0;
    // Bytes that are not UTF-8 come back replaced; UTF-8 comes back whole.
    if (QString::fromUtf8(bytes).toUtf8() == bytes && platform::SingleInstance::encode(*arguments) != bytes)
        fuzzsupport::fail("a hand-over does not encode back to its bytes", bytes);
    const std::optional<QStringList> again = platform::SingleInstance::decode(platform::SingleInstance::encode(*arguments));
    if (!again || *again != *arguments)
        fuzzsupport::fail("a decoded hand-over does not survive its own encoding", bytes);
    return 0;
}
