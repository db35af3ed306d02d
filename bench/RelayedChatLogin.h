#pragma once

#include "platform/xmpp/XmppStream.h"
#include "platform/xmpp/XmppStreamDelegate.h"
#include "support/LoopbackRelay.h"
#include "support/ProsodyFixture.h"

#include <cstdio>
#include <memory>

namespace benchsupport {

// The chat benchmarks' common start: prosody with alice and bob, a relay of the benchmark's own
// in front of it (so a run can slow or cut the link), and alice's stream pointed through the
// relay over TLS with the delegate given (the relay's receive buffer for its client as given,
// 0 for the system's own). Answers false (and says why) when any of it fails;
// connecting is left to the caller.
inline bool startAliceThroughARelay(testsupport::ProsodyServer &server,
                                    std::unique_ptr<testsupport::LoopbackRelay> &relay,
                                    platform::XmppStream &stream, platform::XmppStreamDelegate *delegate,
                                    int relayReceiveBuffer = 0)
{
    if (!server.addAccount("alice", "secret") || !server.addAccount("bob", "pw2") || !server.start()) {
        std::fprintf(stderr, "prosody: %s\n", qPrintable(server.errorText()));
        return false;
    }
    relay = std::make_unique<testsupport::LoopbackRelay>(server.port());
    relay->setClientReceiveBuffer(relayReceiveBuffer);
    if (!relay->start())
        return false;
    stream.setHostName(server.host());
    stream.setHostPort(relay->port());
    stream.setTrustedCertificateFile(server.certificateFile());
    stream.setMyJID(platform::XmppJID::jidWithUser("alice", server.domain()));
    stream.addDelegate(delegate);
    return true;
}

} // namespace benchsupport
