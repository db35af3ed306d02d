/*
 * Answers questions about the logged-in account by reading the user defaults afresh on each call,
 * so nothing here has to be refreshed after a login or logout. Facts from the login reply come
 * through LoginReply, the other stored texts from keys of their own by way of storedText.
 */
#include "account/OAAcountTool.h"

#include "account/LoginReply.h"
#include "data/ServerConfig.h"
#include "platform/app/UserDefaults.h"
#include "model/JsonValue.h"

namespace {
QString storedText(const char *key)
{
    const QVariant v = platform::UserDefaults::standardUserDefaults().objectForKey(QLatin1String(key));
    if (!JsonValue::isSet(v))
        return {};
    const QString text = JsonValue::text(v);
    // Null is kept for an unset key alone, so a set value whose text comes out null is returned as
    // empty.
    return text.isNull() ? QStringLiteral("") : text;
}
} // namespace

QString OAAcountTool::getOAUserCode() { return LoginReply::stored().userCode(); }
QString OAAcountTool::getOAUserRealName() { return LoginReply::stored().userRealName(); }
QString OAAcountTool::getOAUserName() { return storedText("OAuserName"); }
QString OAAcountTool::getOAPassWord() { return storedText("OApassword"); }
QString OAAcountTool::getPushId() { return storedText("user_id"); }
QString OAAcountTool::getChannelId() { return storedText("channel_id"); }
QString OAAcountTool::getOAProtocolState() { return LoginReply::stored().protocolState(); }
qint64 OAAcountTool::getOAJoinOrgState() { return LoginReply::stored().joinOrgState(); }

QString OAAcountTool::getConferenceName()
{
    const QString name = getOAUserName();
    // Without this test, having no stored name would give "@" and the domain as a conference name.
    if (name.isNull())
        return {};
    return name + QLatin1Char('@') + ServerConfig::conferenceDomain();
}

QString OAAcountTool::getUUID() { return storedText("deviceUUID"); }
