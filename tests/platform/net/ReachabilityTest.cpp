/*
 * Exercises the shared Reachability object from three directions: the mapping of system network
 * information onto statuses, a status forced by code, and a status fixed by the ANLAN_REACHABILITY
 * variable. Forced wins over the variable, and the variable over the system. The expected system
 * answer is worked out from QNetworkInformation at run time, so the tests hold on a machine with
 * or without a network. Reports arrive through the event loop, so each wait for one pumps events,
 * while direct reads of the status are checked at once. The fixture clears the variable before the
 * base set-up and puts it back last.
 */
#include "platform/app/SharedInstances.h"
#include "platform/net/Reachability.h"
#include "support/HomeTest.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QNetworkInformation>
#include <QThread>
#include <thread>
#include <vector>

using platform::Reachability;
using Status = platform::Reachability::Status;

namespace {

// Sets ANLAN_REACHABILITY for one test and restores what was there before.
class EnvironmentGuard {
public:
    // The initialisers read the old state before the body overwrites it. Guards can therefore
    // nest: an inner one restores what the outer one had set.
    explicit EnvironmentGuard(const QByteArray &value)
        : m_had(qEnvironmentVariableIsSet("ANLAN_REACHABILITY")),
          m_old(qgetenv("ANLAN_REACHABILITY"))
    {
        qputenv("ANLAN_REACHABILITY", value);
    }
    ~EnvironmentGuard()
    {
        if (m_had)
            qputenv("ANLAN_REACHABILITY", m_old);
        else
            qunsetenv("ANLAN_REACHABILITY");
    }

private:
    // Kept apart from m_old because qgetenv() gives an empty array both for an unset variable and
    // for an empty one, and the destructor must tell the two apart.
    bool m_had;
    QByteArray m_old;
};

// Collects every report with the thread it arrived on.
struct Reports {
    std::vector<Status> statuses;
    std::vector<QThread *> threads;

    explicit Reports(Reachability &reachability, QObject *context)
    {
        // The direct connection runs the lambda on the thread that emits, so currentThread()
        // records where the signal was really raised. An automatic connection would queue it over
        // to the context's thread and hide a report made on the wrong one.
        QObject::connect(&reachability, &Reachability::reachabilityChanged, context,
                         [this](Status status) {
                             statuses.push_back(status);
                             threads.push_back(QThread::currentThread());
                         },
                         Qt::DirectConnection);
    }
};

class ReachabilityTest : public testsupport::HomeTest {
protected:
    void SetUp() override
    {
        // The value passed here does not matter, since the next line unsets the variable; the
        // guard is made only to remember the caller's setting. Both lines precede the base set-up,
        // so nothing run there sees that setting.
        m_guard = std::make_unique<EnvironmentGuard>(QByteArray());
        qunsetenv("ANLAN_REACHABILITY");
        HomeTest::SetUp();
    }
    void TearDown() override
    {
        // The base class tears down first, while the variable is still as the test left it; only
        // then does the caller's value return.
        HomeTest::TearDown();
        m_guard.reset();
    }

    // What the monitor should answer when nothing is configured or forced.
    static Status systemStatus()
    {
        // Qt gives a null instance as long as no network backend is loaded. With no information to
        // go by, the expected answer is Wi-Fi, the same as for an unknown reachability.
        if (auto *info = QNetworkInformation::instance())
            return Reachability::statusFor(info->reachability(), info->transportMedium());
        return Reachability::ReachableViaWiFi;
    }

    QObject context;

private:
    std::unique_ptr<EnvironmentGuard> m_guard;
};

TEST_F(ReachabilityTest, SystemInformationMapsOntoStatuses)
{
    using R = QNetworkInformation::Reachability;
    using M = QNetworkInformation::TransportMedium;
    struct Case {
        R reachability;
        M medium;
        Status expected;
    };
    // The medium matters only while there is some connection: Local over Cellular is WWAN, but
    // Disconnected over Cellular is still NotReachable. Anything connected that is not cellular
    // counts as Wi-Fi, and so does a wholly unknown state.
    const std::vector<Case> cases{
        {R::Online, M::Cellular, Reachability::ReachableViaWWAN},
        {R::Online, M::WiFi, Reachability::ReachableViaWiFi},
        {R::Online, M::Ethernet, Reachability::ReachableViaWiFi},
        {R::Online, M::Unknown, Reachability::ReachableViaWiFi},
        {R::Site, M::Unknown, Reachability::ReachableViaWiFi},
        {R::Local, M::Cellular, Reachability::ReachableViaWWAN},
        {R::Disconnected, M::Unknown, Reachability::NotReachable},
        {R::Disconnected, M::Cellular, Reachability::NotReachable},
        {R::Unknown, M::Unknown, Reachability::ReachableViaWiFi},
    };
    for (const auto &c : cases) {
        // Packs both enum values into one number for the failure message: Online (4) over Cellular
        // (2) shows as 42.
        SCOPED_TRACE(int(c.reachability) * 10 + int(c.medium));
        EXPECT_EQ(Reachability::statusFor(c.reachability, c.medium), c.expected);
    }
}

TEST_F(ReachabilityTest, ForcedStatusIsReportedOnTheMainThread)
{
    auto &reachability = Reachability::sharedReachability();
    EXPECT_EQ(reachability.currentReachabilityStatus(), systemStatus());
    Reports reports(reachability, &context);

    // The first report comes right after the notifier starts, without any change.
    EXPECT_TRUE(reachability.startNotifier());
    // Nothing may arrive inside startNotifier() itself; the report needs the event loop, which
    // waitFor() runs.
    EXPECT_TRUE(reports.statuses.empty());
    ASSERT_TRUE(testsupport::waitFor([&] { return reports.statuses.size() == 1; }));
    EXPECT_EQ(reports.statuses[0], systemStatus());

    // A change made on another thread is answered at once and reported on the main one.
    // (The machine may itself be off the network: force something else then.)
    const Status first = systemStatus() == Reachability::NotReachable ? Reachability::Unknown
                                                                      : Reachability::NotReachable;
    std::thread worker([first] { Reachability::setForcedStatus(first); });
    // After the join the force has been set, yet this thread has handled no events since. The
    // three reads below therefore prove that the status does not depend on the report being
    // delivered.
    worker.join();
    EXPECT_EQ(reachability.currentReachabilityStatus(), first);
    EXPECT_EQ(Reachability::reachabilityForHost("www.example.com"), first);
    EXPECT_EQ(Reachability::forcedStatus(), first);
    ASSERT_TRUE(testsupport::waitFor([&] { return reports.statuses.size() == 2; }));
    EXPECT_EQ(reports.statuses[1], first);

    // Forcing the same status again is no change.
    Reachability::setForcedStatus(first);
    // Had the repeated force been reported, statuses[2] would hold that earlier status instead of
    // WWAN.
    Reachability::setForcedStatus(Reachability::ReachableViaWWAN);
    ASSERT_TRUE(testsupport::waitFor([&] { return reports.statuses.size() == 3; }));
    EXPECT_EQ(reports.statuses[2], Reachability::ReachableViaWWAN);
    EXPECT_EQ(Reachability::reachabilityForHost("www.example.com"),
              Reachability::ReachableViaWWAN);

    // Releasing the force returns to what the system says.
    Reachability::setForcedStatus(std::nullopt);
    EXPECT_EQ(Reachability::forcedStatus(), std::nullopt);
    EXPECT_EQ(reachability.currentReachabilityStatus(), systemStatus());
    // If the system itself answers WWAN, releasing the force changes nothing and no fourth report
    // is due; waiting for one would fail.
    if (systemStatus() != Reachability::ReachableViaWWAN) {
        ASSERT_TRUE(testsupport::waitFor([&] { return reports.statuses.size() == 4; }));
        EXPECT_EQ(reports.statuses[3], systemStatus());
    }
    for (QThread *thread : reports.threads)
        EXPECT_EQ(thread, QCoreApplication::instance()->thread());

    // A stopped notifier reports nothing, though the status still changes.
    const size_t before = reports.statuses.size();
    reachability.stopNotifier();
    EXPECT_FALSE(reachability.isNotifying());
    Reachability::setForcedStatus(Reachability::Unknown);
    // Runs the event loop for a while so that a wrongly queued report would have time to arrive
    // and be counted.
    testsupport::settle(50);
    EXPECT_EQ(reports.statuses.size(), before);
    EXPECT_EQ(reachability.currentReachabilityStatus(), Reachability::Unknown);
}

TEST_F(ReachabilityTest, EnvironmentFixesTheStatusAtStart)
{
    struct Case {
        QByteArray value;
        std::optional<Status> expected; // nullopt: ignored, the system decides
    };
    // " WWAN " shows that case and surrounding spaces are ignored. "cellular" is not a known word,
    // so it is expected to act as if nothing were set.
    const std::vector<Case> cases{
        {"wifi", Reachability::ReachableViaWiFi},
        {"wwan", Reachability::ReachableViaWWAN},
        {"none", Reachability::NotReachable},
        {"unknown", Reachability::Unknown},
        {" WWAN ", Reachability::ReachableViaWWAN},
        {"cellular", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        EnvironmentGuard env(c.value);
        // The variable counts when the shared object is made, so the reset has to come after the
        // guard sets it and before sharedReachability() is called. The reference is fetched anew
        // in each round for the same reason.
        platform::SharedInstances::resetAll();
        auto &reachability = Reachability::sharedReachability();
        const Status expected = c.expected.value_or(systemStatus());
        EXPECT_EQ(reachability.currentReachabilityStatus(), expected);
        EXPECT_EQ(Reachability::reachabilityForHost("www.example.com"), expected);

        Reports reports(reachability, &context);
        reachability.startNotifier();
        ASSERT_TRUE(testsupport::waitFor([&] { return reports.statuses.size() == 1; }));
        EXPECT_EQ(reports.statuses[0], expected);
    }

    // A forced status wins over the environment; releasing it returns to the environment.
    EnvironmentGuard env("none");
    platform::SharedInstances::resetAll();
    // A status that comes from the environment is not a forced one, so nothing is reported as
    // forced here.
    EXPECT_EQ(Reachability::forcedStatus(), std::nullopt);
    Reachability::setForcedStatus(Reachability::ReachableViaWiFi);
    EXPECT_EQ(Reachability::reachabilityForHost("www.example.com"),
              Reachability::ReachableViaWiFi);
    Reachability::setForcedStatus(std::nullopt);
    EXPECT_EQ(Reachability::reachabilityForHost("www.example.com"), Reachability::NotReachable);
}

} // namespace
