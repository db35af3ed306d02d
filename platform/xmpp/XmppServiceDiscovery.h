#pragma once

#include "platform/xmpp/XmlElement.h"

#include <QString>

namespace platform {

class XmppStream;

// What an address says it offers: a disco#info question sent on a stream, and reading a
// feature out of its answer.
class XmppServiceDiscovery {
public:
    // Sends the question to that address; answers its id (empty when it could not be sent).
    static QString askInfo(XmppStream *stream, const QString &to);
    // Whether the answer (an iq result) lists that feature.
    static bool hasFeature(const XmlElement &answer, const QString &feature);
};

} // namespace platform
