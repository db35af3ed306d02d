/*
 * Exercises two pieces of XMPP text handling: XML elements that are written out and parsed back,
 * and addresses that are split and normalised into user, domain and resource. The element tests
 * build a tree or start from raw text, pass it through parse and toString, and check either the
 * parsed tree or an empty result. The address tests check the prepared parts of good input and
 * isValid on bad input. The tests share no state, so they can run in any order.
 */
#include "platform/xmpp/XmlElement.h"
#include "platform/xmpp/XmppJID.h"

#include <gtest/gtest.h>

using platform::XmlElement;
using platform::XmppJID;

TEST(XmlElementTest, RoundTripsNamespacesAttributesAndEscapedText)
{
    XmlElement m("message", "jabber:client");
    m.setAttribute("to", "a@b.c");
    // The value holds both kinds of quote, so whichever one delimits the attribute when written,
    // the value cannot go out unescaped.
    m.setAttribute("id", "x'\"<");
    // Built without a namespace of its own; after the round trip it reports the parent's, because
    // an unprefixed child without xmlns takes the default namespace in scope.
    XmlElement body("body");
    body.setText("1 < 2 & \"引号\"");
    m.addChild(body);
    XmlElement x("x", "http://jabber.org/protocol/muc#user");
    x.addChild(XmlElement("invite"));
    m.addChild(x);

    const auto parsed = XmlElement::parse(m.toString());
    ASSERT_TRUE(parsed.has_value()) << qPrintable(m.toString());
    EXPECT_EQ(parsed->name(), "message");
    EXPECT_EQ(parsed->xmlns(), "jabber:client");
    EXPECT_EQ(parsed->attribute("id"), "x'\"<");
    EXPECT_EQ(parsed->childText("body"), "1 < 2 & \"引号\"");
    EXPECT_EQ(parsed->child("body").xmlns(), "jabber:client") << "inherited";
    EXPECT_TRUE(parsed->hasChild("x", "http://jabber.org/protocol/muc#user"));
    // The same child name under another namespace must not match, since XMPP extensions reuse
    // short names such as x.
    EXPECT_FALSE(parsed->hasChild("x", "jabber:x:conference"));
    EXPECT_TRUE(parsed->child("x").hasChild("invite"));
}

TEST(XmlElementTest, RefusesMalformedTextEntitiesAndOversizedInput)
{
    // The first five texts are not well-formed XML: empty, unclosed, mismatched, no element, a
    // repeated attribute. The two with a DOCTYPE are well-formed, so a parser that merely checks
    // syntax would accept them; refusing them keeps entities and external files out of stanzas.
    for (const char *text : {"", "<a>", "<a></b>", "not xml", "<a x='1' x='2'/>",
                             "<!DOCTYPE a [<!ENTITY e 'boom'>]><a>&e;</a>",
                             "<!DOCTYPE a SYSTEM 'file:///etc/passwd'><a/>"}) {
        EXPECT_FALSE(XmlElement::parse(QString::fromUtf8(text)).has_value()) << text;
    }
    // The limit counts the whole text, tags included: 2007 characters exceed 1000, while the 507
    // of the next line pass.
    EXPECT_FALSE(XmlElement::parse("<a>" + QString(2000, 'x') + "</a>", 1000).has_value());
    EXPECT_TRUE(XmlElement::parse("<a>" + QString(500, 'x') + "</a>", 1000).has_value());
}

TEST(XmppJIDTest, PreparesPartsAndRefusesBadAddresses)
{
    const XmppJID j = XmppJID::jidWithString("Teacher@Anlan.Local/Phone");
    ASSERT_TRUE(j.isValid());
    EXPECT_EQ(j.user(), "teacher") << "nodeprep folds case";
    EXPECT_EQ(j.domain(), "anlan.local");
    EXPECT_EQ(j.resource(), "Phone") << "resourceprep keeps case";
    EXPECT_EQ(j.bare(), "teacher@anlan.local");
    EXPECT_EQ(j.full(), "teacher@anlan.local/Phone");
    // Without an @ the whole text is the domain, so the bare form has no user part, as for a
    // server component.
    EXPECT_EQ(XmppJID::jidWithString("conference.anlan.local").bare(), "conference.anlan.local");
    EXPECT_EQ(XmppJID::jidWithUser("张老师", "anlan.local").bare(), "张老师@anlan.local");

    // Covers parts that are present but empty (before the @, after it, after the slash) as well as
    // characters a user name may not hold: space, quotes, angle bracket, colon.
    for (const char *bad : {"", "@anlan.local", "a b@anlan.local", "a\"b@x", "a<b@x", "a@",
                            "a@x/", "a:b'@x"}) {
        EXPECT_FALSE(XmppJID::jidWithString(QString::fromUtf8(bad)).isValid()) << bad;
    }
}

TEST(XmppJIDTest, RefusesANulCharacterInAnyPart)
{
    // Prepared as C strings, a NUL would cut the part and hand back another address.
    const struct { const char *name; QString text; } cases[] = {
        {"user", QString::fromUtf8("admin\0evil@anlan.local/phone", 28)},
        {"domain", QString::fromUtf8("admin@anlan.local\0.evil/phone", 29)},
        {"resource", QString::fromUtf8("admin@anlan.local/phone\0evil", 28)},
        {"user only", QString::fromUtf8("\0@anlan.local", 13)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Guards the test data: fromUtf8 without the explicit length stops at the NUL. The last
        // case would then shrink to an empty string and be refused for that reason instead.
        ASSERT_TRUE(c.text.contains(QChar(0)));
        EXPECT_FALSE(XmppJID::jidWithString(c.text).isValid()) << qPrintable(XmppJID::jidWithString(c.text).full());
    }
    EXPECT_FALSE(XmppJID::jidWithUser(QString::fromUtf8("admin\0evil", 10), "anlan.local").isValid());
    // A refused part comes back as a null string, not as the "a" that stands before the NUL.
    EXPECT_TRUE(XmppJID::nodeprep(QString::fromUtf8("a\0b", 3)).isNull());
    EXPECT_TRUE(XmppJID::resourceprep(QString::fromUtf8("a\0b", 3)).isNull());
}

TEST(XmlElementTest, NamesAndNamespacesThatCannotBeWrittenBackAreRefused)
{
    // Namespace names are read without decoding references and written as they are: one
    // with markup characters would be written out as text that no longer parses.
    const struct { const char *name; const char *xml; } cases[] = {
        {"reference in the root's namespace", "<x xmlns='urn:a&#38;b'/>"},
        {"ampersand entity in a child's", "<x><y xmlns='urn:&amp;'/></x>"},
        {"angle bracket", "<x xmlns='urn:&lt;y'/>"},
        {"quote", "<x xmlns='urn:&quot;'/>"},
        {"line break", "<x xmlns='urn:&#10;'/>"},
        // Names whose colon is left once prefixes are resolved: written back, the colon would
        // read as a prefix and the element would change its namespace.
        {"a name of two colons", "<a xmlns:p='urn:x'><p:p:c/></a>"},
        {"a prefix nobody declared", "<a><q:c/></a>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(platform::XmlElement::parse(QString::fromUtf8(c.xml)).has_value());
    }
    // Colons inside a namespace name are harmless; only those left in an element's name are
    // refused.
    const auto fine = platform::XmlElement::parse("<x xmlns='jabber:x:conference'><y xmlns='urn:xmpp:delay'/></x>");
    ASSERT_TRUE(fine.has_value());
    // Compares the text of a second pass with the first, so writing must be stable once an element
    // has been parsed.
    EXPECT_EQ(platform::XmlElement::parse(fine->toString())->toString(), fine->toString());
    // A declared prefix is resolved to its namespace and written back without it.
    const auto prefixed = platform::XmlElement::parse("<a xmlns:p='urn:x'><p:c/></a>");
    ASSERT_TRUE(prefixed.has_value());
    EXPECT_TRUE(prefixed->hasChild("c", "urn:x"));
    EXPECT_EQ(platform::XmlElement::parse(prefixed->toString())->toString(), prefixed->toString());
}
