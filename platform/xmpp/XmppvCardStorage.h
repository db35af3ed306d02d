#pragma once

#include "platform/xmpp/XmlElement.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <optional>

namespace platform {

// Profile cards (vcard-temp) and their avatar photos, kept for the run.
class XmppvCardStorage : public QObject {
    Q_OBJECT
public:
    explicit XmppvCardStorage(QObject *parent = nullptr) : QObject(parent) {}

    void setvCardTemp(const QString &bareJid, const XmlElement &vCard);
    std::optional<XmlElement> vCardTemp(const QString &bareJid) const;
    // The decoded PHOTO/BINVAL of the stored card; empty when it has none.
    QByteArray photoData(const QString &bareJid) const;
    // SHA-1 of the photo as announced in presence, to tell when to fetch again.
    QString photoHash(const QString &bareJid) const { return m_hashes.value(bareJid); }
    void setPhotoHash(const QString &bareJid, const QString &hash) { m_hashes.insert(bareJid, hash); }
    void clear();

private:
    QHash<QString, XmlElement> m_cards;
    QHash<QString, QString> m_hashes;
};

} // namespace platform
