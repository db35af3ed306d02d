// The web engine's start ahead of the first page, where the engine keeps its zygotes (its
// sandbox on; the switch reads "0" here, which the engine takes as the sandbox off, so root
// may run it, but which keeps the zygotes): an application that ends while a part of that
// start waits for the window to stand still ends cleanly, and nothing of the wait runs while
// the window stands still.
#include "platform/app/LateLibrary.h"
#include "platform/app/QuitOnSignal.h"
#include "platform/ui/WebPageBackendLoader.h"
#include "platform/ui/WebView.h"
#include "support/ThreadWakeUps.h"
#include "support/Wait.h"

#include <QApplication>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

using testsupport::waitFor;

namespace {

const char kChildVariable[] = "ANLAN_ENGINE_WAIT_CHILD";

QObject *pendingWaitIn(QObject *parent)
{
    return parent->findChild<QObject *>(QStringLiteral("stillWindowWait"), Qt::FindDirectChildrenOnly);
}

// The child: a window from which a page is one tap away; once the engine's library is open it
// keeps drawing, so the next part of the start waits. It says "waiting" then, and ends as it is
// asked: by SIGTERM from the test ("signal"), or by its window closing ("close").
[[noreturn]] void runChild(const QByteArray &ending)
{
    static int argc = 1;
    static char name[] = "engine-wait-child";
    static char *argv[] = {name, nullptr};
    int status = 0;
    {
        QApplication app(argc, argv);
        platform::QuitOnSignal::install();
        QWidget window;
        window.resize(320, 568);
        window.show();
        platform::WebView::prepareEngineAhead(&window);
        QTimer drawing;
        QObject::connect(&drawing, &QTimer::timeout, &window, [&window] { window.update(); });
        QTimer watch;
        bool told = false;
        QObject::connect(&watch, &QTimer::timeout, &app, [&] {
            if (platform::WebPageBackendLoader::isLoaded() && !drawing.isActive())
                drawing.start(20);
            if (told || !drawing.isActive() || !pendingWaitIn(&app))
                return;
            told = true;
            std::puts("waiting");
            std::fflush(stdout);
            if (ending == "close")
                window.close();
        });
        watch.start(10);
        status = app.exec();
        platform::LateLibrary::finishOpenings();
    }
    std::_Exit(status);
}

// Runs before main when this program was started as the child.
const bool g_isChild = [] {
    if (qEnvironmentVariableIsSet(kChildVariable))
        runChild(qgetenv(kChildVariable));
    return false;
}();

// The engine's switch at "0" for one test; back at "1", as the suite runs, after it.
// The engine's start is begun once a process: a test of the waits before it needs a process in
// which nothing began it yet (ctest runs each test in a process of its own).
#define SKIP_WHEN_THE_START_WAS_BEGUN()                                                            \
    if (platform::WebPageBackendLoader::isLoaded())                                                \
    GTEST_SKIP() << "an earlier test in this process began the engine's start"

struct EngineKeepsZygotes {
    EngineKeepsZygotes() { qputenv("QTWEBENGINE_DISABLE_SANDBOX", "0"); }
    ~EngineKeepsZygotes() { qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1"); }
};

} // namespace

TEST(WebPageBackendLoaderTest, AnApplicationEndingWhileAPartOfTheStartWaitsEndsWithStatusZero)
{
    ASSERT_FALSE(g_isChild);
    for (const char *ending : {"signal", "close"}) {
        SCOPED_TRACE(ending);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kChildVariable, ending);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QTWEBENGINE_DISABLE_SANDBOX", "0");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QByteArray out;
        ASSERT_TRUE(waitFor([&] {
            out += child.readAllStandardOutput();
            return out.contains("waiting") || child.state() == QProcess::NotRunning;
        }, testsupport::waitLimitMs() * 3));
        ASSERT_TRUE(out.contains("waiting")) << "the child ended before a part waited";
        if (std::string(ending) == "signal")
            ::kill(pid_t(child.processId()), SIGTERM);
        ASSERT_TRUE(waitFor([&] { return child.state() == QProcess::NotRunning; }));
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << "ended by a signal";
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    }
}

TEST(WebPageBackendLoaderTest, AListCoveredBeforeItStoodStillWakesNothingAndStartsTheEngineWhenShownAgain)
{
    SKIP_WHEN_THE_START_WAS_BEGUN();
    EngineKeepsZygotes zygotes;
    QWidget window;
    window.resize(320, 568);
    auto *list = new QWidget(&window);
    list->setGeometry(0, 0, 320, 568);
    auto *cover = new QWidget(&window);
    cover->setGeometry(0, 0, 320, 568);
    cover->hide();
    window.show();
    platform::WebView::prepareEngineAhead(list);
    // A screen pushed over the list before the window stood still.
    list->hide();
    cover->show();
    ASSERT_NE(pendingWaitIn(list), nullptr) << "the list's wait is not pending";

    const testsupport::ThreadWakeUps idle = testsupport::ThreadWakeUps::whileIdleFor(3000);
    ::testing::Test::RecordProperty("wakeUpsIn3s", int(idle.wakeUps));
    // A wait that looks every 50 ms wakes the thread 60 times in these 3 s.
    EXPECT_LT(idle.wakeUps, 20) << "the interface thread woke while the window stood still";
    EXPECT_FALSE(platform::WebPageBackendLoader::isLoaded()) << "started for a covered list";

    // The cover goes: the list on show again, the window stands still, the start begins.
    cover->hide();
    list->show();
    EXPECT_TRUE(waitFor([] { return platform::WebPageBackendLoader::isLoaded(); }))
        << "the list's wait did not run once it was on show";
}

TEST(WebPageBackendLoaderTest, AScreensWaitEndsOnceAnotherScreenBeganTheStart)
{
    SKIP_WHEN_THE_START_WAS_BEGUN();
    EngineKeepsZygotes zygotes;
    QWidget window;
    window.resize(320, 568);
    auto *shown = new QWidget(&window);
    shown->setGeometry(0, 0, 320, 568);
    auto *covered = new QWidget(&window);
    covered->setGeometry(0, 0, 320, 568);
    window.show();
    platform::WebView::prepareEngineAhead(covered);
    covered->hide();
    platform::WebView::prepareEngineAhead(shown);
    ASSERT_NE(pendingWaitIn(covered), nullptr);
    ASSERT_TRUE(waitFor([] { return platform::WebPageBackendLoader::isLoaded(); }))
        << "the shown screen's wait did not begin the start";
    EXPECT_TRUE(waitFor([&] { return pendingWaitIn(covered) == nullptr; }))
        << "the covered screen still waits for a start already begun";
}

#undef SKIP_WHEN_THE_START_WAS_BEGUN
