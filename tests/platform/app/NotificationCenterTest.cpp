/*
 * Exercises the shared notification center: delivery by name, the life of an observer tied to its
 * owner object, removal in the middle of a delivery, and posts from another thread. All tests use
 * the one default center, and several reuse the name "n"; their owners are local objects, so the
 * registrations end with each test.
 */
#include "platform/app/NotificationCenter.h"
#include "support/HomeTest.h"
#include "support/Wait.h"

#include <QThread>
#include <memory>

using platform::Notification;
using platform::NotificationCenter;

namespace {

class NotificationCenterTest : public testsupport::HomeTest {};

TEST_F(NotificationCenterTest, DeliversByNameWithObjectAndUserInfo)
{
    auto &center = NotificationCenter::defaultCenter();
    QObject owner;
    QList<Notification> got;
    center.addObserver(&owner, "kuaibonoti", [&](const Notification &n) { got.append(n); });
    // Posted first under a name nobody here observes; if it were delivered, the count below would
    // be 2.
    center.postNotificationName("LoginINandOUT");
    center.postNotificationName("kuaibonoti", 3, {{"k", "v"}});
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].name, "kuaibonoti");
    EXPECT_EQ(got[0].object.toInt(), 3);
    EXPECT_EQ(got[0].userInfo.value("k").toString(), "v");
}

TEST_F(NotificationCenterTest, ObserverIsDroppedWithItsOwnerOrOnRemoval)
{
    auto &center = NotificationCenter::defaultCenter();
    int calls = 0;
    auto owner = std::make_unique<QObject>();
    QObject kept;
    center.addObserver(owner.get(), "n", [&](const Notification &) { ++calls; });
    // Adds 10 where the other adds 1, so the sum tells who ran: 10 means the kept observer alone,
    // 11 both.
    center.addObserver(&kept, "n", [&](const Notification &) { calls += 10; });
    owner.reset();
    center.postNotificationName("n");
    EXPECT_EQ(calls, 10);
    // The dropped registration must be gone from the count as well, not merely skipped on
    // delivery.
    EXPECT_EQ(center.observerCount("n"), 1);

    center.removeObserver(&kept, "n");
    center.postNotificationName("n");
    EXPECT_EQ(calls, 10);
}

TEST_F(NotificationCenterTest, AnObserverRemovedByAnotherDuringDeliveryIsNotCalled)
{
    auto &center = NotificationCenter::defaultCenter();
    auto second = std::make_unique<QObject>();
    QObject first;
    int secondCalls = 0;
    // Registered first, so it is called first and destroys the second owner while the same post is
    // still being delivered. In the other order the second observer would have run already.
    center.addObserver(&first, "n", [&](const Notification &) { second.reset(); });
    center.addObserver(second.get(), "n", [&](const Notification &) { ++secondCalls; });
    center.postNotificationName("n");
    EXPECT_EQ(secondCalls, 0);
}

TEST_F(NotificationCenterTest, PostFromAnotherThreadArrivesOnTheMainThread)
{
    auto &center = NotificationCenter::defaultCenter();
    QObject owner;
    bool onMain = false;
    bool called = false;
    center.addObserver(&owner, "n", [&](const Notification &) {
        called = true;
        onMain = QThread::currentThread() == qApp->thread();
    });
    std::unique_ptr<QThread> worker(QThread::create([&] { center.postNotificationName("n"); }));
    worker->start();
    // Blocks the main thread until the post has returned, so the handler can run only later, when
    // waitFor() lets the event loop work. The plain bools are therefore touched by the main thread
    // alone.
    worker->wait();
    ASSERT_TRUE(testsupport::waitFor([&] { return called; }));
    EXPECT_TRUE(onMain);
}

} // namespace
