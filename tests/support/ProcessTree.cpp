#include "support/ProcessTree.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace testsupport {

ProcessTree::ProcessTree()
{
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold spaces and parentheses, so the rest
        // is read after its last ')'.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> rest = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (rest.size() > 1)
            m_parentOf.insert(pid, QString::fromLatin1(rest[1]));
    }
}

QString ProcessTree::self()
{
    return QString::number(QCoreApplication::applicationPid());
}

QString ProcessTree::parentOf(const QString &pid) const
{
    return m_parentOf.value(pid);
}

QStringList ProcessTree::childrenOf(const QString &pid) const
{
    QStringList out;
    for (auto it = m_parentOf.cbegin(); it != m_parentOf.cend(); ++it)
        if (it.value() == pid)
            out << it.key();
    return out;
}

QStringList ProcessTree::descendantsOf(const QString &pid) const
{
    // Breadth first, each process once: an id reused while /proc was being read could
    // otherwise stand as its own ancestor.
    QStringList out = childrenOf(pid);
    for (qsizetype i = 0; i < out.size(); ++i)
        for (const QString &child : childrenOf(out[i]))
            if (child != pid && !out.contains(child))
                out << child;
    return out;
}

} // namespace testsupport
