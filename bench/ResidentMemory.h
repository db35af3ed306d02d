#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QString>

// Resident set of a process in MiB (VmRSS), 0 when it is gone; this process by default.
inline double residentMiB(const QString &pid = QStringLiteral("self"))
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// What one run of the pass leaves in this process's resident memory, in MiB, once the
// deletions it queued are done: the first scroll over a list shows whether cells pile up.
template <class Pass>
double residentGrowthMiB(Pass &&pass)
{
    const double before = residentMiB();
    pass();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return residentMiB() - before;
}
