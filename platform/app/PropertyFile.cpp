/*
 * Keeps a map of values as one JSON object in a single file, each value passing through TaggedJson
 * in both directions. Loading treats damage by its extent: a document that does not parse is
 * renamed out of the way, while a bad value leaves the original in place and adds a copy. No state
 * is held between calls, so each save needs the whole map.
 */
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
// A name no file has yet: a copy and a move of the same file can fall in one millisecond,
// and a taken name would leave the damaged file where it is.
QString asidePath(const QString &path)
{
    const QString stamped = path + QStringLiteral(".corrupt-")
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmsszzz"));
    // With "s.json" this tries "s.json.corrupt-20240131120000123" first, then the same name ending
    // in "-1", "-2" and so on.
    QString aside = stamped;
    for (int n = 1; QFileInfo::exists(aside); ++n)
        aside = stamped + QLatin1Char('-') + QString::number(n);
    return aside;
}
} // namespace

void PropertyFile::moveAside(const QString &path)
{
    const QString aside = asidePath(path);
    if (QFile::rename(path, aside))
        qCWarning(lcStore) << "unreadable store" << path << "kept as" << aside;
    else
        qCWarning(lcStore) << "unreadable store" << path << "could not be moved aside";
}

void PropertyFile::copyAside(const QString &path)
{
    const QString aside = asidePath(path);
    if (QFile::copy(path, aside)) {
        // The copy takes over the permissions of its source, which may be wider than the owner.
        QFile::setPermissions(aside, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        qCWarning(lcStore) << "a copy of" << path << "kept as" << aside;
    }
}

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
    // Valid JSON with an array at the top counts as unreadable too.
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        moveAside(path);
        return {};
    }
    // A value that cannot be read costs that value alone; the file as it was is kept aside.
    const QJsonObject obj = doc.object();
    QVariantMap result;
    QStringList lost;
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool ok = true;
        const QVariant value = TaggedJson::decode(it.value(), &ok);
        if (ok)
            result.insert(it.key(), value);
        else
            lost.append(it.key());
    }
    if (!lost.isEmpty()) {
        qCWarning(lcStore) << "unreadable values" << lost << "in" << path;
        // A copy, not a move: the original stays at its path until a later save replaces it.
        copyAside(path);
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
    // Set before the first byte is written, so the temporary file is already limited to the owner
    // when it receives the values.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument(obj).toJson(QJsonDocument::Compact));
    // The result of write() needs no check of its own, as commit() fails after any write error and
    // leaves the former file untouched.
    if (!file.commit())
        return false;
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

} // namespace platform
