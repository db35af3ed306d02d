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
    // Why nodeprep refuses a text (None: it does not). Preparing may change a text it accepts
    // (upper case becomes lower case, compatibility forms their plain letters): an address
    // holds the prepared text, not the one typed.
    enum class PrepFault {
        None,
        Empty,
        Prohibited, // a space, one of " & ' / : < > @, or a control or private-use character
        MixedDirection, // right-to-left letters beside left-to-right ones, or not at both ends
        TooLong,        // past 1023 bytes once prepared
        Unusable,       // a NUL, or text the library cannot read
    };
    static PrepFault nodeprepFault(const QString &text);
    static QString resourceprep(const QString &text);

    bool operator==(const XmppJID &other) const { return full() == other.full(); }

private:
    bool m_valid = false;
    QString m_user;
    QString m_domain;
    QString m_resource;
};

} // namespace platform
