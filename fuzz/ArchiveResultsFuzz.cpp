// Results of the account's archive query as a server might send them: only a result of the
// query asked, from the account's own archive, is taken; what it carries is filed as a
// conversation of the account.
#include "ForwardedFiling.h"

#include "platform/xmpp/XmppMessageArchiveManagement.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto stanza = fuzzsupport::stanzaOf(data, size);
    if (!stanza)
        return 0;
    const QString query = QStringLiteral("q1");
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    QString archiveId;
    const platform::XmlElement forwarded =
        platform::XmppMessageArchiveManagement::forwardedResult(*stanza, query, fuzzsupport::account(), &archiveId);
    if (forwarded.isNull())
        return 0;
    const QString from = stanza->attribute(QStringLiteral("from"));
    if (!from.isEmpty() && from != fuzzsupport::account())
        fuzzsupport::fail("took a result from someone else's archive", input);
    if (stanza->child(QStringLiteral("result"), QStringLiteral("urn:xmpp:mam:2")).attribute(QStringLiteral("queryid")) != query)
        fuzzsupport::fail("took a result of another query", input);
    if (archiveId != stanza->child(QStringLiteral("result"), QStringLiteral("urn:xmpp:mam:2")).attribute(QStringLiteral("id")))
        fuzzsupport::fail("took another archive id than the result's", input);
    fuzzsupport::fileAndCheck(forwarded, input, archiveId);
    return 0;
}
