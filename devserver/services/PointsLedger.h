#pragma once

#include <QHash>
#include <QMutex>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace devserver {

// The demo users' points: one balance per user code (0 when never seen) and the history of
// what raised or lowered it, oldest first. Shared by the recharge (PayService) and the
// paid teaching content (TeachingService), so a recharge raises what the points checks see.
// Safe to use from the server's threads.
class PointsLedger {
public:
    int balance(const QString &userCode) const;
    // Raises the balance and records the row (USERSCORE set to the new balance); answers it.
    int add(const QString &userCode, int points, QVariantMap row);
    // Lowers the balance by points and records the row, or does nothing and answers false
    // when the balance is short of it.
    bool spend(const QString &userCode, int points, QVariantMap row);
    QVariantList history(const QString &userCode) const;
    // Starting balances of the demo users: user code to points.
    void seed(const QVariantMap &balances);

private:
    mutable QMutex m_mutex;
    QHash<QString, int> m_balance;
    QHash<QString, QVariantList> m_history;
};

} // namespace devserver
