/*
 * Holds the server addresses and chat settings in one shared Config and hands out copies of its
 * fields. The Config starts from compiled-in defaults, over which load lays the values of the
 * configuration file; the setters then change it in memory only. Every public accessor of these
 * values takes configMutex, directly or through withPart, before it touches the Config. After a
 * reset the next access works on a freshly loaded one.
 */
#include "data/ServerConfig.h"

#include "platform/app/ApplicationHome.h"
#include "platform/app/SharedInstance.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <mutex>
#include <optional>

namespace {

using Role = ServerConfig::Role;

struct Config {
    QMap<Role, QString> hosts;
    QString chatHost;
    QString chatDomain;
    int chatPort = 5222;
    QString conferenceDomain;
    QString chatCertificate;
};

const QMap<Role, int> kDefaultPorts{
    {Role::CMS, 18081},      {Role::OA, 18082},    {Role::Education, 18083},
    {Role::Card, 18084},     {Role::Book, 18085},  {Role::MainSite, 18086},
    {Role::Store, 18087},    {Role::StoreLookup, 18088}, {Role::Push, 18089},
    {Role::Geocoder, 18090},
};

// A new role has to be entered here, in kDefaultPorts and in roleName. Left out here, it would get
// no host from load; left out of the ports, value() would give port 0.
const Role kRoles[] = {Role::CMS, Role::OA, Role::Education, Role::Card, Role::Book,
                       Role::MainSite, Role::Store, Role::StoreLookup, Role::Push, Role::Geocoder};

// Not recursive: a function holding it must not call another that locks it, or the thread waits
// for itself. That is why withPart reads the Config directly instead of calling host().
QMutex configMutex;

// Defaults are filled in first, so each early return or absent key leaves a usable value. Text
// that is not valid JSON gives an empty object and so changes nothing.
Config load()
{
    Config c;
    for (Role role : kRoles)
        c.hosts[role] = QStringLiteral("http://127.0.0.1:%1").arg(kDefaultPorts.value(role));
    c.chatHost = QStringLiteral("127.0.0.1");
    c.chatDomain = QStringLiteral("anlan.local");
    c.conferenceDomain = QStringLiteral("conference.anlan.local");

    QFile file(platform::ApplicationHome::path() + QStringLiteral("/config.json"));
    if (!file.open(QIODevice::ReadOnly))
        return c;
    const QJsonObject obj = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonObject hosts = obj.value("hosts").toObject();
    for (Role role : kRoles) {
        // An empty or non-text entry keeps the default host. The chat texts below differ: there an
        // empty string counts as a value and replaces the default.
        const QString host = hosts.value(ServerConfig::roleName(role)).toString();
        if (!host.isEmpty())
            c.hosts[role] = host;
    }
    if (obj.value("chatHost").isString())
        c.chatHost = obj.value("chatHost").toString();
    if (obj.value("chatDomain").isString())
        c.chatDomain = obj.value("chatDomain").toString();
    // Only a JSON number is taken; a port written in quotes keeps the default.
    if (obj.value("chatPort").isDouble())
        c.chatPort = obj.value("chatPort").toInt();
    if (obj.value("conferenceDomain").isString())
        c.conferenceDomain = obj.value("conferenceDomain").toString();
    // A path relative to the home is taken from the home.
    if (const QString cert = obj.value("chatCertificate").toString(); !cert.isEmpty())
        c.chatCertificate = QDir(platform::ApplicationHome::path()).absoluteFilePath(cert);
    return c;
}

// The holder is built at the first call, not at program start, so the home folder is not asked for
// before then. Its factory runs load(), which is how values set in code disappear after a reset.
platform::SharedInstance<Config> &configHolder()
{
    static platform::SharedInstance<Config> instance([] { return std::make_shared<Config>(load()); });
    return instance;
}

// The fields are read and written under configMutex.
Config &config() { return configHolder().get(); }

// Joins the two texts as they are, with no slash added or dropped.
QString withPart(Role role, const char *part)
{
    QMutexLocker lock(&configMutex);
    return config().hosts.value(role) + QLatin1String(part);
}

} // namespace

QString ServerConfig::roleName(Role role)
{
    switch (role) {
    case Role::CMS: return QStringLiteral("cms");
    case Role::OA: return QStringLiteral("oa");
    case Role::Education: return QStringLiteral("education");
    case Role::Card: return QStringLiteral("card");
    case Role::Book: return QStringLiteral("book");
    case Role::MainSite: return QStringLiteral("mainsite");
    case Role::Store: return QStringLiteral("store");
    case Role::StoreLookup: return QStringLiteral("storelookup");
    case Role::Push: return QStringLiteral("push");
    case Role::Geocoder: return QStringLiteral("geocoder");
    }
    // Reached only by a value outside the enumeration.
    return {};
}

QString ServerConfig::host(Role role)
{
    QMutexLocker lock(&configMutex);
    return config().hosts.value(role);
}

void ServerConfig::setHost(Role role, const QString &host)
{
    QMutexLocker lock(&configMutex);
    QString h = host;
    while (h.endsWith('/'))
        h.chop(1);
    config().hosts[role] = h;
}

// Unlike the other base addresses, this one does not end in a slash, so a path joined to it has to
// bring its own.
QString ServerConfig::CMSBaseURL() { return withPart(Role::CMS, "/velt_cms4m"); }
QString ServerConfig::OABaseURL() { return withPart(Role::OA, "/velt_oa/"); }
QString ServerConfig::EducationBaseURL() { return withPart(Role::Education, "/qovd_cms/"); }
QString ServerConfig::CardBaseURL() { return withPart(Role::Card, "/velt_card/"); }
QString ServerConfig::BookBaseURL() { return withPart(Role::Book, "/velt_book/"); }
QString ServerConfig::MainSiteBaseURL() { return withPart(Role::MainSite, "/"); }
QString ServerConfig::StoreBaseURL() { return withPart(Role::Store, "/"); }
// The "%1" passes through untouched because withPart only concatenates; the caller fills it in.
QString ServerConfig::StoreLookupURL() { return withPart(Role::StoreLookup, "/lookup?id=%1"); }

QString ServerConfig::chatHost()
{
    QMutexLocker lock(&configMutex);
    return config().chatHost;
}

QString ServerConfig::chatDomain()
{
    QMutexLocker lock(&configMutex);
    return config().chatDomain;
}

int ServerConfig::chatPort()
{
    QMutexLocker lock(&configMutex);
    return config().chatPort;
}

QString ServerConfig::conferenceDomain()
{
    QMutexLocker lock(&configMutex);
    return config().conferenceDomain;
}

// Sets the four chat fields under a single lock. The certificate path is not among them and keeps
// its value.
void ServerConfig::setChat(const QString &host, const QString &domain, int port,
                           const QString &conferenceDomain)
{
    QMutexLocker lock(&configMutex);
    Config &c = config();
    c.chatHost = host;
    c.chatDomain = domain;
    c.chatPort = port;
    c.conferenceDomain = conferenceDomain;
}

void ServerConfig::reset()
{
    // The lock keeps other threads from reading the Config while it is being dropped.
    QMutexLocker lock(&configMutex);
    configHolder().reset();
}

QString ServerConfig::chatCertificate()
{
    QMutexLocker lock(&configMutex);
    return config().chatCertificate;
}

void ServerConfig::setChatCertificate(const QString &path)
{
    QMutexLocker lock(&configMutex);
    config().chatCertificate = path;
}
