// Whether the chat server answers: what the first bytes of its side of the stream say.
#include "platform/xmpp/XmppStreamProbe.h"

#include <gtest/gtest.h>

using platform::XmppStreamProbe;
using Verdict = XmppStreamProbe::Verdict;

namespace {

// A complete opening tag with nothing after it, to which the cases append what the server says
// next. Its first 40 bytes end inside the word xmlns, which makes the half header a cut in the
// middle of a tag.
const QByteArray kHeader = "<?xml version='1.0'?><stream:stream xmlns='jabber:client' "
                           "xmlns:stream='http://etherx.jabber.org/streams' id='x1' from='anlan.local' "
                           "version='1.0'>";

// The verdict is worked out from the bytes received so far, without a connection. A valid header
// still means waiting; the features' opening tag is enough for an answer, and an error or a closed
// stream is a refusal.
TEST(XmppStreamProbeTest, TheServersFirstBytesSayWhetherItAnswers)
{
    // The streams namespace decides, not the prefix bound to it. In the last case the filler alone
    // is kMostBytes long, so with the tag before it the unfinished header exceeds that size and is
    // refused instead of waited for.
    const struct {
        const char *name;
        QByteArray received;
        Verdict verdict;
    } cases[] = {
        {"nothing yet", "", Verdict::Waiting},
        {"half the header", kHeader.left(40), Verdict::Waiting},
        {"the header alone", kHeader, Verdict::Waiting},
        {"header and features",
         kHeader + "<stream:features><starttls xmlns='urn:ietf:params:xml:ns:xmpp-tls'><required/></starttls>"
                   "</stream:features>",
         Verdict::Answered},
        {"features begun", kHeader + "<stream:features>", Verdict::Answered},
        {"another prefix, the same namespace",
         "<s:stream xmlns='jabber:client' xmlns:s='http://etherx.jabber.org/streams'><s:features/>",
         Verdict::Answered},
        {"a stream error", kHeader + "<stream:error><host-unknown xmlns='urn:ietf:params:xml:ns:xmpp-streams'/>",
         Verdict::Refused},
        {"the stream closed at once", kHeader + "</stream:stream>", Verdict::Refused},
        {"not a stream", "<html><body>", Verdict::Refused},
        {"a stream without the streams namespace", "<stream:stream xmlns:stream='urn:other'>", Verdict::Refused},
        {"not XML", "HTTP/1.1 400 Bad Request\r\n\r\n", Verdict::Refused},
        {"a document type", "<?xml version='1.0'?><!DOCTYPE x [<!ENTITY a 'b'>]><x>", Verdict::Refused},
        {"a header that never ends",
         "<stream:stream xmlns:stream='http://etherx.jabber.org/streams' a='" +
             QByteArray(XmppStreamProbe::kMostBytes, 'a'),
         Verdict::Refused},
    };
    // A failed expectation does not end the loop, so the remaining cases still run.
    for (const auto &c : cases)
        EXPECT_EQ(XmppStreamProbe::verdict(c.received), c.verdict) << c.name;
}

} // namespace
