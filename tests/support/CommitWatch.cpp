#include "support/CommitWatch.h"

#include "support/InterfaceWatch.h"

#include "platform/xmpp/XmppMessageArchivingStorage.h"

#include <QThread>

namespace testsupport {

namespace {

// Far above any one turn of the interface thread, even under the sanitizers on a busy machine.
constexpr int kAnswerLimitMs = 5000;

} // namespace

CommitWatch::CommitWatch(platform::XmppMessageArchivingStorage *archive, int slowMs) : m_archive(archive)
{
    m_archive->setBeforeCommitForTests([counts = m_counts, slowMs] {
        if (slowMs > 0)
            QThread::msleep(static_cast<unsigned long>(slowMs));
        if (InterfaceWatch::answersWithin(kAnswerLimitMs))
            ++counts->answered;
        ++counts->commits;
        return true;
    });
}

CommitWatch::~CommitWatch() { m_archive->setBeforeCommitForTests(nullptr); }

} // namespace testsupport
