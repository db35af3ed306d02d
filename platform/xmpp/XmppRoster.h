#pragma once

#include "platform/xmpp/XmppModule.h"

#include <QStringList>

namespace platform {

class XmppRosterStorage;

// The roster module: fetches the roster after authentication into its store, applies the
// server's roster pushes, records contacts' availability, and accepts presence
// subscription requests from contacts already in the roster.
class XmppRoster : public XmppModule {
    Q_OBJECT
public:
    explicit XmppRoster(XmppRosterStorage *storage, QObject *parent = nullptr);

    XmppRosterStorage *xmppRosterStorage() const { return m_storage; }
    bool autoFetchRoster() const { return m_autoFetch; }
    void setAutoFetchRoster(bool on) { m_autoFetch = on; }
    bool autoAcceptKnownPresenceSubscriptionRequests() const { return m_autoAccept; }
    void setAutoAcceptKnownPresenceSubscriptionRequests(bool on) { m_autoAccept = on; }

    void fetchRoster();
    // Adds or updates a contact (name and groups) on the server and asks for its presence.
    void addUser(const QString &bareJid, const QString &nickname,
                 const QStringList &groups = {}, bool subscribe = true);
    void removeUser(const QString &bareJid);
    bool hasRoster() const { return m_hasRoster; }

    bool xmppStreamDidReceiveIQ(XmppStream *, const XmlElement &iq) override;
    void xmppStreamDidReceivePresence(XmppStream *, const XmlElement &presence) override;
    void xmppStreamDidAuthenticate(XmppStream *) override;
    void xmppStreamDidDisconnect(XmppStream *, const QString &) override;

signals:
    void didPopulateRoster();
    void didReceivePresenceSubscriptionRequest(const QString &bareJid);

private:
    QString streamBare() const;
    XmppRosterStorage *m_storage;
    bool m_autoFetch = true;
    bool m_autoAccept = false;
    bool m_hasRoster = false;
    QString m_fetchId;
};

} // namespace platform
