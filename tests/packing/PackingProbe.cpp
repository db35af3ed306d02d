// A program for the check of packed runs (CheckPacking.cmake), not a test of the application:
// its tests do what ANLAN_PROBE tells them ("crash:ProbeA.Second,skip:ProbeA.Third", ...):
// crash, abort, hang, skip or fail in a named test; "hang:ProbeB.set-up" hangs in that
// suite's set-up, "hang:exit" at the process's exit. A test told nothing passes.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

bool told(const std::string &what)
{
    const char *probe = std::getenv("ANLAN_PROBE");
    const std::string list = std::string(",") + (probe ? probe : "") + ",";
    return list.find("," + what + ",") != std::string::npos;
}

[[noreturn]] void hang()
{
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

void act(const std::string &test)
{
    if (told("crash:" + test)) {
        volatile int *nowhere = nullptr;
        *nowhere = 1;
    }
    if (told("abort:" + test))
        std::abort();
    if (told("hang:" + test))
        hang();
    if (told("skip:" + test))
        GTEST_SKIP() << "told to skip";
    EXPECT_FALSE(told("fail:" + test)) << "told to fail";
}

struct HangAtExit {
    ~HangAtExit()
    {
        if (told("hang:exit"))
            hang();
    }
} hangAtExit;

TEST(ProbeA, First) { act("ProbeA.First"); }
TEST(ProbeA, Second) { act("ProbeA.Second"); }
TEST(ProbeA, Third) { act("ProbeA.Third"); }

class ProbeB : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (told("hang:ProbeB.set-up"))
            hang();
    }
};

TEST_F(ProbeB, Fourth) { act("ProbeB.Fourth"); }
TEST_F(ProbeB, Fifth) { act("ProbeB.Fifth"); }

} // namespace
