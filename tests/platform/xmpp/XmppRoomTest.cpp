/*
 * Checks how a room's configuration form is filled in for submission and which answers to a form
 * request reach the room's delegates. The first test works on parsed XML alone. The second needs
 * no server: it activates a room on a stream that is never connected and injects the answers as
 * text, using the id that the request returned. A delegate counts the forms handed on, so an
 * answer that must be ignored shows as an unchanged count.
 */
#include "platform/xmpp/XmppRoom.h"
#include "platform/xmpp/XmppRoomDelegate.h"
#include "platform/xmpp/XmppRoomStorage.h"
#include "platform/xmpp/XmppStream.h"

#include "support/HomeTest.h"

#include <gtest/gtest.h>

namespace {

// Five fields, each there for a case: a hidden one to be kept, a fixed one to be dropped, one
// whose value is replaced, one left as it was, and one that starts with no value at all.
const char *kForm =
    "<x xmlns='jabber:x:data' type='form'>"
    "<title>Configuration</title>"
    "<field type='hidden' var='FORM_TYPE'><value>http://jabber.org/protocol/muc#roomconfig</value></field>"
    "<field type='fixed'><value>Note</value></field>"
    "<field type='boolean' var='muc#roomconfig_persistentroom' label='Persistent'><value>0</value></field>"
    "<field type='text-single' var='muc#roomconfig_roomname'><value>old</value></field>"
    "<field type='jid-multi' var='muc#roomconfig_roomowners'/>"
    "</x>";

TEST(XmppRoomFormTest, SubmitFormKeepsValuesAndReplacesTheGivenOnes)
{
    const auto form = platform::XmlElement::parse(QString::fromUtf8(kForm));
    ASSERT_TRUE(form.has_value());
    // The map goes from a field's var to its list of values. The room name is left out of it on
    // purpose, to show that an unnamed field keeps its value.
    const platform::XmlElement submit = platform::XmppRoom::submitFormFrom(
        *form, {{"muc#roomconfig_persistentroom", {"1"}},
                {"muc#roomconfig_roomowners", {"a@x", "b@x"}}});
    EXPECT_EQ(submit.xmlns(), "jabber:x:data");
    EXPECT_EQ(submit.attribute("type"), "submit");
    const auto fields = submit.childrenNamed("field");
    ASSERT_EQ(fields.size(), 4) << "the fixed field is not submitted";
    EXPECT_EQ(fields.at(0).childText("value"), "http://jabber.org/protocol/muc#roomconfig");
    EXPECT_EQ(fields.at(1).attribute("var"), "muc#roomconfig_persistentroom");
    // The given value takes the place of the old 0; were it added beside it, there would be two.
    EXPECT_EQ(fields.at(1).childrenNamed("value").size(), 1);
    EXPECT_EQ(fields.at(1).childText("value"), "1");
    EXPECT_EQ(fields.at(2).childText("value"), "old");
    // The field had no value in the form, and both given owners appear as separate values.
    EXPECT_EQ(fields.at(3).childrenNamed("value").size(), 2);
}

struct FormRecorder : platform::XmppRoomDelegate {
    int forms = 0;
    void xmppRoomDidFetchConfigurationForm(platform::XmppRoom *, const platform::XmlElement &) override { ++forms; }
};

class XmppRoomTest : public testsupport::HomeTest {};

// Answers to a form request that carry no form, or broken XML, give no form and no crash;
// only a real form for the pending request is handed on.
TEST_F(XmppRoomTest, ConfigurationAnswersWithoutAFormAreIgnored)
{
    platform::XmppStream stream;
    platform::XmppRoom room(&platform::XmppRoomStorage::sharedInstance(), platform::XmppJID::jidWithString("r@conference.x"));
    FormRecorder recorder;
    room.addDelegate(&recorder);
    room.activate(&stream);
    const QString owner = "<query xmlns='http://jabber.org/protocol/muc#owner'>";
    const QString id = room.fetchConfigurationForm();
    ASSERT_FALSE(id.isEmpty());
    // The inner part is pasted in as text, not built as an element, so that a case can also hand
    // over malformed XML.
    auto answer = [&](const QString &answerId, const QString &from, const QString &inner) {
        stream.injectElement("<iq type='result' id='" + answerId + "' from='" + from + "'>" +
                             owner + inner + "</query></iq>");
    };
    answer("other", "r@conference.x", QString::fromUtf8(kForm));  // not our request
    answer(id, "evil@conference.x", QString::fromUtf8(kForm));    // not from the room
    answer(id, "r@conference.x", "<x xmlns='jabber:x:data'><field var='a'></x>"); // bad XML
    EXPECT_EQ(recorder.forms, 0);
    answer(id, "r@conference.x", "");                             // no form at all
    EXPECT_EQ(recorder.forms, 0);

    // A new request with its own id, because the formless answer above already came from the room
    // with the first id.
    const QString again = room.fetchConfigurationForm();
    answer(again, "r@conference.x", QString::fromUtf8(kForm));
    EXPECT_EQ(recorder.forms, 1);
    // The same answer again, with id and sender still right: the request was settled by the first
    // one, so the count stays at 1.
    answer(again, "r@conference.x", QString::fromUtf8(kForm));
    EXPECT_EQ(recorder.forms, 1) << "one answer per request";
    room.deactivate();
}

} // namespace
