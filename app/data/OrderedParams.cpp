/*
 * Collects request parameters in order until the first missing value. The constructor goes through
 * add, so a braced list is cut by the same rule as single calls.
 */
#include "data/OrderedParams.h"

OrderedParams::OrderedParams(std::initializer_list<std::pair<QString, QVariant>> pairs)
{
    for (const auto &pair : pairs)
        add(pair.first, pair.second);
}

OrderedParams &OrderedParams::add(const QString &key, const QVariant &value)
{
    if (m_cut)
        return *this;
    if (isMissing(value)) {
        m_cut = true;
        return *this;
    }
    m_pairs.append({key, value});
    return *this;
}

QVariantMap OrderedParams::toMap() const
{
    QVariantMap map;
    // A repeated key keeps its last value here, while pairs() holds both entries.
    for (const Pair &pair : m_pairs)
        map.insert(pair.first, pair.second);
    return map;
}

QList<OrderedParams::Pair> OrderedParams::fromMap(const QVariantMap &params)
{
    QList<Pair> pairs;
    pairs.reserve(params.size());
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        pairs.append({it.key(), it.value()});
    return pairs;
}

bool OrderedParams::isMissing(const QVariant &value)
{
    if (!value.isValid())
        return true;
    const int type = value.metaType().id();
    if (type == QMetaType::Nullptr)
        return true;
    // isNull, not isEmpty: an empty but non-null text must still be sent.
    if (type == QMetaType::QString)
        return value.toString().isNull();
    return false;
}
