#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace testsupport {

// The machine's processes as /proc lists them at one moment, each under the process that
// started it: for finding the helpers a process started (the web engine's) from outside them.
class ProcessTree {
public:
    ProcessTree();

    // This process's own id, as /proc names it.
    static QString self();
    QString parentOf(const QString &pid) const;
    QStringList childrenOf(const QString &pid) const;
    // Its children, theirs, and so on down.
    QStringList descendantsOf(const QString &pid) const;

private:
    QMap<QString, QString> m_parentOf;
};

} // namespace testsupport
