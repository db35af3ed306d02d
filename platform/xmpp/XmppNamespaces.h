#pragma once

#include <QString>

namespace platform {

// XML namespaces of the extensions that more than one module of the stack reads or writes.
// Multi-user chat: a join's presence, and the room's own payload in its stanzas.
inline const QString kMuc = QStringLiteral("http://jabber.org/protocol/muc");
inline const QString kMucUser = QStringLiteral("http://jabber.org/protocol/muc#user");
// Unique and stable stanza ids (origin-id, stanza-id).
inline const QString kStableIds = QStringLiteral("urn:xmpp:sid:0");
// Forwarded stanzas (carbons, archive results).
inline const QString kForward = QStringLiteral("urn:xmpp:forward:0");
// Data forms (a room's configuration, an archive query).
inline const QString kDataForm = QStringLiteral("jabber:x:data");

} // namespace platform
