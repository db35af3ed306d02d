#include "Tool/BundleJson.h"

#include <QFile>
#include <QJsonDocument>
#include <QStringDecoder>

QVariant BundleJson::read(const QString &fileName)
{
    QFile file(QStringLiteral(":/") + fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parse(file.readAll());
}

QVariant BundleJson::parse(const QByteArray &gb18030)
{
    // Qt's own converters know only the Unicode encodings and Latin-1; a name they lack is
    // handed to ICU, which this build links.
    QStringDecoder decoder("GB18030", QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        return {};
    const QString text = decoder.decode(gb18030);
    if (decoder.hasError())
        return {};
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return {};
    return doc.toVariant();
}
