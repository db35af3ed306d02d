#pragma once

#include "platform/xmpp/XmppModule.h"

#include <QSet>

namespace platform {

class XmppvCardStorage;

// Fetches profile cards (vcard-temp, XEP-0054) into its store.
class XmppvCardTempModule : public XmppModule {
    Q_OBJECT
public:
    explicit XmppvCardTempModule(XmppvCardStorage *storage, QObject *parent = nullptr);

    XmppvCardStorage *xmppvCardTempModuleStorage() const { return m_storage; }
    // Asks the server for the card of the address (one's own for an empty address).
    void fetchvCardTempForJID(const QString &bareJid);
    // Publishes one's own card.
    void updateMyvCardTemp(const XmlElement &vCard);

    bool xmppStreamDidReceiveIQ(XmppStream *, const XmlElement &iq) override;

signals:
    void didReceivevCardTemp(const QString &bareJid);

private:
    XmppvCardStorage *m_storage;
    QHash<QString, QString> m_pending; // id -> address
};

} // namespace platform
