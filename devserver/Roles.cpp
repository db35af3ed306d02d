/*
 * Looks up a role's path part and port in one fixed table and builds base addresses from them.
 * Each lookup by role goes through the same search, and an unknown role gives an empty string, 0
 * or false rather than an error.
 */
#include "devserver/Roles.h"

#include <array>

namespace devserver {

namespace {

struct RoleEntry {
    const char *name;
    const char *pathPart;
    quint16 defaultPort;
};

// The single table of roles: name, path part of the base address, port of the local run.
constexpr std::array<RoleEntry, 10> kRoles{{
    {"cms", "/velt_cms4m", 18081},
    {"oa", "/velt_oa/", 18082},
    {"education", "/qovd_cms/", 18083},
    {"card", "/velt_card/", 18084},
    {"book", "/velt_book/", 18085},
    {"mainsite", "/", 18086},
    {"store", "/", 18087},
    {"storelookup", "/", 18088},
    {"push", "/", 18089},
    {"geocoder", "/", 18090},
}};

// Compares names exactly, case included. The pointer leads into the constant table, so it stays
// valid for the whole run.
const RoleEntry *find(const QString &role)
{
    for (const auto &entry : kRoles) {
        if (role == QLatin1String(entry.name))
            return &entry;
    }
    return nullptr;
}

} // namespace

const QStringList &Roles::names()
{
    static const QStringList list = [] {
        QStringList out;
        for (const auto &entry : kRoles)
            out << QString::fromLatin1(entry.name);
        return out;
    }();
    return list;
}

bool Roles::isKnown(const QString &role) { return find(role) != nullptr; }

QString Roles::pathPart(const QString &role)
{
    const RoleEntry *entry = find(role);
    return entry ? QString::fromLatin1(entry->pathPart) : QString();
}

quint16 Roles::defaultPort(const QString &role)
{
    const RoleEntry *entry = find(role);
    return entry ? entry->defaultPort : 0;
}

QString Roles::baseAddress(const QString &role, quint16 port)
{
    const RoleEntry *entry = find(role);
    if (!entry)
        return QString();
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(QLatin1String(entry->pathPart));
}

} // namespace devserver
