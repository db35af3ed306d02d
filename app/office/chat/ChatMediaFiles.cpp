/*
 * Derives media paths under the documents folder and writes the files. A picture's path depends on
 * its archive time and payload alone, so drawing the same message again leads to the same file,
 * which writeOnce then leaves as it is.
 */
#include "office/chat/ChatMediaFiles.h"

#include "Tool/SafeFileName.h"

#include "platform/app/ApplicationHome.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

QString ChatMediaFiles::picturePath(qint64 archiveTimeMs, const QString &payloadText)
{
    // Eight hex digits are the first four bytes of the SHA-1, taken over the Base64 text, not the
    // decoded picture.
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
    // The stamp comes with a peer's message: one that is no file name has no clip path.
    return SafeFileName::inFolder(folder, stamp + QStringLiteral(".spx"));
}

bool ChatMediaFiles::writeOnce(const QString &path, const QByteArray &data)
{
    if (path.isEmpty())
        return false;
    // An existing file counts as success whatever it holds: its bytes are not compared with the
    // data.
    if (QFile::exists(path))
        return true;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // Until commit succeeds nothing appears at the path, so a short write leaves no partial file
    // that the check above would later accept.
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
}
