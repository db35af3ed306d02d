// The web host's connection reader fed the same bytes in random read sizes: the messages it
// reads and whether it refuses do not depend on where the reads split the bytes, and every
// message it reads, written again, reads back as the same message.
#include "FuzzHome.h"
#include "ReadSizes.h"

#include "platform/ui/WebHostReader.h"

#include <cstddef>
#include <cstdint>

namespace {

struct Outcome {
    platform::WebHostReader::State state;
    QByteArray messages; // each read message written again, one after the other
};

Outcome run(const QByteArray &bytes, quint32 seed, bool whole)
{
    platform::WebHostReader reader;
    const auto state = fuzzsupport::feedInReads(reader, bytes, seed, whole, 97);
    Outcome out{state, {}};
    for (const platform::WebHostMessage &m : reader.takeMessages())
        out.messages += m.encode();
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    // The first four bytes choose the read sizes; the rest is what the connection receives.
    const quint32 seed = fuzzsupport::readSizesSeed(data);
    const QByteArray bytes(reinterpret_cast<const char *>(data + 4), qsizetype(size - 4));
    const Outcome whole = run(bytes, seed, true);
    const Outcome split = run(bytes, seed, false);
    if (whole.state != split.state || whole.messages != split.messages)
        fuzzsupport::fail("the reads' sizes changed what was read", bytes.toHex());
    // What was read, written again, reads back whole and the same.
    const Outcome again = run(whole.messages, seed, false);
    if (again.state != platform::WebHostReader::State::Incomplete || again.messages != whole.messages)
        fuzzsupport::fail("a message written again reads back otherwise", whole.messages.toHex());
    return 0;
}
