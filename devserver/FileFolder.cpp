/*
 * Maps a request path below a prefix to a file in a folder and answers with that file, typed by
 * its extension; each refusal is the router's usual not-found reply.
 */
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
        // Decoded before the checks below, so "%2e%2e" is seen as "..". Comparing whole segments
        // still lets a name such as "a..b.txt" through.
        const QString relative = QUrl::fromPercentEncoding(request.path.mid(prefix.size()).toUtf8());
        const QStringList segments = relative.split(QLatin1Char('/'));
        if (relative.isEmpty() || segments.contains(QStringLiteral("..")) || relative.contains(QChar(0)))
            return Router::notFound(request);
        const QString path = QDir(dir).filePath(relative);
        // A folder is refused like a missing file, so no listing is given.
        if (!QFileInfo(path).isFile())
            return Router::notFound(request);
        static const QMimeDatabase mime;
        // Matching by extension leaves the file's contents unread.
        const QMimeType type = mime.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
        // The stand-in's text files are written in UTF-8; a browser told no charset reads
        // them in its own default and garbles Chinese.
        QByteArray contentType = type.name().toUtf8();
        if (type.inherits(QStringLiteral("text/plain")))
            contentType += ";charset=utf-8";
        return Reply::file(path, contentType);
    };
}

} // namespace devserver
