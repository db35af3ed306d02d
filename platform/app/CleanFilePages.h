#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace platform {

// The pages of files mapped into this process that it never wrote: code and read-only data
// of libraries, resource files. The kernel can drop them at any time and read them back
// from the file when they are next touched, so asking it to drop them now gives their
// memory back to the system at the price of reading them again on the next use.
class CleanFilePages {
public:
    // The files mapped into this process now, by path.
    static QSet<QString> mappedFiles();

    // Asks the kernel to reclaim the resident pages of every file mapping that is not
    // writable, holds no page the process changed, and whose file is not in `kept`
    // (madvise MADV_PAGEOUT). Pages another process also maps stay: the kernel leaves them.
    // Answers the files asked for, once each.
    static QStringList pageOut(const QSet<QString> &kept);

    // Resident kibibytes of the file's mappings in this process (0 when not mapped).
    static qint64 residentKiB(const QString &path);
};

} // namespace platform
