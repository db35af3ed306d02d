#include "office/chat/ChatMediaFiles.h"

#include "platform/app/ApplicationHome.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

QString ChatMediaFiles::picturePath(qint64 archiveTimeMs, const QString &payloadText)
{
    const QByteArray hash =
        QCryptographicHash::hash(payloadText.toLatin1(), QCryptographicHash::Sha1).toHex().left(8);
    return QStringLiteral("%1/%2-%3.jpg")
        .arg(platform::ApplicationHome::documents())
        .arg(archiveTimeMs)
        .arg(QString::fromLatin1(hash));
}

QString ChatMediaFiles::getAudioFilePathWithDateTime(const QString &stamp)
{
    const QString folder = QDir(platform::ApplicationHome::documents()).filePath(QStringLiteral("voice"));
    QDir().mkpath(folder);
    return QStringLiteral("%1/%2.spx").arg(folder, stamp);
}

bool ChatMediaFiles::writeOnce(const QString &path, const QByteArray &data)
{
    if (QFile::exists(path))
        return true;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
}
