/*
 * Turns XML property lists from the application's resources into nested QVariants. One recursive
 * function reads an element and leaves the reader at that element's end tag, which lets the
 * dictionary and array loops step on to the next sibling. The reader is shared through the whole
 * recursion, and its error state is looked at once, at the end.
 */
#include "Tool/BundlePlist.h"

#include <QFile>
#include <QXmlStreamReader>

namespace {

QVariant readPlistValue(QXmlStreamReader &xml)
{
    const QStringView tag = xml.name();
    if (tag == QLatin1String("dict")) {
        QVariantMap dict;
        QString key;
        while (xml.readNextStartElement()) {
            // The key waits here until the next element supplies its value. When a key occurs
            // twice, the later value replaces the earlier one.
            if (xml.name() == QLatin1String("key"))
                key = xml.readElementText();
            else
                dict.insert(key, readPlistValue(xml));
        }
        return dict;
    }
    if (tag == QLatin1String("array")) {
        QVariantList array;
        while (xml.readNextStartElement())
            array.append(readPlistValue(xml));
        return array;
    }
    if (tag == QLatin1String("true") || tag == QLatin1String("false")) {
        // Compared before skipping, because the tag is a view into the reader's data and holds
        // only until the reader moves on.
        const bool value = tag == QLatin1String("true");
        xml.skipCurrentElement();
        return value;
    }
    // Text that is not a number gives 0 here rather than an error.
    if (tag == QLatin1String("integer"))
        return xml.readElementText().toLongLong();
    if (tag == QLatin1String("real"))
        return xml.readElementText().toDouble();
    return xml.readElementText(QXmlStreamReader::IncludeChildElements);
}

} // namespace

QVariant BundlePlist::read(const QString &name)
{
    QFile file(QStringLiteral(":/") + name + QStringLiteral(".plist"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parse(file.readAll());
}

QVariant BundlePlist::parse(const QByteArray &bytes)
{
    QXmlStreamReader xml(bytes);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("plist") || !xml.readNextStartElement())
        return {};
    QVariant value = readPlistValue(xml);
    // After an XML error the recursion returns whatever it had gathered, so the partial value is
    // dropped here.
    return xml.hasError() ? QVariant() : value;
}
