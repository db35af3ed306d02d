/*
 * Reads the demo data into a hash of ready replies and answers lookups from it. Loading goes role
 * by role, file by file and entry by entry; each entry becomes a Reply stored under its role,
 * method and path. The first failure ends the whole load, and the message is passed up unchanged
 * through the callers. Files named by entries are read during loading, so a lookup touches no disk
 * and an edited file shows only after another load.
 */
#include "devserver/RouteTable.h"

#include "devserver/Roles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>

namespace devserver {

namespace {

// Both `data` and `error` are written without a null test, so callers must pass real objects. The
// same holds for `error` in the loading methods that pass it on here.
bool readFile(const QString &path, QByteArray *data, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    *data = file.readAll();
    return true;
}

// Any JSON value at the top level is accepted, a bare scalar included: the text is parsed
// inside "[" "]", since QJsonDocument alone refuses a bare number or text.
bool isJson(const QByteArray &text, QString *why)
{
    QJsonParseError parseError;
    QJsonDocument::fromJson("[" + text + "]", &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *why = parseError.errorString();
        return false;
    }
    return true;
}

// Parameters and letter case do not count: "Application/JSON; charset=utf-8" is cut at the ";",
// trimmed and lowered to "application/json", which matches.
bool isJsonContentType(const QByteArray &contentType)
{
    const QByteArray media = contentType.split(';').first().trimmed().toLower();
    return media == "application/json" || media == "text/json" || media == "text/javascript";
}

} // namespace

// The path comes last because it alone may contain spaces. Role names have none, and a loaded
// method ends at the route's first space, so two different routes cannot share a key.
QString RouteTable::key(const QString &role, const QString &method, const QString &path)
{
    return role + QLatin1Char(' ') + method + QLatin1Char(' ') + path;
}

// Starts from an empty table, so loading again replaces the old routes instead of reporting them
// as duplicates. After a false return the table may hold the routes read before the failure.
bool RouteTable::load(const QString &dataDir, QString *error)
{
    m_routes.clear();
    if (!QFileInfo(dataDir).isDir()) {
        *error = QStringLiteral("data folder %1 does not exist").arg(dataDir);
        return false;
    }
    for (const QString &role : Roles::names()) {
        const QString dir = QDir(dataDir).filePath(role);
        if (!loadRole(role, dir, error))
            return false;
    }
    return true;
}

bool RouteTable::loadRole(const QString &role, const QString &dir, QString *error)
{
    // routes.json, then one file per feature ("account.routes.json" ...), in name order.
    QStringList files = QDir(dir).entryList({QStringLiteral("*.routes.json")}, QDir::Files, QDir::Name);
    // The pattern above needs a dot before "routes", so it does not match plain "routes.json",
    // which is added here. When the folder is missing, both checks find nothing, the loop below
    // does not run and the role simply has no routes.
    if (QFileInfo::exists(QDir(dir).filePath(QStringLiteral("routes.json"))))
        files.prepend(QStringLiteral("routes.json"));
    for (const QString &file : files) {
        if (!loadRouteFile(role, dir, QDir(dir).filePath(file), error))
            return false;
    }
    return true;
}

bool RouteTable::loadRouteFile(const QString &role, const QString &dir, const QString &routesPath,
                               QString *error)
{
    QByteArray text;
    if (!readFile(routesPath, &text, error))
        return false;
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &parseError);
    if (!doc.isObject()) {
        *error = QStringLiteral("%1: not a JSON object (%2)").arg(routesPath, parseError.errorString());
        return false;
    }
    const QJsonObject routes = doc.object();
    for (auto it = routes.begin(); it != routes.end(); ++it) {
        const QString route = it.key();
        // Splits at the first space: "GET /a/b" has it at index 3, giving method "GET" and path
        // "/a/b". With no space both parts stay empty, and the check below refuses the route.
        const qsizetype space = route.indexOf(QLatin1Char(' '));
        const QString method = space < 0 ? QString() : route.left(space);
        const QString path = space < 0 ? QString() : route.mid(space + 1);
        if (method.isEmpty() || !path.startsWith(QLatin1Char('/'))) {
            *error = QStringLiteral("%1: route \"%2\" is not \"METHOD /path\"").arg(routesPath, route);
            return false;
        }
        if (!it.value().isObject()) {
            *error = QStringLiteral("%1: route \"%2\" is not an object").arg(routesPath, route);
            return false;
        }
        QString why;
        const std::optional<Reply> reply = parseEntry(it.value().toObject(), dir, &why);
        if (!reply) {
            *error = QStringLiteral("%1: route \"%2\": %3").arg(routesPath, route, why);
            return false;
        }
        // The table covers all of the role's files, so a route in "routes.json" that appears again
        // in "account.routes.json" is refused. Neither file silently overrides the other.
        if (m_routes.contains(key(role, method, path))) {
            *error = QStringLiteral("%1: route \"%2\" is given twice").arg(routesPath, route);
            return false;
        }
        m_routes.insert(key(role, method, path), *reply);
    }
    return true;
}

// Checks the keys first, then fills a Reply that starts from its own defaults, so a key left out
// keeps the default. The body comes last because its check depends on the content type.
std::optional<Reply> RouteTable::parseEntry(const QJsonObject &entry, const QString &dir, QString *error)
{
    static const QStringList known{QStringLiteral("json"),   QStringLiteral("file"),
                                   QStringLiteral("body"),   QStringLiteral("contentType"),
                                   QStringLiteral("status"), QStringLiteral("delayMs"),
                                   QStringLiteral("drop"),   QStringLiteral("never")};
    // An unknown key is an error, so a misspelt "staus" stops the load instead of quietly leaving
    // the status at 200.
    for (const QString &name : entry.keys()) {
        if (!known.contains(name)) {
            *error = QStringLiteral("unknown key \"%1\"").arg(name);
            return std::nullopt;
        }
    }
    // Each contains() counts as 0 or 1: "json" together with "file" makes 2 and is refused. A sum
    // of 0 is allowed and leaves the body as Reply creates it.
    const int sources = int(entry.contains(QStringLiteral("json"))) + int(entry.contains(QStringLiteral("file")))
                        + int(entry.contains(QStringLiteral("body")));
    if (sources > 1) {
        *error = QStringLiteral("give only one of \"json\", \"file\", \"body\"");
        return std::nullopt;
    }

    Reply reply;
    if (entry.value(QStringLiteral("drop")).toBool())
        reply.kind = Reply::Kind::Drop;
    // Tested after "drop", so when an entry sets both, "never" decides the kind.
    if (entry.value(QStringLiteral("never")).toBool())
        reply.kind = Reply::Kind::Never;
    reply.status = entry.value(QStringLiteral("status")).toInt(200);
    reply.delayMs = entry.value(QStringLiteral("delayMs")).toInt(0);
    if (entry.contains(QStringLiteral("contentType")))
        reply.contentType = entry.value(QStringLiteral("contentType")).toString().toUtf8();

    if (entry.contains(QStringLiteral("json"))) {
        reply.body = Reply::jsonBody(entry.value(QStringLiteral("json")).toVariant());
    } else if (entry.contains(QStringLiteral("body"))) {
        reply.body = entry.value(QStringLiteral("body")).toString().toUtf8();
    } else if (entry.contains(QStringLiteral("file"))) {
        const QString name = entry.value(QStringLiteral("file")).toString();
        // Compares whole path segments: "media/../x.json" splits into "media", ".." and "x.json"
        // and is refused, while "a..b.json" is one ordinary segment and passes.
        if (name.isEmpty() || QDir::isAbsolutePath(name) || name.split(QLatin1Char('/')).contains(QStringLiteral(".."))) {
            *error = QStringLiteral("\"file\" must name a file inside the role's folder");
            return std::nullopt;
        }
        if (!readFile(QDir(dir).filePath(name), &reply.body, error))
            return std::nullopt;
        QString why;
        // Only a body taken from a file is checked, and only under a JSON content type. Text given
        // as "body" skips this, so a route can still answer with malformed JSON.
        if (isJsonContentType(reply.contentType) && !isJson(reply.body, &why)) {
            *error = QStringLiteral("%1 is not valid JSON (%2)").arg(name, why);
            return std::nullopt;
        }
    }
    return reply;
}

// Paths are compared literally here; "*" has a special meaning only as a method. The caller gets a
// copy, which later changes to the table do not affect.
std::optional<Reply> RouteTable::find(const QString &role, const QString &method, const QString &path) const
{
    auto it = m_routes.constFind(key(role, method, path));
    if (it == m_routes.constEnd())
        it = m_routes.constFind(key(role, QStringLiteral("*"), path));
    if (it == m_routes.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace devserver
