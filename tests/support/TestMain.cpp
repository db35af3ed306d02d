// The one main of every test program: an offscreen QApplication, then GoogleTest.
#include <QApplication>
#include <QThreadPool>
#include <gtest/gtest.h>
#include <ctime>

int main(int argc, char **argv)
{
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
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Threads the test left (a network layer's, a pool's) finish and free their thread data
    // before the leak check that runs at exit, which otherwise now and then caught one
    // halfway through ending on a loaded machine.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QThreadPool::globalInstance()->waitForDone(2000);
    QCoreApplication::processEvents();
    return result;
}
