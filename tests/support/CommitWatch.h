#pragma once

#include <atomic>
#include <memory>

namespace platform {
class XmppMessageArchivingStorage;
}

namespace testsupport {

// Counts an archive's commits while it lives, holding each as a slow disk would: for slowMs,
// then until the interface thread has answered a call (InterfaceWatch::answersWithin). An
// interface thread that waits for the commit never answers, however idle the machine, so
// answered() falls short of commits().
class CommitWatch {
public:
    explicit CommitWatch(platform::XmppMessageArchivingStorage *archive, int slowMs = 0);
    ~CommitWatch();
    CommitWatch(const CommitWatch &) = delete;
    CommitWatch &operator=(const CommitWatch &) = delete;

    int commits() const { return m_counts->commits.load(); }
    int answered() const { return m_counts->answered.load(); }

private:
    struct Counts {
        std::atomic<int> commits{0};
        std::atomic<int> answered{0};
    };
    platform::XmppMessageArchivingStorage *m_archive;
    std::shared_ptr<Counts> m_counts = std::make_shared<Counts>();
};

} // namespace testsupport
