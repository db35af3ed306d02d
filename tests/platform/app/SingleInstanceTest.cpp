// One running copy per home, seen from outside: this test program starts itself as copies that
// claim a home (the environment variables below), and reads what each says and how it ended.
#include "platform/app/SingleInstance.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <sys/file.h>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

using platform::SingleInstance;
using testsupport::waitFor;

namespace {

const char kHomeVariable[] = "ANLAN_SINGLE_INSTANCE_HOME";
const char kArgumentsVariable[] = "ANLAN_SINGLE_INSTANCE_ARGUMENTS"; // separated by '\x1f'
// A first copy whose main thread stays busy (as with a long launch) until this file exists.
const char kBusyUntilVariable[] = "ANLAN_SINGLE_INSTANCE_BUSY_UNTIL";
// How long a copy's start waits for the running copy's answer, in milliseconds.
const char kStartLimitVariable[] = "ANLAN_SINGLE_INSTANCE_START_LIMIT_MS";
constexpr int kStartLimitMs = 10000;

// A copy: says "first" when it holds the home, then "handed: A|B|..." for each later start;
// a later start says "handed over" and ends with status 0; 1 when nobody answered.
[[noreturn]] void runCopy(const QString &home, const QStringList &arguments)
{
    static int argc = 1;
    static char name[] = "single-instance-copy";
    static char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    SingleInstance instance(home);
    bool given = false;
    const int limit = qEnvironmentVariableIntValue(kStartLimitVariable, &given);
    switch (instance.start(arguments, given ? limit : kStartLimitMs)) {
    case SingleInstance::Start::HandedOver:
        std::puts("handed over");
        std::fflush(stdout);
        std::_Exit(0);
    case SingleInstance::Start::NoAnswer:
        std::_Exit(1);
    case SingleInstance::Start::First:
        break;
    }
    QObject::connect(&instance, &SingleInstance::argumentsHandedOver, [](const QStringList &handed) {
        std::printf("handed: %s\n", handed.join('|').toUtf8().constData());
        std::fflush(stdout);
    });
    std::puts("first");
    std::fflush(stdout);
    const QString busyUntil = qEnvironmentVariable(kBusyUntilVariable);
    while (!busyUntil.isEmpty() && !QFile::exists(busyUntil))
        QThread::msleep(10); // no event is handled meanwhile
    std::_Exit(app.exec());
}

// Runs before main when this program was started as a copy.
const bool g_isCopy = [] {
    if (qEnvironmentVariableIsSet(kHomeVariable)) {
        const QString joined = qEnvironmentVariable(kArgumentsVariable);
        runCopy(qEnvironmentVariable(kHomeVariable),
                joined.isEmpty() ? QStringList() : joined.split(QChar(0x1f)));
    }
    return false;
}();

struct Copy {
    QProcess process;
    QString out;
    int startLimitMs;

    Copy(const QString &home, const QString &runtime, const QStringList &arguments = {},
         const QString &busyUntil = {}, int startLimitMs = kStartLimitMs)
        : startLimitMs(startLimitMs)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kHomeVariable, home);
        if (!busyUntil.isEmpty())
            env.insert(kBusyUntilVariable, busyUntil);
        env.insert(kStartLimitVariable, QString::number(startLimitMs));
        env.insert(kArgumentsVariable, arguments.join(QChar(0x1f)));
        env.insert("XDG_RUNTIME_DIR", runtime);
        process.setProcessEnvironment(env);
        process.start(QCoreApplication::applicationFilePath(), {});
    }
    ~Copy()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    bool says(const QString &line)
    {
        return waitFor([&] {
            out += QString::fromUtf8(process.readAllStandardOutput());
            return out.contains(line) || process.state() == QProcess::NotRunning;
        }) && (out += QString::fromUtf8(process.readAllStandardOutput()), out.contains(line));
    }
    // A start that nobody answers ends only once its own limit has passed: the wait covers that
    // limit and a margin for starting and ending a program (both scaled as every wait is).
    bool ends()
    {
        constexpr int kMarginMs = 10000;
        return waitFor([&] { return process.state() == QProcess::NotRunning; }, startLimitMs + kMarginMs);
    }
};

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(g_isCopy);
        ASSERT_TRUE(dir.isValid());
        runtime = dir.filePath("runtime");
        ASSERT_TRUE(QDir().mkpath(runtime));
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString makeHome(const QString &name)
    {
        const QString home = dir.filePath(name);
        QDir().mkpath(home + "/Library");
        return home;
    }
    QTemporaryDir dir;
    QString runtime;
};

} // namespace

TEST_F(SingleInstanceTest, ALaterStartHandsItsArgumentsToTheFirstAndEndsWithStatusZero)
{
    struct Case {
        const char *name;
        QStringList arguments;
    };
    const Case cases[] = {
        {"a screen and an address", {"--open", "recharge", "wx0a1b2c3d4e5f6a7b://pay/?ret=0"}},
        {"nothing", {}},
        {"text beyond ASCII and spaces", {"--open", "news:12:西湖区", "two words"}},
    };
    for (const QString &homeName : {QString("home"), QString("home-") + QString(120, 'x')}) {
        const QString home = makeHome(homeName);
        SCOPED_TRACE(homeName.size() > 100 ? "a home path with no room for a socket in it" : "a short home path");
        EXPECT_EQ(SingleInstance::socketPathFor(home).startsWith(home), homeName.size() < 100);
        Copy first(home, runtime);
        ASSERT_TRUE(first.says("first")) << first.out.toStdString();
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            Copy later(home, runtime, c.arguments);
            ASSERT_TRUE(later.ends()) << "the later start kept running";
            EXPECT_EQ(later.process.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(later.process.exitCode(), 0);
            EXPECT_TRUE(later.says("handed over"));
            EXPECT_TRUE(first.says("handed: " + c.arguments.join('|') + "\n")) << first.out.toStdString();
            first.out.clear();
        }
    }
}

TEST_F(SingleInstanceTest, ACopyThatWasKilledLeavesNoLockThatStopsTheNextStart)
{
    const QString home = makeHome("home");
    {
        Copy killed(home, runtime);
        ASSERT_TRUE(killed.says("first"));
        killed.process.kill();
        ASSERT_TRUE(killed.ends());
    }
    ASSERT_TRUE(QFile::exists(home + "/Library/running.lock")) << "nothing left behind to take over";
    ASSERT_TRUE(QFile::exists(SingleInstance::socketPathFor(home))) << "no socket file left behind";

    Copy next(home, runtime);
    ASSERT_TRUE(next.says("first")) << next.out.toStdString();
    Copy later(home, runtime, {"--open", "levels"});
    ASSERT_TRUE(later.ends());
    EXPECT_EQ(later.process.exitCode(), 0);
    EXPECT_TRUE(next.says("handed: --open|levels\n")) << next.out.toStdString();
}

TEST_F(SingleInstanceTest, ALockFileThatNamesNoProcessIsTakenOverOnceNobodyHoldsIt)
{
    // A copy killed (or a machine that lost power) between creating its lock file and writing
    // its process id into it leaves a file that names nobody: it must not lock the home for good.
    struct Case {
        const char *name;
        QByteArray content;
    };
    const Case cases[] = {
        {"an empty file", QByteArray()},
        {"a cut first line", QByteArray("12")},
        {"no process id in it", QByteArray("not a lock\nat all\n")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString home = makeHome(QString("home-%1").arg(&c - cases));
        QFile lock(home + "/Library/running.lock");
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(c.content);
        lock.close();
        Copy next(home, runtime);
        ASSERT_TRUE(next.says("first")) << "status " << next.process.exitCode() << ": " << next.out.toStdString();
        Copy later(home, runtime, {"--open", "levels"});
        ASSERT_TRUE(later.ends());
        EXPECT_EQ(later.process.exitCode(), 0);
        EXPECT_TRUE(next.says("handed: --open|levels\n")) << next.out.toStdString();
    }
}

TEST_F(SingleInstanceTest, ALockFileThatNamesNoProcessButIsHeldStays)
{
    // The same empty file while a live process holds it (as a copy does between creating its lock
    // and writing it): the start waits it out and says nobody answered, and the file stays. Its
    // wait is shortened: nobody answers however long it waits.
    const QString home = makeHome("home");
    const QString path = home + "/Library/running.lock";
    QFile lock(path);
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    ASSERT_EQ(::flock(lock.handle(), LOCK_EX | LOCK_NB), 0);
    Copy next(home, runtime, {}, {}, 2000);
    ASSERT_TRUE(next.ends()) << next.out.toStdString();
    EXPECT_EQ(next.process.exitCode(), 1) << "a held lock was taken over";
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(SingleInstanceTest, ALaterStartIsAnsweredWhileTheRunningCopyIsBusyAndHeardOnceItIsFree)
{
    // A second start while the first is still launching (its main thread busy, as under a slow
    // machine's launch) hands over and ends at once instead of waiting out its limit and failing.
    const QString home = makeHome("home");
    const QString free = dir.filePath("free");
    Copy first(home, runtime, {}, free);
    ASSERT_TRUE(first.says("first")) << first.out.toStdString();
    Copy later(home, runtime, {"--open", "statement"});
    ASSERT_TRUE(later.ends()) << "the later start kept running";
    EXPECT_EQ(later.process.exitCode(), 0) << "the busy copy did not answer";
    EXPECT_TRUE(later.says("handed over"));
    EXPECT_FALSE(first.out.contains("handed:")) << "told while its main thread was busy";
    QFile(free).open(QIODevice::WriteOnly);
    EXPECT_TRUE(first.says("handed: --open|statement\n")) << first.out.toStdString();
}

TEST(SingleInstanceCodingTest, ArgumentsSurviveTheirEncodingAndBrokenBytesAreRefused)
{
    const QStringList arguments{"--open", "", "news:12:西湖区"};
    EXPECT_EQ(SingleInstance::decode(SingleInstance::encode(arguments)), arguments);
    EXPECT_EQ(SingleInstance::decode(QByteArray()), QStringList());
    EXPECT_EQ(SingleInstance::decode(QByteArray("no end", 6)), std::nullopt);
}
