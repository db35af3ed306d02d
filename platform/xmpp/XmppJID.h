#pragma once

#include <QString>

namespace platform {

// A chat address: user@domain/resource. The user part is prepared with the XMPP nodeprep
// profile and the resource with resourceprep (libidn), the domain lower-cased; an address
// whose parts the profiles refuse is invalid, and so is one with a NUL character in any part.
class XmppJID {
public:
    XmppJID() = default;
    static XmppJID jidWithString(const QString &text);
    static XmppJID jidWithUser(const QString &user, const QString &domain,
                               const QString &resource = QString());

    bool isValid() const { return m_valid; }
    QString user() const { return m_user; }
    QString domain() const { return m_domain; }
    QString resource() const { return m_resource; }
    // user@domain (or the domain alone).
    QString bare() const;
    // bare/resource, or bare without a resource.
    QString full() const;
    XmppJID bareJID() const;

    // Prepared text, or a null text when the profile refuses it.
    static QString nodeprep(const QString &text);
    static QString resourceprep(const QString &text);

    bool operator==(const XmppJID &other) const { return full() == other.full(); }

private:
    bool m_valid = false;
    QString m_user;
    QString m_domain;
    QString m_resource;
};

} // namespace platform
