// Ending by signal, seen from outside: this test program starts itself as a small application
// with the quit signals installed (the environment variable below says how its teardown
// behaves), sends it signals and reads how it ended.
#include "platform/app/QuitOnSignal.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

const char kChildVariable[] = "ANLAN_QUIT_SIGNAL_CHILD";

// The child: says "ready" once its event loop runs, "tearing down" when the orderly end has
// begun; then either hangs in its teardown ("hang") or ends with status 0 ("finish"). Before
// it runs, it writes to a pipe nobody reads any more: with SIGPIPE set aside that write fails
// with EPIPE, otherwise the signal ends the child.
[[noreturn]] void runChild(const QByteArray &teardown)
{
    static int argc = 1;
    static char name[] = "quit-signal-child";
    static char *argv[] = {name, nullptr};
    // As started from a shell: the test program that started it sets SIGPIPE aside, and that
    // is inherited.
    ::signal(SIGPIPE, SIG_DFL);
    QCoreApplication app(argc, argv);
    if (!platform::QuitOnSignal::install())
        std::_Exit(3);
    int closed[2];
    if (::pipe(closed) != 0)
        std::_Exit(4);
    ::close(closed[0]);
    const char byte = 0;
    if (::write(closed[1], &byte, 1) != -1 || errno != EPIPE)
        std::_Exit(5);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [teardown] {
        std::puts("tearing down");
        std::fflush(stdout);
        if (teardown == "hang")
            for (;;)
                ::pause();
    });
    QTimer::singleShot(0, [] {
        std::puts("ready");
        std::fflush(stdout);
    });
    std::_Exit(app.exec());
}

// Runs before main when this program was started as the child.
const bool g_isChild = [] {
    if (qEnvironmentVariableIsSet(kChildVariable))
        runChild(qgetenv(kChildVariable));
    return false;
}();

struct Child {
    QProcess process;
    QByteArray out;

    explicit Child(const char *teardown)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kChildVariable, teardown);
        process.setProcessEnvironment(env);
        process.start(QCoreApplication::applicationFilePath(), {});
    }
    ~Child()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    bool said(const char *line)
    {
        return testsupport::waitFor([&] {
            out += process.readAllStandardOutput();
            return out.contains(line) || process.state() == QProcess::NotRunning;
        }) && out.contains(line);
    }
    void send(int signal) { ::kill(pid_t(process.processId()), signal); }
    bool ended()
    {
        const bool done = testsupport::waitFor([&] { return process.state() == QProcess::NotRunning; });
        out += process.readAllStandardOutput();
        return done;
    }
};

} // namespace

TEST(QuitOnSignalTest, OneSignalEndsInOrderWithStatusZeroAndABrokenPipeEndsNothing)
{
    ASSERT_FALSE(g_isChild);
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        Child child("finish");
        ASSERT_TRUE(child.said("ready")) << "child ended before it ran: status " << child.process.exitCode()
                                         << (child.process.exitStatus() == QProcess::CrashExit ? " (by a signal)" : "");
        child.send(signal);
        ASSERT_TRUE(child.ended());
        EXPECT_TRUE(child.out.contains("tearing down")) << child.out.toStdString();
        EXPECT_EQ(child.process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.process.exitCode(), 0);
    }
}

TEST(QuitOnSignalTest, ASecondSignalEndsATeardownThatHangs)
{
    ASSERT_FALSE(g_isChild);
    struct Case {
        const char *name;
        int first;
        int second;
    };
    const Case cases[] = {
        {"two SIGTERM", SIGTERM, SIGTERM},
        {"two Ctrl-C", SIGINT, SIGINT},
        {"SIGTERM, then Ctrl-C", SIGTERM, SIGINT},
        {"Ctrl-C, then SIGTERM", SIGINT, SIGTERM},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Child child("hang");
        ASSERT_TRUE(child.said("ready"));
        child.send(c.first);
        ASSERT_TRUE(child.said("tearing down"));
        ASSERT_EQ(child.process.state(), QProcess::Running);
        child.send(c.second);
        ASSERT_TRUE(child.ended()) << "the second signal did not end the hanging teardown";
        EXPECT_EQ(child.process.exitStatus(), QProcess::CrashExit) << "status " << child.process.exitCode();
    }
}
