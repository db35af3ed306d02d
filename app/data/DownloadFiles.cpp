/*
 * Turns the code of a teaching item or audio-book chapter into a file path in the download folder,
 * and removes such files. Each public method builds an owner string, such as "item:" plus the
 * code, to compare with the owners of database rows, and an identity list that the file name is
 * made from; pathFor and removeFor do the rest. Asking for a path can change the disk: when
 * nothing exists under the new name, pathFor lets adoptOldName rename a file kept under the old
 * one. claimsOn supplies the evidence of ownership for both adoption and removal.
 */
#include "data/DownloadFiles.h"

#include "Tool/SafeFileName.h"
#include "Tool/ToolClass.h"
#include "data/DOVDataBase.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

QString DownloadFiles::folder()
{
    return ToolClass::getDownloadFolderPathWithName(QStringLiteral("Download"));
}

namespace {

// Book "B1" with chapter "C2" gives {"chapter", "B1", "C2"}; without a book it gives {"chapter",
// "C2"}. Calls about one file therefore need the same book code.
QStringList chapterIdentity(const QString &bookCode, const QString &chapterCode)
{
    QStringList identity{QStringLiteral("chapter")};
    if (!bookCode.isEmpty())
        identity.append(bookCode);
    identity.append(chapterCode);
    return identity;
}

} // namespace

QString DownloadFiles::itemPath(const QString &contentCode, const QString &audioAddress)
{
    return pathFor(QStringLiteral("item:") + contentCode, {QStringLiteral("item"), contentCode}, audioAddress);
}

QString DownloadFiles::chapterPath(const QString &bookCode, const QString &chapterCode, const QString &audioAddress)
{
    return pathFor(QStringLiteral("chapter:") + chapterCode, chapterIdentity(bookCode, chapterCode), audioAddress);
}

void DownloadFiles::removeItem(const QString &contentCode, const QString &audioAddress)
{
    removeFor(QStringLiteral("item:") + contentCode, {QStringLiteral("item"), contentCode}, audioAddress);
}

void DownloadFiles::removeChapter(const QString &bookCode, const QString &chapterCode, const QString &audioAddress)
{
    removeFor(QStringLiteral("chapter:") + chapterCode, chapterIdentity(bookCode, chapterCode), audioAddress);
}

void DownloadFiles::removeFor(const QString &owner, const QStringList &identity, const QString &audioAddress)
{
    // This call may itself rename an old-named file to `path`, and the removal below then takes
    // it.
    const QString path = pathFor(owner, identity, audioAddress);
    if (path.isEmpty())
        return;
    ToolClass::removeFileAtFilePath(path);
    // Without the records nobody can tell whose an old-named file is.
    if (!DOVDataBase::shareInstanceDB())
        return;
    const QString oldName = SafeFileName::lastSegment(audioAddress);
    const QString oldPath = SafeFileName::inFolder(folder(), oldName);
    const QFileInfo old(oldPath);
    if (oldPath.isEmpty() || oldPath == path || old.isSymLink() || !old.isFile())
        return;
    // With claims {"item:1", "item:2"} and owner "item:1", "item:2" is left over and the file
    // stays.
    QSet<QString> others = claimsOn(oldName);
    others.remove(owner);
    if (others.isEmpty())
        ToolClass::removeFileAtFilePath(oldPath);
}

// Being a set, it counts several rows of one owner once. Without a database it is empty, just as
// when no row matches, so both callers check for the database first.
QSet<QString> DownloadFiles::claimsOn(const QString &oldName)
{
    QSet<QString> claims;
    DOVDataBase *db = DOVDataBase::shareInstanceDB();
    if (!db)
        return claims;
    for (const DOVDataBase::DownloadedAudio &row : db->selectDownloadedAudio())
        if (SafeFileName::lastSegment(row.address) == oldName)
            claims.insert(row.owner);
    return claims;
}

QString DownloadFiles::pathFor(const QString &owner, const QStringList &identity, const QString &audioAddress)
{
    if (SafeFileName::lastSegment(audioAddress).isEmpty())
        return {};
    const QString name = SafeFileName::fromParts(identity, SafeFileName::suffixOf(audioAddress));
    const QString path = SafeFileName::inFolder(folder(), name);
    // Once a file exists under the new name, neither the old name nor the records are looked at.
    if (!path.isEmpty() && !QFileInfo::exists(path))
        adoptOldName(owner, audioAddress, path);
    return path;
}

void DownloadFiles::adoptOldName(const QString &owner, const QString &audioAddress, const QString &path)
{
    const QString oldName = SafeFileName::lastSegment(audioAddress);
    const QString oldPath = SafeFileName::inFolder(folder(), oldName);
    const QFileInfo old(oldPath);
    // The common case costs one look at the folder: nothing kept under the old name.
    if (oldPath.isEmpty() || oldPath == path || old.isSymLink() || !old.isFile())
        return;
    if (!DOVDataBase::shareInstanceDB())
        return;
    const QSet<QString> claims = claimsOn(oldName);
    if (claims.size() == 1 && claims.contains(owner))
        QFile::rename(oldPath, path);
}
