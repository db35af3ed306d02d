/*
 * Turns the office server's login reply and the stored "protocolState" into one outcome with its
 * toast text, keeping no state of its own. The checks run in order: shape of the reply, login
 * state, organisation state, agreement. A later check is reached only when the earlier ones let
 * the login through.
 */
#include "account/OfficeGateDecision.h"

#include "account/LoginReply.h"

#include <QVariantMap>

OfficeGateDecision::Result OfficeGateDecision::decide(const QVariant &reply, const QString &storedProtocolState)
{
    Result result;
    if (!reply.isValid() || reply.typeId() != QMetaType::QVariantMap) {
        result.outcome = Outcome::NoReply;
        result.message = QStringLiteral("请求超时");
        return result;
    }
    const LoginReply fresh(reply.toMap());
    const qint64 loginState = fresh.loginState();
    if (loginState == 0) {
        result.outcome = Outcome::Refused;
        result.message = fresh.errMsg().isNull() ? QStringLiteral("") : fresh.errMsg();
        return result;
    }
    if (loginState != 1)
        return result;
    const QVariant rawProtocol = reply.toMap().value(QStringLiteral("protocolState"));
    // Only a string counts: a numeric 1 becomes empty text here and ends as Nothing.
    const QString protocol = rawProtocol.typeId() == QMetaType::QString ? rawProtocol.toString() : QString();
    switch (fresh.joinOrgState()) {
    case 1:
        result.outcome = Outcome::Pending;
        result.message = QStringLiteral("正在审核中...");
        break;
    case 0:
    case 2:
        result.outcome = Outcome::Join;
        break;
    case 3:
        if (protocol == QLatin1String("0")) {
            result.outcome = Outcome::Sign;
        } else if (protocol == QLatin1String("1")) {
            result.outcome = Outcome::Enter;
            // A stored null or "0" against a fresh "1" gives true.
            result.replaceStored = storedProtocolState != QLatin1String("1");
        }
        break;
    default:
        break;
    }
    return result;
}
