#include "devserver/FileFolder.h"

#include "devserver/Request.h"
#include "devserver/Router.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

namespace devserver {

Handler FileFolder::handler(const QString &prefix, const QString &dir)
{
    return [prefix, dir](const Request &request) {
        if (!request.path.startsWith(prefix))
            return Router::notFound(request);
        const QString relative = QUrl::fromPercentEncoding(request.path.mid(prefix.size()).toUtf8());
        const QStringList segments = relative.split(QLatin1Char('/'));
        if (relative.isEmpty() || segments.contains(QStringLiteral("..")) || relative.contains(QChar(0)))
            return Router::notFound(request);
        const QString path = QDir(dir).filePath(relative);
        if (!QFileInfo(path).isFile())
            return Router::notFound(request);
        static const QMimeDatabase mime;
        const QByteArray type = mime.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().toUtf8();
        return Reply::file(path, type);
    };
}

} // namespace devserver
