// Chat addresses: preparation is idempotent (a prepared part prepares to itself), and an
// accepted address read again from its own text is the same address.
#include "FuzzHome.h"

#include "platform/xmpp/XmppJID.h"

#include <cstddef>
#include <cstdint>

using platform::XmppJID;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    for (auto prep : {&XmppJID::nodeprep, &XmppJID::resourceprep}) {
        const QString once = prep(text);
        if (!once.isNull() && prep(once) != once)
            fuzzsupport::fail("preparation is not idempotent", text.toUtf8() + "\n" + once.toUtf8());
    }
    const XmppJID jid = XmppJID::jidWithString(text);
    if (!jid.isValid())
        return 0;
    if (jid.full().contains(QChar(0)))
        fuzzsupport::fail("an accepted address holds a NUL", jid.full().toUtf8());
    const XmppJID again = XmppJID::jidWithString(jid.full());
    if (!again.isValid() || again.full() != jid.full() || again.bare() != jid.bare())
        fuzzsupport::fail("an address read from its own text differs", jid.full().toUtf8() + "\n" + again.full().toUtf8());
    return 0;
}
