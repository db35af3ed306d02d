/*
 * Runs the one-time welcome: a readable marker file ends runOnce early, otherwise it schedules the
 * notification, writes the marker and sends the report, in that order.
 */
#include "shell/FirstSetUp.h"

#include "core/TerminalOpenReport.h"

#include "platform/app/Application.h"
#include "platform/app/ApplicationHome.h"
#include "platform/app/PropertyFile.h"
#include "platform/app/Scheduler.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

QString FirstSetUp::markerPath()
{
    return QDir(platform::ApplicationHome::documents()).filePath(QStringLiteral("firstSetUp.plist"));
}

QString FirstSetUp::welcomeText()
{
    return QStringLiteral("欢迎使用市教育局的禾木安澜安全预警与安全教育信息快播平台。请您将手机的通知和位置访问设置为允许状态，"
                          "您将免费接收到教育局和学校发送的学生安全预警和相关教育信息。");
}

bool FirstSetUp::runOnce(const QVariantMap &reportParams)
{
    // Present and readable as a dictionary: not the first fix.
    QFile existing(markerPath());
    // A marker that is empty, damaged or holds something other than a JSON object does not count;
    // the welcome then runs again and the marker is written anew.
    if (existing.open(QIODevice::ReadOnly)) {
        const QJsonDocument doc = QJsonDocument::fromJson(existing.readAll());
        if (doc.isObject())
            return false;
    }
    platform::LocalNotification welcome;
    welcome.alertBody = welcomeText();
    welcome.fireDateMs = platform::Scheduler::instance().nowMs();
    welcome.soundName = QStringLiteral("default");
    platform::Application::sharedApplication().scheduleLocalNotification(welcome);
    // The folder may not exist yet on a new installation; mkpath also succeeds when it does.
    QDir().mkpath(platform::ApplicationHome::documents());
    platform::PropertyFile::save(markerPath(), {{"first", true}});
    TerminalOpenReport::send(reportParams);
    return true;
}
