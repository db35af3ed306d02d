#include "learning/QuestModel.h"

#include "Tool/DeviceDateFormat.h"
#include "model/JsonValue.h"

QuestModel QuestModel::parserData(const QVariantMap &message)
{
    QuestModel m;
    m.content = JsonValue::text(message.value(QStringLiteral("content")));
    m.createTime = JsonValue::intValue(message.value(QStringLiteral("createTime")));
    m.userRealName = JsonValue::text(message.value(QStringLiteral("userRealName")));
    m.userCode = JsonValue::text(message.value(QStringLiteral("userCode")));
    m.messageCode = JsonValue::text(message.value(QStringLiteral("messageCode")));
    m.managerCode = JsonValue::text(message.value(QStringLiteral("managerCode")));
    m.flag = JsonValue::intValue(message.value(QStringLiteral("flag")));
    return m;
}

QString QuestModel::askDate() const
{
    // Whole seconds, then the calendar year: a week-based year would put the last days of
    // December into the next year.
    return DeviceDateFormat::format(QDateTime::fromSecsSinceEpoch(createTime / 1000), QStringLiteral("yyyy-MM-dd"));
}
