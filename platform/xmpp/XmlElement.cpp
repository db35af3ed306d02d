/*
 * Converts between XML text and a tree of XmlElement values, using libxml2 only as a passing
 * stage. parse() builds a libxml2 document, copies it into values through fromNode() and frees it;
 * toString() goes the other way through toNode(). Both conversions recurse over the children and
 * carry namespaces as plain names instead of prefixes. The remaining methods search or change the
 * value tree by linear scans, where the first match wins.
 */
#include "platform/xmpp/XmlElement.h"

#include <algorithm>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include <mutex>

namespace platform {

namespace {

void initLibxml()
{
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

QString fromXml(const xmlChar *s)
{
    return s ? QString::fromUtf8(reinterpret_cast<const char *>(s)) : QString();
}

// Copies the node and everything below it, so the result stays valid after the document is freed.
// Comments and processing instructions are dropped.
XmlElement fromNode(xmlNodePtr node)
{
    XmlElement e(fromXml(node->name), node->ns ? fromXml(node->ns->href) : QString());
    for (xmlAttrPtr a = node->properties; a; a = a->next) {
        xmlChar *value = xmlNodeListGetString(node->doc, a->children, 1);
        QString name = fromXml(a->name);
        // The prefix stays part of the key, so a language attribute is looked up as "xml:lang".
        if (a->ns && a->ns->prefix)
            name = fromXml(a->ns->prefix) + QLatin1Char(':') + name;
        e.setAttribute(name, fromXml(value));
        // xmlNodeListGetString returns a fresh allocation that the caller must free.
        xmlFree(value);
    }
    // Text pieces are joined without their position among the children: "a", a child, then "b"
    // gives the text "ab", which toNode() writes ahead of the child.
    QString text;
    for (xmlNodePtr c = node->children; c; c = c->next) {
        if (c->type == XML_ELEMENT_NODE)
            e.addChild(fromNode(c));
        else if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE)
            text += fromXml(c->content);
    }
    e.setText(text);
    return e;
}

// Builds a node tree owned by doc. parentNs is the default namespace in force at this point, so a
// declaration is written only where it changes: a "body" in the same namespace as its "message"
// gets none and inherits it when read back.
xmlNodePtr toNode(const XmlElement &e, xmlDocPtr doc, const QString &parentNs)
{
    const QByteArray name = e.name().toUtf8();
    xmlNodePtr node = xmlNewDocNode(doc, nullptr, BAD_CAST name.constData(), nullptr);
    QString ns = parentNs;
    if (!e.xmlns().isEmpty() && e.xmlns() != parentNs) {
        const QByteArray href = e.xmlns().toUtf8();
        xmlNsPtr n = xmlNewNs(node, BAD_CAST href.constData(), nullptr);
        xmlSetNs(node, n);
        ns = e.xmlns();
    }
    for (const auto &a : e.attributes()) {
        if (a.first == QLatin1String("xmlns"))
            continue;
        const QByteArray k = a.first.toUtf8();
        const QByteArray v = a.second.toUtf8();
        xmlSetProp(node, BAD_CAST k.constData(), BAD_CAST v.constData());
    }
    if (!e.text().isEmpty()) {
        const QByteArray t = e.text().toUtf8();
        // Adds the text as raw characters, with markup characters escaped when the tree is dumped.
        // The content argument of xmlNewDocNode would instead read an ampersand as the start of a
        // reference.
        xmlNodeAddContentLen(node, BAD_CAST t.constData(), t.size());
    }
    for (const XmlElement &c : e.children())
        xmlAddChild(node, toNode(c, doc, ns));
    return node;
}

} // namespace

XmlElement::XmlElement(QString name, QString xmlns)
    : m_name(std::move(name)), m_xmlns(std::move(xmlns))
{
}

namespace {

// What cannot be written out and read back the same. libxml2 reads a namespace name without
// decoding references and writes it back as it is, so one holding markup characters or line
// breaks cannot. An element name that still holds a colon once namespaces are resolved came
// from a prefix nobody declared or a malformed name ("p:p:c"); written back, its colon reads
// as a prefix and the element changes its namespace. Chat stanzas hold neither.
bool namespacesWritable(const XmlElement &e)
{
    static const QString unwritable = QStringLiteral("&<>\"'\t\n\r");
    for (const QChar c : e.xmlns()) {
        if (unwritable.contains(c))
            return false;
    }
    if (e.name().contains(QLatin1Char(':')))
        return false;
    return std::all_of(e.children().begin(), e.children().end(), namespacesWritable);
}

} // namespace

std::optional<XmlElement> XmlElement::parse(const QString &text, qsizetype maxBytes)
{
    initLibxml();
    const QByteArray data = text.toUtf8();
    // The limit counts UTF-8 bytes, not characters, and is tested before the parser sees the data.
    // The default is 16 << 20, or 16777216 bytes, which fits the int that xmlReadMemory takes.
    if (data.isEmpty() || data.size() > maxBytes)
        return std::nullopt;
    // No network, no entity substitution, no DTD loading; errors stay quiet.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    xmlDocPtr doc = xmlReadMemory(data.constData(), int(data.size()), "stanza.xml", "UTF-8",
                                  options);
    if (!doc)
        return std::nullopt;
    std::optional<XmlElement> result;
    xmlNodePtr root = xmlDocGetRootElement(doc);
    // A document type declaration shows up as a subset on the document; result then stays empty
    // and the text is refused.
    if (root && !doc->intSubset && !doc->extSubset)
        result = fromNode(root);
    xmlFreeDoc(doc);
    // Checked on the copied values, so the document can already be freed on this path too.
    if (result && !namespacesWritable(*result))
        return std::nullopt;
    return result;
}

QString XmlElement::attribute(const QString &name) const
{
    for (const auto &a : m_attributes) {
        if (a.first == name)
            return a.second;
    }
    return QString();
}

// Tells an attribute with an empty value from a missing one, which attribute() returns alike as
// empty text.
bool XmlElement::hasAttribute(const QString &name) const
{
    for (const auto &a : m_attributes) {
        if (a.first == name)
            return true;
    }
    return false;
}

void XmlElement::setAttribute(const QString &name, const QString &value)
{
    // The namespace lives in its own field, so attribute("xmlns") and attributes() do not show it.
    if (name == QLatin1String("xmlns")) {
        m_xmlns = value;
        return;
    }
    for (auto &a : m_attributes) {
        if (a.first == name) {
            // Replacing in place keeps names unique and the attribute order unchanged.
            a.second = value;
            return;
        }
    }
    m_attributes.append({name, value});
}

void XmlElement::removeAttribute(const QString &name)
{
    m_attributes.removeIf([&](const auto &a) { return a.first == name; });
}

XmlElement &XmlElement::addChild(const XmlElement &child)
{
    m_children.append(child);
    // The reference points into the child list, so adding another child or otherwise changing the
    // list can invalidate it.
    return m_children.last();
}

XmlElement XmlElement::child(const QString &name, const QString &xmlns) const
{
    for (const XmlElement &c : m_children) {
        // An empty xmlns matches a child in any namespace, not just one without a namespace. The
        // result is a copy; changing it leaves this element as it was.
        if (c.m_name == name && (xmlns.isEmpty() || c.m_xmlns == xmlns))
            return c;
    }
    return XmlElement();
}

// Gives access to the stored child for editing in place. The pointer lasts only until the child
// list changes.
XmlElement *XmlElement::firstChild(const QString &name, const QString &xmlns)
{
    for (XmlElement &c : m_children) {
        if (c.m_name == name && (xmlns.isEmpty() || c.m_xmlns == xmlns))
            return &c;
    }
    return nullptr;
}

QList<XmlElement> XmlElement::childrenNamed(const QString &name, const QString &xmlns) const
{
    QList<XmlElement> list;
    for (const XmlElement &c : m_children) {
        if (c.m_name == name && (xmlns.isEmpty() || c.m_xmlns == xmlns))
            list.append(c);
    }
    return list;
}

bool XmlElement::hasChild(const QString &name, const QString &xmlns) const
{
    return !child(name, xmlns).isNull();
}

QString XmlElement::childText(const QString &name, const QString &xmlns) const
{
    const XmlElement c = child(name, xmlns);
    return c.isNull() ? QString() : c.text();
}

QString XmlElement::toString() const
{
    if (isNull())
        return QString();
    initLibxml();
    xmlDocPtr doc = xmlNewDoc(BAD_CAST "1.0");
    xmlNodePtr root = toNode(*this, doc, QString());
    // The document now owns the whole tree, so freeing it below frees the nodes as well.
    xmlDocSetRootElement(doc, root);
    xmlBufferPtr buffer = xmlBufferCreate();
    // Level 0 and format 0 add no indentation or line breaks, which would become part of the text.
    // Dumping the node instead of the document leaves out the XML declaration.
    xmlNodeDump(buffer, doc, root, 0, 0);
    const QString out = QString::fromUtf8(reinterpret_cast<const char *>(xmlBufferContent(buffer)),
                                          xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    xmlFreeDoc(doc);
    return out;
}

} // namespace platform
