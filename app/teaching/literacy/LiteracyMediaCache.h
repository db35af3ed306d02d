#pragma once

#include <QString>
#include <QVariant>

#include <functional>

class QObject;

// Where the learning screen keeps a character's media: pictures and the second
// pronunciation in Library/Caches/DataCaches, the first pronunciation in
// Library/Caches/[DataCaches], each file named by the last path component of its address.
// An address whose last component is no safe file name (SafeFileName) has no path (empty),
// and nothing is downloaded for it.
// Files are never refreshed; a download is marked excluded from backup once it is saved.
class LiteracyMediaCache {
public:
    static QString picturePath(const QVariant &address);
    // n: 1 or 2.
    static QString pronunciationPath(int n, const QVariant &address);
    // Downloads the address into the path (only a 2xx body is written), marks the file
    // excluded from backup and runs `done`; a failed download calls nothing. A second call for
    // a path already on its way waits for that download instead of fetching the file again.
    static void download(const QVariant &address, const QString &path, QObject *context, std::function<void()> done);

private:
    static QString pathIn(const QString &folder, const QVariant &address);
};
