#pragma once

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QVariant>

namespace platform {

// Whether a finished answer's body is the whole of it. Qt's HTTP layer now and then reports
// a connection closed in the middle of a body as a finished answer (after sending the request
// again on a new connection), so its word is not enough: a body is whole when it is as long as
// its answer declared. Qt removes the declared length where it decompresses a body itself, so
// such a body, and one that declared no length, counts as whole.
class ReplyBody {
public:
    static bool isWhole(const QNetworkReply &reply, qint64 bodyBytes)
    {
        const QVariant declared = reply.header(QNetworkRequest::ContentLengthHeader);
        return !declared.isValid() || declared.toLongLong() == bodyBytes;
    }
};

} // namespace platform
