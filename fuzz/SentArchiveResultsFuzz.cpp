// Results of the archive question asked before messages are sent again in a new session: an
// id is believed found only from a result of that question, from the account's own archive,
// of a message the account sent, and only an id that message carries.
#include "ForwardedFiling.h"

#include "platform/xmpp/XmppJID.h"
#include "platform/xmpp/XmppSentArchiveCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto stanza = fuzzsupport::stanzaOf(data, size);
    if (!stanza)
        return 0;
    const QString query = QStringLiteral("q1");
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList ids = platform::XmppSentArchiveCheck::sentIds(*stanza, query, fuzzsupport::account());
    if (ids.isEmpty())
        return 0;
    const QString from = stanza->attribute(QStringLiteral("from"));
    if (!from.isEmpty() && from != fuzzsupport::account())
        fuzzsupport::fail("believed a result from someone else's archive", input);
    const platform::XmlElement result = stanza->child(QStringLiteral("result"), QStringLiteral("urn:xmpp:mam:2"));
    if (result.attribute(QStringLiteral("queryid")) != query)
        fuzzsupport::fail("believed a result of another question", input);
    const platform::XmlElement sent =
        result.child(QStringLiteral("forwarded"), QStringLiteral("urn:xmpp:forward:0")).child(QStringLiteral("message"));
    if (platform::XmppJID::jidWithString(sent.attribute(QStringLiteral("from"))).bare() != fuzzsupport::account())
        fuzzsupport::fail("believed a message someone else sent", input);
    const QString originId =
        sent.child(QStringLiteral("origin-id"), QStringLiteral("urn:xmpp:sid:0")).attribute(QStringLiteral("id"));
    for (const QString &id : ids) {
        if (id.isEmpty() || (id != originId && id != sent.attribute(QStringLiteral("id"))))
            fuzzsupport::fail("found an id the message does not carry", input);
    }
    return 0;
}
