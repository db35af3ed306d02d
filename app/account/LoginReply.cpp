/*
 * Keeps the server's login reply as one dictionary in the user defaults and reads typed values out
 * of it. Each object holds its own map, either loaded by stored() or handed in from a fresh reply,
 * and the getters convert from that map on each call. The static functions do the writing, so
 * changing the defaults leaves objects already made as they were.
 */
#include "account/LoginReply.h"

#include "platform/app/UserDefaults.h"
#include "model/JsonValue.h"

namespace {
const QString kUserDicKey = QStringLiteral("OAUserDic");
}

LoginReply::LoginReply(QVariantMap values)
    : m_values(std::move(values))
{
}

LoginReply LoginReply::stored()
{
    return LoginReply(platform::UserDefaults::standardUserDefaults().dictionaryForKey(kUserDicKey));
}

void LoginReply::store(const QVariantMap &reply)
{
    platform::UserDefaults::standardUserDefaults().setObject(reply, kUserDicKey);
}

void LoginReply::storeRealName(const QString &userCode, const QString &realName)
{
    LoginReply reply = stored();
    // The empty code needs its own test: a reply without a code yields a null QString, which Qt
    // compares as equal to an empty one, so the name would land on a reply of no known user.
    if (reply.isEmpty() || userCode.isEmpty() || reply.userCode() != userCode)
        return;
    reply.m_values.insert(QStringLiteral("userRealName"), realName);
    store(reply.m_values);
    platform::UserDefaults::standardUserDefaults().synchronize();
}

void LoginReply::remove()
{
    platform::UserDefaults::standardUserDefaults().removeObjectForKey(kUserDicKey);
}

QString LoginReply::textOrNothing(const char *key) const
{
    const QVariant v = m_values.value(QLatin1String(key));
    if (!JsonValue::isSet(v))
        return {};
    const QString text = JsonValue::text(v);
    // A present empty text is still a value; keep it distinct from nothing.
    return text.isNull() ? QString() : (text.isEmpty() ? QStringLiteral("") : text);
}

qint64 LoginReply::loginState() const { return JsonValue::intValue(m_values.value("loginState")); }
QString LoginReply::errMsg() const { return textOrNothing("errMsg"); }
QString LoginReply::userCode() const { return textOrNothing("userCode"); }
QString LoginReply::userName() const { return textOrNothing("userName"); }
QVariant LoginReply::userNum() const { return m_values.value("userNum"); }
QString LoginReply::userRealName() const { return textOrNothing("userRealName"); }

QString LoginReply::protocolState() const
{
    const QVariant v = m_values.value("protocolState");
    // A number 1 gives null here, though loginState would accept it; the texts "2" and " 1" give
    // null too.
    if (v.typeId() != QMetaType::QString)
        return {};
    const QString s = v.toString();
    return (s == "0" || s == "1") ? s : QString();
}

qint64 LoginReply::joinOrgState() const { return JsonValue::intValue(m_values.value("joinOrgState")); }
QString LoginReply::roleCode() const { return textOrNothing("roleCode"); }
QString LoginReply::orgCode() const { return textOrNothing("orgCode"); }
