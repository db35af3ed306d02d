#include "platform/xmpp/XmppJID.h"

#include <stringprep.h>

namespace platform {

namespace {

QString prep(const QString &text, const Stringprep_profile *profile)
{
    // libidn reads a C string: a NUL inside would silently cut the part short.
    if (text.contains(QChar(0)))
        return QString();
    QByteArray buffer = text.toUtf8();
    // Preparation may grow the text; leave room, as libidn asks.
    const qsizetype size = buffer.size() * 4 + 16;
    buffer.resize(size, '\0');
    if (stringprep(buffer.data(), size_t(size), Stringprep_profile_flags(0), profile) !=
        STRINGPREP_OK)
        return QString();
    return QString::fromUtf8(buffer.constData());
}

} // namespace

QString XmppJID::nodeprep(const QString &text)
{
    if (text.isEmpty())
        return QString();
    const QString out = prep(text, stringprep_xmpp_nodeprep);
    if (out.toUtf8().size() > 1023)
        return QString();
    return out;
}

QString XmppJID::resourceprep(const QString &text)
{
    if (text.isEmpty())
        return QString();
    const QString out = prep(text, stringprep_xmpp_resourceprep);
    if (out.toUtf8().size() > 1023)
        return QString();
    return out;
}

XmppJID XmppJID::jidWithUser(const QString &user, const QString &domain, const QString &resource)
{
    XmppJID jid;
    if (!user.isEmpty()) {
        jid.m_user = nodeprep(user);
        if (jid.m_user.isNull())
            return XmppJID();
    }
    jid.m_domain = domain.toLower();
    if (jid.m_domain.isEmpty() || jid.m_domain.contains(QChar(0)) || jid.m_domain.contains(QLatin1Char('@')) ||
        jid.m_domain.contains(QLatin1Char('/')) || jid.m_domain.contains(QLatin1Char(' ')))
        return XmppJID();
    if (!resource.isEmpty()) {
        jid.m_resource = resourceprep(resource);
        if (jid.m_resource.isNull())
            return XmppJID();
    }
    jid.m_valid = true;
    return jid;
}

XmppJID XmppJID::jidWithString(const QString &text)
{
    QString rest = text;
    QString resource;
    const int slash = rest.indexOf(QLatin1Char('/'));
    if (slash >= 0) {
        resource = rest.mid(slash + 1);
        rest = rest.left(slash);
        if (resource.isEmpty())
            return XmppJID();
    }
    QString user;
    const int at = rest.indexOf(QLatin1Char('@'));
    if (at >= 0) {
        user = rest.left(at);
        rest = rest.mid(at + 1);
        if (user.isEmpty())
            return XmppJID();
    }
    return jidWithUser(user, rest, resource);
}

QString XmppJID::bare() const
{
    if (!m_valid)
        return QString();
    return m_user.isEmpty() ? m_domain : m_user + QLatin1Char('@') + m_domain;
}

QString XmppJID::full() const
{
    if (!m_valid)
        return QString();
    return m_resource.isEmpty() ? bare() : bare() + QLatin1Char('/') + m_resource;
}

XmppJID XmppJID::bareJID() const
{
    XmppJID j = *this;
    j.m_resource.clear();
    return j;
}

} // namespace platform
