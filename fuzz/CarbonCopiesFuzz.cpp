// Copies of other devices' messages as anyone might send them: only a copy from the
// account's own bare address is taken; what it carries is filed as a conversation of the
// account.
#include "ForwardedFiling.h"

#include "platform/xmpp/XmppMessageCarbons.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto stanza = fuzzsupport::stanzaOf(data, size);
    if (!stanza)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const platform::XmlElement forwarded = platform::XmppMessageCarbons::forwardedCopy(*stanza, fuzzsupport::account());
    if (forwarded.isNull())
        return 0;
    if (platform::XmppJID::jidWithString(stanza->attribute(QStringLiteral("from"))).full() != fuzzsupport::account())
        fuzzsupport::fail("took a copy that the account's address did not send", input);
    fuzzsupport::fileAndCheck(forwarded, input);
    return 0;
}
