/*
 * Keeps each user's points total and the rows that explain its changes. Adding and spending update
 * the total and append a row carrying it under one lock, so rows and balance stay in step; seeding
 * sets totals without a row.
 */
#include "devserver/services/PointsLedger.h"

#include <QMutexLocker>

namespace devserver {

int PointsLedger::balance(const QString &userCode) const
{
    QMutexLocker lock(&m_mutex);
    return m_balance.value(userCode);
}

int PointsLedger::add(const QString &userCode, int points, QVariantMap row)
{
    QMutexLocker lock(&m_mutex);
    const int total = m_balance.value(userCode) + points;
    m_balance.insert(userCode, total);
    row.insert(QStringLiteral("USERSCORE"), total);
    m_history[userCode].append(row);
    return total;
}

bool PointsLedger::spend(const QString &userCode, int points, QVariantMap row)
{
    QMutexLocker lock(&m_mutex);
    const int own = m_balance.value(userCode);
    // Checked under the same lock as the subtraction: with 100 points, two simultaneous spends of
    // 60 cannot both pass.
    if (points < 0 || own < points)
        return false;
    m_balance.insert(userCode, own - points);
    row.insert(QStringLiteral("USERSCORE"), own - points);
    m_history[userCode].append(row);
    return true;
}

QVariantList PointsLedger::history(const QString &userCode) const
{
    QMutexLocker lock(&m_mutex);
    return m_history.value(userCode);
}

void PointsLedger::seed(const QVariantMap &balances)
{
    QMutexLocker lock(&m_mutex);
    // Overwrites listed users' totals; others keep theirs.
    for (auto it = balances.cbegin(); it != balances.cend(); ++it)
        m_balance.insert(it.key(), it.value().toInt());
}

} // namespace devserver
