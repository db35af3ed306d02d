#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// The Caches folder "Download", where downloaded teaching audio and audio-book chapters lie.
// Each file is named after what it belongs to (a teaching item's code; a chapter's book and
// chapter codes), never after its address, so two items whose addresses end alike never
// share a file, and a file found there is that item's own download.
//
// A path is answered only for an address whose last segment names a file (SafeFileName): an
// address ending in "/", "/.", "/.." or an escaped separator has no download.
//
// Files downloaded before were named by the last segment of their address. Such a file is
// taken over (renamed to its owner's name) only when the stored records prove whose it is:
// the owner's own row says downloaded with an address of that last segment, and no other row
// stored as downloaded has one. Otherwise it is left alone, and the item is not downloaded.
//
// Removing a download takes its file under either name: its own, and the old one unless
// another row stored as downloaded has an address of that last segment (the file may be
// that row's). Whether the owner's row still says downloaded or was reset a moment before
// makes no difference, so a download kept under the old name never stays behind its row.
class DownloadFiles {
public:
    DownloadFiles() = delete;
    // <Caches>/Download, made when missing.
    static QString folder();
    // A teaching item's copy; empty without a code or a file-naming address.
    static QString itemPath(const QString &contentCode, const QString &audioAddress);
    // An audio-book chapter's copy; empty without a chapter code or a file-naming address.
    // The book code joins the name when it is known.
    static QString chapterPath(const QString &bookCode, const QString &chapterCode, const QString &audioAddress);
    // Remove the item's or chapter's downloaded file under either name; only plain files go,
    // and a failure is ignored.
    static void removeItem(const QString &contentCode, const QString &audioAddress);
    static void removeChapter(const QString &bookCode, const QString &chapterCode, const QString &audioAddress);

private:
    static QString pathFor(const QString &owner, const QStringList &identity, const QString &audioAddress);
    static void removeFor(const QString &owner, const QStringList &identity, const QString &audioAddress);
    // The owners of rows stored as downloaded whose address ends in `oldName`.
    static QSet<QString> claimsOn(const QString &oldName);
    static void adoptOldName(const QString &owner, const QString &audioAddress, const QString &path);
};
