#include "platform/xmpp/XmppMessageArchiveManagement.h"

#include "platform/xmpp/XmppMessageArchiving.h"
#include "platform/xmpp/XmppMessageArchivingStorage.h"
#include "platform/xmpp/XmppNamespaces.h"
#include "platform/xmpp/XmppServiceDiscovery.h"
#include "platform/xmpp/XmppStream.h"

#include <QDateTime>

namespace platform {

namespace {
const QString kMam = QStringLiteral("urn:xmpp:mam:2");
const QString kResultSet = QStringLiteral("http://jabber.org/protocol/rsm");

XmlElement field(const QString &var, const QString &value, const QString &type = QString())
{
    XmlElement f(QStringLiteral("field"));
    f.setAttribute(QStringLiteral("var"), var);
    if (!type.isEmpty())
        f.setAttribute(QStringLiteral("type"), type);
    XmlElement v(QStringLiteral("value"));
    v.setText(value);
    f.addChild(v);
    return f;
}

XmlElement textElement(const QString &name, const QString &text)
{
    XmlElement e(name);
    e.setText(text);
    return e;
}
} // namespace

XmppMessageArchiveManagement::XmppMessageArchiveManagement(XmppMessageArchiving *archiving, QObject *parent)
    : XmppModule(parent), m_archiving(archiving)
{
}

void XmppMessageArchiveManagement::xmppStreamDidAuthenticate(XmppStream *stream)
{
    m_iqId.clear();
    m_queryId.clear();
    m_failed = false;
    const std::optional<qint64> from = m_from ? m_from() : std::nullopt;
    if (!from)
        return;
    m_startMs = *from;
    // The account's archive is described by the account's own bare address.
    m_discoId = XmppServiceDiscovery::askInfo(stream, stream->myJID().bare());
}

void XmppMessageArchiveManagement::xmppStreamDidDisconnect(XmppStream *, const QString &)
{
    // The running query is given up; the next session goes on from the checkpoint.
    m_discoId.clear();
    m_iqId.clear();
    m_queryId.clear();
    if (m_archiving)
        m_archiving->setStanzaIdsTrusted(false);
}

void XmppMessageArchiveManagement::begin(XmppStream *stream)
{
    XmppMessageArchivingStorage *storage = m_archiving ? m_archiving->xmppMessageArchivingStorage() : nullptr;
    const QString checkpoint = storage ? storage->archiveCheckpoint(stream->myJID().bare()) : QString();
    m_fromCheckpoint = !checkpoint.isEmpty();
    if (m_archiving)
        m_archiving->beginArchiveRun(stream->myJID().bare(), checkpoint);
    ask(stream, checkpoint);
}

void XmppMessageArchiveManagement::ask(XmppStream *stream, const QString &after)
{
    m_queryId = stream->generateUUID();
    QList<QPair<QString, QString>> fields;
    // From the checkpoint, the archive's ids alone say where: its stamps have whole seconds.
    if (!m_fromCheckpoint)
        fields.append({QStringLiteral("start"), QDateTime::fromMSecsSinceEpoch(m_startMs, Qt::UTC).toString(Qt::ISODate)});
    const XmlElement iq = query(stream->generateUUID(), m_queryId, fields, kPageSize, Page::After, after);
    if (stream->sendElement(iq))
        m_iqId = iq.attribute(QStringLiteral("id"));
    else
        m_queryId.clear();
}

XmlElement XmppMessageArchiveManagement::query(const QString &iqId, const QString &queryId,
                                               const QList<QPair<QString, QString>> &fields, int max, Page page,
                                               const QString &from)
{
    XmlElement iq(QStringLiteral("iq"));
    iq.setAttribute(QStringLiteral("type"), QStringLiteral("set"));
    iq.setAttribute(QStringLiteral("id"), iqId);
    XmlElement query(QStringLiteral("query"), kMam);
    query.setAttribute(QStringLiteral("queryid"), queryId);
    XmlElement form(QStringLiteral("x"), kDataForm);
    form.setAttribute(QStringLiteral("type"), QStringLiteral("submit"));
    form.addChild(field(QStringLiteral("FORM_TYPE"), kMam, QStringLiteral("hidden")));
    for (const auto &[var, value] : fields)
        form.addChild(field(var, value));
    query.addChild(form);
    XmlElement set(QStringLiteral("set"), kResultSet);
    set.addChild(textElement(QStringLiteral("max"), QString::number(max)));
    // An empty <before/> asks for the newest page.
    if (page == Page::Before)
        set.addChild(textElement(QStringLiteral("before"), from));
    else if (!from.isEmpty())
        set.addChild(textElement(QStringLiteral("after"), from));
    query.addChild(set);
    iq.addChild(query);
    return iq;
}

XmppMessageArchiveManagement::Fin XmppMessageArchiveManagement::fin(const XmlElement &iq)
{
    Fin answer;
    answer.answered = iq.attribute(QStringLiteral("type")) == QLatin1String("result");
    const XmlElement fin = iq.child(QStringLiteral("fin"), kMam);
    const XmlElement set = fin.child(QStringLiteral("set"), kResultSet);
    answer.complete = fin.attribute(QStringLiteral("complete")) == QLatin1String("true");
    answer.first = set.childText(QStringLiteral("first"));
    answer.last = set.childText(QStringLiteral("last"));
    return answer;
}

bool XmppMessageArchiveManagement::xmppStreamDidReceiveIQ(XmppStream *stream, const XmlElement &iq)
{
    const QString id = iq.attribute(QStringLiteral("id"));
    if (id.isEmpty())
        return false;
    if (id == m_discoId) {
        m_discoId.clear();
        // Stable ids: the stanza-id the server puts on what it archives for the account
        // names the message in the archive, and nobody else's can pass for it.
        if (m_archiving)
            m_archiving->setStanzaIdsTrusted(XmppServiceDiscovery::hasFeature(iq, kStableIds));
        if (XmppServiceDiscovery::hasFeature(iq, kMam))
            begin(stream);
        return true;
    }
    if (id != m_iqId)
        return false;
    m_iqId.clear();
    const Fin answer = fin(iq);
    const QString &last = answer.last;
    const bool complete = answer.complete;
    if (m_failed) {
        m_queryId.clear();
        return true;
    }
    if (!answer.answered) {
        m_queryId.clear();
        // A checkpoint the server no longer keeps (expired from its archive): read from
        // the time instead, once.
        if (m_fromCheckpoint) {
            m_fromCheckpoint = false;
            if (m_archiving)
                m_archiving->beginArchiveRun();
            ask(stream, QString());
        }
        return true;
    }
    // The page's results were filed in the store's open burst (or committed already); the
    // checkpoint moves in the same commit, and not at all once a commit of the run failed,
    // so it never passes a message that is not filed.
    if (!last.isEmpty() && m_archiving) {
        if (!m_archiving->fileCheckpoint(stream->myJID().bare(), last)) {
            m_queryId.clear();
            return true;
        }
    }
    if (!complete && !last.isEmpty()) {
        ask(stream, last);
    } else {
        m_queryId.clear();
        emit caughtUp();
    }
    return true;
}

XmlElement XmppMessageArchiveManagement::forwardedResult(const XmlElement &message, const QString &queryId,
                                                         const QString &account, QString *archiveId)
{
    const XmlElement result = message.child(QStringLiteral("result"), kMam);
    if (result.isNull() || queryId.isEmpty() || result.attribute(QStringLiteral("queryid")) != queryId)
        return XmlElement();
    // The account's archive speaks as the account (or without a sender); nobody else's
    // results are believed.
    const QString from = message.attribute(QStringLiteral("from"));
    if (!from.isEmpty() && from != account)
        return XmlElement();
    if (archiveId)
        *archiveId = result.attribute(QStringLiteral("id"));
    return result.child(QStringLiteral("forwarded"), kForward);
}

void XmppMessageArchiveManagement::xmppStreamDidReceiveMessage(XmppStream *stream, const XmlElement &message)
{
    QString archiveId;
    const XmlElement forwarded = forwardedResult(message, m_queryId, stream->myJID().bare(), &archiveId);
    if (forwarded.isNull() || m_failed || !m_archiving)
        return;
    if (!m_archiving->fileForwarded(stream, forwarded, archiveId))
        m_failed = true;
}

} // namespace platform
