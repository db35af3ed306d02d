/*
 * Collects uploaded file parts in one list under a mutex and hands out copies, so callers never
 * hold references into it.
 */
#include "devserver/UploadStore.h"

#include <QMutexLocker>

namespace devserver {

int UploadStore::keep(const Request &request)
{
    QMutexLocker lock(&m_mutex);
    m_files.append(request.files);
    return int(request.files.size());
}

QList<FilePart> UploadStore::files() const
{
    QMutexLocker lock(&m_mutex);
    return m_files;
}

FilePart UploadStore::latest(const QString &name) const
{
    QMutexLocker lock(&m_mutex);
    // Walks from the newest entry backwards, so the first match is the latest.
    for (auto it = m_files.crbegin(); it != m_files.crend(); ++it) {
        if (it->name == name)
            return *it;
    }
    return {};
}

} // namespace devserver
