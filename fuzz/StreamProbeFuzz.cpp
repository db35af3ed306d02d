// What the chat server's first bytes say: any input gets a verdict; a verdict of answered or
// refused does not change with more bytes after it, and what is still waiting is no larger
// than the probe reads.
#include "FuzzHome.h"

#include "platform/xmpp/XmppStreamProbe.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using platform::XmppStreamProbe;
    const QByteArray received(reinterpret_cast<const char *>(data), qsizetype(size));
    const XmppStreamProbe::Verdict verdict = XmppStreamProbe::verdict(received);
    if (verdict == XmppStreamProbe::Verdict::Waiting && received.size() > XmppStreamProbe::kMostBytes)
        fuzzsupport::fail("waits beyond the bytes it reads", received.left(256));
    if (verdict != XmppStreamProbe::Verdict::Waiting &&
        XmppStreamProbe::verdict(received + "<more/>") != verdict)
        fuzzsupport::fail("a verdict changed with later bytes", received.left(256));
    return 0;
}
