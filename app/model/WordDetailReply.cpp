/*
 * Reads single texts out of a word-detail reply, building numbered keys such as "interpretation3"
 * from the index. The constructor keeps the reply only when it is a dictionary. Otherwise the map
 * stays empty and lookups find no value, so the getters need no test of their own.
 */
#include "model/WordDetailReply.h"

#include "model/JsonValue.h"

WordDetailReply::WordDetailReply(const QVariant &reply)
    : m_isObject(reply.typeId() == QMetaType::QVariantMap)
{
    if (m_isObject)
        m_reply = reply.toMap();
}

QString WordDetailReply::word() const { return JsonValue::text(m_reply.value(QStringLiteral("word"))); }
QString WordDetailReply::wordCode() const { return JsonValue::text(m_reply.value(QStringLiteral("wordCode"))); }
QString WordDetailReply::knowledge() const { return JsonValue::text(m_reply.value(QStringLiteral("knowledge"))); }

QString WordDetailReply::interpretation(int n) const
{
    return JsonValue::text(m_reply.value(QStringLiteral("interpretation%1").arg(n)));
}

QString WordDetailReply::pronunciation(int n) const
{
    return JsonValue::text(m_reply.value(QStringLiteral("pronunciation%1").arg(n)));
}

QStringList WordDetailReply::interpretations() const
{
    QStringList found;
    // Gaps close up: with only 1 and 3 filled the list has two entries, so a position in it is not
    // N.
    for (int n = 1; n <= 5; ++n)
        if (const QString text = interpretation(n); !text.isEmpty())
            found.append(text);
    return found;
}

QStringList WordDetailReply::pronunciations() const
{
    QStringList found;
    for (int n = 1; n <= 5; ++n)
        if (const QString text = pronunciation(n); !text.isEmpty())
            found.append(text);
    return found;
}
