// The one main of every test program: an offscreen QApplication, then GoogleTest.
#include "platform/app/LateLibrary.h"
#include "platform/app/QuitOnSignal.h"
#include "support/PackedRun.h"

#include <QApplication>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <string>
#include <thread>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ANLAN_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(ANLAN_TEST_ASAN)
#define ANLAN_TEST_ASAN 1
#endif
#ifdef ANLAN_TEST_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace {

// Qt itself is not built with the sanitizer, so an event delivered to an object already
// freed reads the freed memory unchecked and crashes somewhere in Qt, saying nothing of the
// object. Checked before delivery, such an event names where the object was made and freed.
class TestApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
#ifdef ANLAN_TEST_ASAN
        if (receiver && __asan_address_is_poisoned(receiver)) {
            std::fprintf(stderr, "An event of type %d reached an object that was freed:\n", int(event->type()));
            __asan_describe_address(receiver);
            std::abort();
        }
#endif
        return QApplication::notify(receiver, event);
    }
};

std::string commOf(const std::string &path)
{
    std::ifstream in(path);
    std::string name;
    std::getline(in, name);
    return name;
}

// Whether every thread of the process still carries the program's own name: a QThread
// takes its object's or its class's name, so a named one is a Qt thread not yet gone.
bool onlyUnnamedThreadsLeft()
{
    const std::string own = commOf("/proc/self/comm");
    DIR *tasks = opendir("/proc/self/task");
    if (!tasks)
        return true;
    bool only = true;
    while (const dirent *e = readdir(tasks)) {
        if (e->d_name[0] == '.')
            continue;
        if (commOf(std::string("/proc/self/task/") + e->d_name + "/comm") != own) {
            only = false;
            break;
        }
    }
    closedir(tasks);
    return only;
}

// A QThread counts as finished before its system thread has run its thread-local clean-up,
// which frees Qt's data of that thread; the leak check that runs at exit, after this, now
// and then found that data on its way out on a loaded machine. Registered first, this runs
// after the application and Qt's globals are gone: it waits (at most 300 ms) for the Qt
// threads to be gone too.
void awaitQtThreadsGone()
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (!onlyUnnamedThreadsLeft() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}
} // namespace

int main(int argc, char **argv)
{
    // Packed with other tests, the tests run in a process of their own, watched by this one.
    testsupport::PackedRun::superviseIfPacked(argc, argv);
    std::atexit(awaitQtThreadsGone);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Dates are checked in one time zone, and the network counts as Wi-Fi, whatever the
    // machine says, so results do not depend on where the tests run.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", "Asia/Shanghai");
    if (qEnvironmentVariableIsEmpty("ANLAN_REACHABILITY"))
        qputenv("ANLAN_REACHABILITY", "wifi");
    qputenv("no_proxy", "127.0.0.1,localhost");
    tzset();
    TestApplication app(argc, argv);
    // As the application: a write to a closed connection fails instead of ending the program.
    platform::QuitOnSignal::ignoreBrokenPipe();
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::PackedRun::reportToWatcher();
    const int result = RUN_ALL_TESTS();
    // A web engine still being opened on its own thread must not meet the application's end.
    platform::LateLibrary::finishOpenings();
    // Threads the test left (a network layer's, a pool's) finish and free their thread data
    // before the leak check that runs at exit, which otherwise now and then caught one
    // halfway through ending on a loaded machine.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QThreadPool::globalInstance()->waitForDone(2000);
    QCoreApplication::processEvents();
    return result;
}

#undef ANLAN_TEST_ASAN
