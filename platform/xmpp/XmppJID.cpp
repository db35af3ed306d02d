/*
 * Cuts address text into user, domain and resource and keeps them in prepared form, so that
 * spellings differing only in the case of user or domain compare equal. jidWithString splits the
 * text, then jidWithUser prepares and checks the parts. Validity is set last, so a refused part
 * gives back a default, invalid address and never a half-filled one.
 */
#include "platform/xmpp/XmppJID.h"

#include <stringprep.h>

namespace platform {

namespace {

// The profile's answer, and the prepared text when it is STRINGPREP_OK.
int prep(const QString &text, const Stringprep_profile *profile, QString *out)
{
    // libidn reads a C string: a NUL inside would silently cut the part short.
    if (text.contains(QChar(0)))
        return STRINGPREP_UNKNOWN_PROFILE;
    QByteArray buffer = text.toUtf8();
    // Preparation may grow the text; leave room, as libidn asks.
    const qsizetype size = buffer.size() * 4 + 16;
    // The zero fill also ends the C string: "Alice" is 5 bytes, the buffer 36, and the rest stays
    // zero.
    buffer.resize(size, '\0');
    const int rc = stringprep(buffer.data(), size_t(size), Stringprep_profile_flags(0), profile);
    if (rc == STRINGPREP_OK)
        *out = QString::fromUtf8(buffer.constData());
    return rc;
}

QString prep(const QString &text, const Stringprep_profile *profile)
{
    QString out;
    return prep(text, profile, &out) == STRINGPREP_OK ? out : QString();
}

} // namespace

// The limit counts UTF-8 bytes of the prepared text, not characters: 600 letters of two bytes each
// make 1200 and are refused. Every refusal is a null text, which jidWithUser tests for.
QString XmppJID::nodeprep(const QString &text)
{
    if (text.isEmpty())
        return QString();
    const QString out = prep(text, stringprep_xmpp_nodeprep);
    // A text of characters the profile maps to nothing (soft hyphens, joiners) names no user.
    if (out.isEmpty() || out.toUtf8().size() > 1023)
        return QString();
    return out;
}

// Repeats nodeprep's checks to name the reason; the two must change together, or a refused text
// could be reported as None.
XmppJID::PrepFault XmppJID::nodeprepFault(const QString &text)
{
    if (text.isEmpty())
        return PrepFault::Empty;
    QString out;
    switch (prep(text, stringprep_xmpp_nodeprep, &out)) {
    case STRINGPREP_OK:
        if (out.isEmpty())
            return PrepFault::Empty;
        return out.toUtf8().size() > 1023 ? PrepFault::TooLong : PrepFault::None;
    case STRINGPREP_CONTAINS_PROHIBITED:
    case STRINGPREP_BIDI_CONTAINS_PROHIBITED:
        return PrepFault::Prohibited;
    case STRINGPREP_BIDI_BOTH_L_AND_RAL:
    case STRINGPREP_BIDI_LEADTRAIL_NOT_RAL:
        return PrepFault::MixedDirection;
    // Also takes prep()'s own answer for a NUL, which borrows the unknown-profile code.
    default:
        return PrepFault::Unusable;
    }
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
    // A separator left in the domain would make bare() and full() read back as another address:
    // "a@b@c" arrives here with the domain "b@c" and is refused.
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
    // The slash is sought first because a resource may itself hold "@" or "/": "tea@host/a@b/c"
    // gives the resource "a@b/c", then the user "tea".
    const int slash = rest.indexOf(QLatin1Char('/'));
    if (slash >= 0) {
        resource = rest.mid(slash + 1);
        rest = rest.left(slash);
        // Refused here, since jidWithUser would take an empty resource as simply absent.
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
