/*
 * Parses request text and rewrites a leading "//" in its encoded path, so percent escapes such as
 * %2F survive.
 */
#include "platform/net/RequestAddress.h"

namespace platform {

QUrl RequestAddress::fromText(const QString &text)
{
    QUrl url(text, QUrl::TolerantMode);
    const QString path = url.path(QUrl::FullyEncoded);
    if (path.startsWith(QLatin1String("//")))
        url.setPath(QStringLiteral("/.") + path, QUrl::StrictMode);
    return url;
}

} // namespace platform
