#include "platform/app/SharedInstance.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <thread>
#include <vector>

using platform::SharedInstance;
using platform::SharedInstances;

namespace {

QStringList &destroyed()
{
    static QStringList names;
    return names;
}

// An instance that notes its destruction and may run a last step while it goes.
struct Probe {
    explicit Probe(QString n) : name(std::move(n)) {}
    ~Probe()
    {
        if (onDestroy)
            onDestroy();
        destroyed().append(name);
    }
    QString name;
    std::function<void()> onDestroy;
};

SharedInstance<Probe> &first()
{
    static SharedInstance<Probe> h([] { return std::make_shared<Probe>("first"); });
    return h;
}
SharedInstance<Probe> &second()
{
    static SharedInstance<Probe> h([] { return std::make_shared<Probe>("second"); });
    return h;
}
SharedInstance<Probe> &third()
{
    static SharedInstance<Probe> h([] { return std::make_shared<Probe>("third"); });
    return h;
}

class SharedInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SharedInstances::resetAll();
        destroyed().clear();
    }
    void TearDown() override { SharedInstances::resetAll(); }
};

TEST_F(SharedInstanceTest, ResetDropsInReverseOrderOfCreationNotOfFirstUse)
{
    // Holders first touched in one order, instances made in another.
    EXPECT_EQ(first().peek(), nullptr);
    EXPECT_EQ(second().peek(), nullptr);
    second().get();
    third().get();
    first().get();

    // The third goes before the second, so its destructor may still use it.
    bool secondAliveWhileThirdGoes = false;
    third().get().onDestroy = [&] { secondAliveWhileThirdGoes = second().peek() != nullptr; };
    bool resettingSeen = false;
    second().get().onDestroy = [&] { resettingSeen = SharedInstances::resetting(); };

    SharedInstances::resetAll();
    EXPECT_EQ(destroyed(), QStringList({"first", "third", "second"}));
    EXPECT_TRUE(secondAliveWhileThirdGoes);
    EXPECT_TRUE(resettingSeen);
    EXPECT_FALSE(SharedInstances::resetting());
    EXPECT_EQ(first().peek(), nullptr);
    EXPECT_EQ(second().peek(), nullptr);
    EXPECT_EQ(third().peek(), nullptr);

    // Made again after the reset, an instance takes its new place in the order.
    destroyed().clear();
    first().get();
    second().get();
    SharedInstances::resetAll();
    EXPECT_EQ(destroyed(), QStringList({"second", "first"}));
}

TEST_F(SharedInstanceTest, ResettingOneInstanceTakesItOutOfTheList)
{
    first().get();
    second().get();
    second().reset();
    EXPECT_EQ(destroyed(), QStringList({"second"}));
    SharedInstances::resetAll();
    EXPECT_EQ(destroyed(), QStringList({"second", "first"}));
}

TEST_F(SharedInstanceTest, DestructorMakingAnInstanceAgainDuringResetIsRefused)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            // The second is made after the first, so it goes first; the first's destructor
            // then reaches for it.
            first().get().onDestroy = [] { second().get(); };
            second().get();
            SharedInstances::resetAll();
        },
        "made again while the shared instances are reset");
}

TEST_F(SharedInstanceTest, ReplaceForATestThenResetBringsBackTheRealOne)
{
    Probe &real = first().get();
    EXPECT_EQ(real.name, "first");

    first().replace(std::make_shared<Probe>("fake"));
    EXPECT_EQ(destroyed(), QStringList({"first"}));
    EXPECT_EQ(first().get().name, "fake");
    EXPECT_EQ(first().peek(), &first().get());

    second().get();
    SharedInstances::resetAll();
    EXPECT_EQ(destroyed(), QStringList({"first", "second", "fake"}));
    EXPECT_EQ(first().get().name, "first");

    // A replacement stands where the instance it replaces stood: a fake clock put in after
    // the screens that use it were made still outlives them at the reset.
    destroyed().clear();
    first().get();
    second().get();
    first().replace(std::make_shared<Probe>("fake"));
    third().get();
    SharedInstances::resetAll();
    EXPECT_EQ(destroyed(), QStringList({"first", "third", "second", "fake"}));

    // Replacing with nothing drops it; the next use makes a fresh one.
    first().replace(nullptr);
    EXPECT_EQ(first().peek(), nullptr);
    EXPECT_EQ(first().get().name, "first");
}

TEST_F(SharedInstanceTest, ThreadsAskingAtOnceGetOneInstance)
{
    std::atomic<int> made{0};
    SharedInstance<Probe> holder([&made] {
        ++made;
        // Widen the window in which another thread could slip in.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return std::make_shared<Probe>("shared");
    });

    constexpr int kThreads = 8;
    std::mutex m;
    std::condition_variable go;
    bool started = false;
    std::vector<Probe *> seen(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            {
                std::unique_lock lock(m);
                go.wait(lock, [&] { return started; });
            }
            seen[size_t(i)] = &holder.get();
        });
    }
    {
        std::lock_guard lock(m);
        started = true;
    }
    go.notify_all();
    for (auto &t : threads)
        t.join();

    EXPECT_EQ(made.load(), 1);
    for (int i = 0; i < kThreads; ++i)
        EXPECT_EQ(seen[size_t(i)], seen[0]) << "thread " << i;
    holder.reset();
    EXPECT_EQ(destroyed(), QStringList({"shared"}));
}

} // namespace
