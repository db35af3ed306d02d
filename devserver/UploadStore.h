#pragma once

#include "devserver/Request.h"

#include <QList>
#include <QMutex>

namespace devserver {

// The files a service was sent in multipart/form-data uploads, kept for the server's life
// so the service can serve or check them later and a test can read back what arrived.
// A service that takes uploads holds one and calls keep() from its handler. Thread-safe.
class UploadStore {
public:
    // Keeps every file part of the request, in order; answers how many it had.
    int keep(const Request &request);
    QList<FilePart> files() const;
    // The latest file sent under the form field `name`; an empty part when none was.
    FilePart latest(const QString &name) const;

private:
    mutable QMutex m_mutex;
    QList<FilePart> m_files;
};

} // namespace devserver
