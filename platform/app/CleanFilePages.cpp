#include "platform/app/CleanFilePages.h"

#include <QFile>
#include <QList>

#include <sys/mman.h>

#ifndef MADV_PAGEOUT
#define MADV_PAGEOUT 21
#endif

namespace platform {

namespace {

// One mapping of /proc/self/smaps with what pageOut needs to know of it.
struct Mapping {
    quintptr start = 0;
    quintptr end = 0;
    bool writable = false;
    QString path; // empty for memory that is no file's
    qint64 residentKiB = 0;
    qint64 changedKiB = 0; // pages the process wrote (copies of the file's, or its own)
};

QList<Mapping> mappings()
{
    QList<Mapping> out;
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return out;
    // Line by line: the whole text runs to megabytes in a process with the engine loaded.
    // (A file of /proc reports no size, so its end is where a read gives nothing.)
    for (QByteArray read = smaps.readLine(); !read.isEmpty(); read = smaps.readLine()) {
        const QByteArray line = read.trimmed();
        if (line.isEmpty())
            continue;
        const int colon = line.indexOf(':');
        const int space = line.indexOf(' ');
        // A mapping's first line: "start-end perms offset dev inode [path]".
        if (space > 0 && (colon < 0 || colon > space) && line.left(space).contains('-')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            const QList<QByteArray> range = fields.value(0).split('-');
            Mapping m;
            m.start = quintptr(range.value(0).toULongLong(nullptr, 16));
            m.end = quintptr(range.value(1).toULongLong(nullptr, 16));
            m.writable = fields.value(1).contains('w');
            // The path is the rest of the line from its first slash (it may hold spaces; no
            // field before it has one).
            if (fields.size() >= 6 && fields[5].startsWith('/'))
                m.path = QString::fromLocal8Bit(line.mid(line.indexOf('/')));
            out.append(m);
            continue;
        }
        if (out.isEmpty())
            continue;
        const qint64 kib = line.mid(colon + 1).trimmed().split(' ').value(0).toLongLong();
        if (line.startsWith("Rss:"))
            out.last().residentKiB = kib;
        else if (line.startsWith("Anonymous:") || line.startsWith("Private_Dirty:") || line.startsWith("Shared_Dirty:"))
            out.last().changedKiB += kib;
    }
    return out;
}

} // namespace

QSet<QString> CleanFilePages::mappedFiles()
{
    QSet<QString> files;
    for (const Mapping &m : mappings())
        if (!m.path.isEmpty())
            files.insert(m.path);
    return files;
}

QStringList CleanFilePages::pageOut(const QSet<QString> &kept)
{
    QStringList advised;
    for (const Mapping &m : mappings()) {
        if (m.path.isEmpty() || m.writable || m.changedKiB != 0 || m.residentKiB == 0 || kept.contains(m.path))
            continue;
        if (madvise(reinterpret_cast<void *>(m.start), m.end - m.start, MADV_PAGEOUT) == 0 && !advised.contains(m.path))
            advised.append(m.path);
    }
    return advised;
}

qint64 CleanFilePages::residentKiB(const QString &path)
{
    qint64 total = 0;
    for (const Mapping &m : mappings())
        if (m.path == path)
            total += m.residentKiB;
    return total;
}

} // namespace platform
