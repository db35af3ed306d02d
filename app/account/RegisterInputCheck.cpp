#include "account/RegisterInputCheck.h"

#include <QRegularExpression>

QString RegisterInputCheck::regexUserName()
{
    return QStringLiteral("(?!^\\d+$)(?!^[_]+$)^[a-zA-Z0-9]{1}([a-zA-Z0-9]|[_]){4,15}$");
}

// Anchored at both ends: a pattern with only its end anchor would let any prefix through
// ("!!!!abc123" would pass) and accept passwords longer than eight characters.
QString RegisterInputCheck::regexUserPass() { return QStringLiteral("^[a-zA-Z0-9]{6,8}$"); }

bool RegisterInputCheck::matches(const QString &pattern, const QString &text)
{
    const QRegularExpression re(pattern);
    return re.isValid() && re.match(text).hasMatch();
}

QString RegisterInputCheck::firstFailure(const Input &in)
{
    for (const QString *text : {&in.userName, &in.passWord, &in.confirmPass, &in.province, &in.city,
                                &in.district, &in.realName, &in.school, &in.schoolYear}) {
        if (text->isEmpty())
            return QStringLiteral("请确保信息填写完整");
    }
    if (!matches(regexUserName(), in.userName))
        return QStringLiteral("请输入正确的用户名");
    if (!matches(regexUserPass(), in.passWord))
        return QStringLiteral("请输入正确的密码");
    if (in.passWord != in.confirmPass)
        return QStringLiteral("密码前后不一致");
    return {};
}
