#pragma once

// The web engine's sandbox for the web page benchmarks: chosen on the command line, and read
// back from the engine's processes, so a run says which case it measured. The engine turns its
// sandbox off whenever QTWEBENGINE_DISABLE_SANDBOX is set at all (to any value), and it cannot
// run its sandbox as root: a run with the sandbox on is made by an ordinary user.
#include "support/ProcessTree.h"

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace webbench {

// The processes descended from this one (the engine's helpers).
inline QStringList descendants()
{
    return testsupport::ProcessTree().descendantsOf(testsupport::ProcessTree::self());
}

// Reads `--sandbox=on` or `--sandbox=off` (off when not given, as the test suite runs) and
// sets the environment the engine reads. False, with the reason on stderr, for a value it does
// not know and for the sandbox on as root.
inline bool chooseSandbox(int argc, char **argv, bool *on)
{
    *on = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--sandbox=", 10) != 0)
            continue;
        const char *value = argv[i] + 10;
        if (std::strcmp(value, "on") != 0 && std::strcmp(value, "off") != 0) {
            std::fprintf(stderr, "--sandbox takes on or off\n");
            return false;
        }
        *on = std::strcmp(value, "on") == 0;
    }
    if (!*on) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        return true;
    }
    if (geteuid() == 0) {
        std::fprintf(stderr, "the engine's sandbox does not run as root: run --sandbox=on as an ordinary user "
                             "(bench/README.md says how)\n");
        return false;
    }
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (flags.contains("--no-sandbox")) {
        std::fprintf(stderr, "QTWEBENGINE_CHROMIUM_FLAGS has --no-sandbox: the sandbox would be off\n");
        return false;
    }
    return true;
}

namespace detail {

inline QByteArray readProc(const QString &pid, const char *file)
{
    QFile f(QStringLiteral("/proc/%1/%2").arg(pid, QLatin1String(file)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QByteArray statusField(const QString &pid, const char *name)
{
    for (const QByteArray &line : readProc(pid, "status").split('\n'))
        if (line.startsWith(name) && line.size() > qsizetype(std::strlen(name)) && line[std::strlen(name)] == ':')
            return line.mid(qsizetype(std::strlen(name)) + 1).simplified();
    return {};
}

inline QByteArray link(const QString &path)
{
    char target[256];
    const ssize_t n = readlink(QFile::encodeName(path).constData(), target, sizeof target);
    return n > 0 ? QByteArray(target, int(n)) : QByteArray();
}

// Whether the process is in a namespace of the kind other than this process's: "yes", "no",
// or "unknown" when its link cannot be read (a sandboxed process is not dumpable, so only
// root may read it). A user namespace is also told by the process's uid_map, which anyone
// can read and which reads differently from a child namespace.
inline const char *ownNamespace(const QString &pid, const char *kind)
{
    const QByteArray theirs = link(QStringLiteral("/proc/%1/ns/%2").arg(pid, QLatin1String(kind)));
    const QByteArray ours = link(QStringLiteral("/proc/self/ns/%1").arg(QLatin1String(kind)));
    if (!theirs.isEmpty() && !ours.isEmpty())
        return theirs != ours ? "yes" : "no";
    if (std::strcmp(kind, "user") == 0) {
        const QByteArray map = readProc(pid, "uid_map");
        if (!map.isEmpty())
            return map.simplified() != readProc(QStringLiteral("self"), "uid_map").simplified() ? "yes" : "no";
    }
    if (std::strcmp(kind, "pid") == 0) {
        const QByteArray nspid = statusField(pid, "NSpid");
        if (!nspid.isEmpty())
            return nspid.split(' ').size() > 1 ? "yes" : "no";
    }
    return "unknown";
}

} // namespace detail

// What the engine's processes show of the sandbox, in one line: each zygote and whether it
// has user, pid and net namespaces of its own, and the seccomp mode (2: a filter) of each page
// process (a zygote's fork that has none of its own, keeping the zygote's command line; the
// sandboxed zygote's pid namespace holds the zygote under a first process that reaps, and
// the zygote holds the pages; or a renderer started directly).
// `sandboxed` is set when a zygote has its own user and pid namespaces and every page process
// has a seccomp filter.
inline QString sandboxSeen(bool *sandboxed)
{
    QMap<QString, QByteArray> typeOf; // pid -> the engine's process type
    QMap<QString, QString> parentOf;
    const testsupport::ProcessTree tree;
    for (const QString &pid : tree.descendantsOf(testsupport::ProcessTree::self())) {
        const QList<QByteArray> args = detail::readProc(pid, "cmdline").split('\0');
        for (const QByteArray &arg : args)
            if (arg.startsWith("--type="))
                typeOf.insert(pid, arg.mid(7) + (args.contains("--no-zygote-sandbox") ? " unsandboxed" : ""));
        parentOf.insert(pid, tree.parentOf(pid));
    }
    QStringList zygotes, pages;
    bool zygoteAlone = false, filtered = true;
    for (auto it = typeOf.begin(); it != typeOf.end(); ++it) {
        const QString &pid = it.key();
        const bool forked = typeOf.value(parentOf.value(pid)).startsWith("zygote");
        if (it.value().startsWith("zygote") && !forked) {
            const char *user = detail::ownNamespace(pid, "user");
            const char *pidNs = detail::ownNamespace(pid, "pid");
            const char *net = detail::ownNamespace(pid, "net");
            zygoteAlone = zygoteAlone || (std::strcmp(user, "yes") == 0 && std::strcmp(pidNs, "yes") == 0);
            zygotes << QStringLiteral("%1 %2: own user ns %3, pid ns %4, net ns %5")
                           .arg(QString::fromLatin1(it.value()), pid, QLatin1String(user), QLatin1String(pidNs),
                                QLatin1String(net));
        } else if ((forked && !parentOf.values().contains(pid)) || it.value() == "renderer") {
            const QByteArray mode = detail::statusField(pid, "Seccomp");
            pages << QStringLiteral("%1 %2: seccomp %3")
                         .arg(forked ? QStringLiteral("zygote's fork") : QStringLiteral("renderer"), pid,
                              QString::fromLatin1(mode));
            filtered = filtered && mode == "2";
        }
    }
    *sandboxed = zygoteAlone && !pages.isEmpty() && filtered;
    if (zygotes.isEmpty())
        zygotes << QStringLiteral("no zygote");
    return QStringLiteral("sandbox %1 (%2)")
        .arg(*sandboxed ? QStringLiteral("on") : QStringLiteral("off"), (zygotes + pages).join(QStringLiteral("; ")));
}

} // namespace webbench
