#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace platform {

// One XML element of a chat stanza: name, namespace, attributes in order, child elements
// and text. Built and read with libxml2; a value type, cheap to copy for small stanzas.
class XmlElement {
public:
    XmlElement() = default;
    explicit XmlElement(QString name, QString xmlns = QString());

    // Parses one element from text; nothing for text that is not well-formed XML, that
    // carries a document type declaration (entities), that is larger than maxBytes, or
    // whose namespace names hold & < > quotes or line breaks (they cannot be written back).
    static std::optional<XmlElement> parse(const QString &text, qsizetype maxBytes = 16 << 20);

    bool isNull() const { return m_name.isEmpty(); }
    QString name() const { return m_name; }
    QString xmlns() const { return m_xmlns; }
    void setXmlns(const QString &ns) { m_xmlns = ns; }

    QString attribute(const QString &name) const;
    bool hasAttribute(const QString &name) const;
    void setAttribute(const QString &name, const QString &value);
    void removeAttribute(const QString &name);
    const QList<QPair<QString, QString>> &attributes() const { return m_attributes; }

    // The text directly inside this element (child elements' text excluded).
    QString text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }

    const QList<XmlElement> &children() const { return m_children; }
    QList<XmlElement> &children() { return m_children; }
    XmlElement &addChild(const XmlElement &child);
    // The first child of that name (and namespace, when given); a null element when none.
    XmlElement child(const QString &name, const QString &xmlns = QString()) const;
    XmlElement *firstChild(const QString &name, const QString &xmlns = QString());
    QList<XmlElement> childrenNamed(const QString &name, const QString &xmlns = QString()) const;
    bool hasChild(const QString &name, const QString &xmlns = QString()) const;
    // Text of the first child of that name; a null text when there is none.
    QString childText(const QString &name, const QString &xmlns = QString()) const;

    // The element as XML text; namespaces declared where they differ from the parent's.
    QString toString() const;

private:
    QString m_name;
    QString m_xmlns;
    QList<QPair<QString, QString>> m_attributes;
    QList<XmlElement> m_children;
    QString m_text;
};

} // namespace platform
