#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <initializer_list>
#include <utility>

// Request parameters in the order they go on the wire. The servers of the content screens
// read their parameters by position, and the list is cut at the first missing value: that
// parameter and every one after it stay out of the request. Missing means no value at all
// (an invalid QVariant, a null QString, JSON null); an empty text is a value and is sent.
class OrderedParams {
public:
    using Pair = QPair<QString, QVariant>;

    OrderedParams() = default;
    OrderedParams(std::initializer_list<std::pair<QString, QVariant>> pairs);
    // DOVDataService takes this beside a dictionary; see its header for how a braced list
    // keeps choosing the dictionary.

    // Appends one parameter; ignored once a missing value has been met.
    OrderedParams &add(const QString &key, const QVariant &value);

    // The parameters that go out, in order.
    const QList<Pair> &pairs() const { return m_pairs; }
    bool isEmpty() const { return m_pairs.isEmpty(); }
    // True once a missing value has cut the list.
    bool cut() const { return m_cut; }

    // The same parameters keyed by name (for callers that read them back).
    QVariantMap toMap() const;
    // A dictionary's parameters in key order (how a dictionary goes on the wire).
    static QList<Pair> fromMap(const QVariantMap &params);

    static bool isMissing(const QVariant &value);

private:
    QList<Pair> m_pairs;
    bool m_cut = false;
};
