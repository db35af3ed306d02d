#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace platform {

// A form request that the calling thread waits for. The request runs on a worker thread
// with its own network access manager, so the caller's thread never runs a nested event
// loop; a server living on the caller's thread cannot be reached this way.
class BlockingFormRequest {
public:
    struct Result {
        bool completed = false; // an HTTP answer arrived (whatever its status)
        int status = 0;
        QByteArray body;
    };

    // url is sent as given. For "POST", fields become a URL-encoded form body, or a
    // multipart body when any value is binary data (a file part). Other methods are sent
    // without a body. A request still running after timeoutMs is cancelled.
    static Result run(const QString &url, const QString &method,
                      const QList<QPair<QString, QVariant>> &fields, int timeoutMs);
};

} // namespace platform
