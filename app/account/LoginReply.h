#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// The login reply, kept whole (every key the server sent) under "OAUserDic".
class LoginReply {
public:
    LoginReply() = default;
    explicit LoginReply(QVariantMap values);

    // The stored reply; empty when logged out.
    static LoginReply stored();
    // Stores the reply whole under "OAUserDic" (JSON nulls included).
    static void store(const QVariantMap &reply);
    static void remove();
    // A full name saved on the servers for the account logged in (a profile edit): the stored
    // reply of that user code takes it, so what shows the stored name shows the saved one.
    // Nothing changes when another account, or none, is stored.
    static void storeRealName(const QString &userCode, const QString &realName);

    bool isEmpty() const { return m_values.isEmpty(); }
    const QVariantMap &values() const { return m_values; }

    qint64 loginState() const;      // number or numeric text; 0 when absent
    QString errMsg() const;
    QString userCode() const;       // null when absent or JSON null
    QString userName() const;
    QVariant userNum() const;       // unchanged
    QString userRealName() const;
    QString protocolState() const;  // the text "0" or "1"; null otherwise
    qint64 joinOrgState() const;    // number or numeric text; 0 when absent
    QString roleCode() const;
    QString orgCode() const;

private:
    QString textOrNothing(const char *key) const;
    QVariantMap m_values;
};
