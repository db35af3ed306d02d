// The stanza parser: whatever it accepts, it writes out as text that it reads back to the
// same element (the written text is a fixed point).
#include "FuzzHome.h"

#include "platform/xmpp/XmlElement.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto element = platform::XmlElement::parse(text, 1 << 20);
    if (!element)
        return 0;
    const QString first = element->toString();
    const auto again = platform::XmlElement::parse(first, 1 << 22);
    if (!again)
        fuzzsupport::fail("its own output does not parse", first.toUtf8());
    const QString second = again->toString();
    if (first != second)
        fuzzsupport::fail("re-parse of its output differs", first.toUtf8() + "\n" + second.toUtf8());
    return 0;
}
