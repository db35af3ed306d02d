#include "platform/app/PropertyFile.h"

#include "platform/app/TaggedJson.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSaveFile>

Q_LOGGING_CATEGORY(lcStore, "anlan.app.store")

namespace platform {

namespace {
void quarantine(const QString &path)
{
    const QString aside = path + QStringLiteral(".corrupt-")
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmsszzz"));
    if (QFile::rename(path, aside))
        qCWarning(lcStore) << "unreadable store" << path << "kept as" << aside;
    else
        qCWarning(lcStore) << "unreadable store" << path << "could not be moved aside";
}
} // namespace

QVariantMap PropertyFile::load(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcStore) << "cannot open" << path;
        return {};
    }
    const QByteArray bytes = file.readAll();
    file.close();

    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    bool ok = error.error == QJsonParseError::NoError && doc.isObject();
    QVariantMap result;
    if (ok) {
        const QJsonObject obj = doc.object();
        for (auto it = obj.begin(); it != obj.end() && ok; ++it)
            result.insert(it.key(), TaggedJson::decode(it.value(), &ok));
    }
    if (!ok) {
        quarantine(path);
        return {};
    }
    return result;
}

bool PropertyFile::save(const QString &path, const QVariantMap &values)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QJsonObject obj;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        obj.insert(it.key(), TaggedJson::encode(it.value()));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument(obj).toJson(QJsonDocument::Compact));
    if (!file.commit())
        return false;
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

} // namespace platform
