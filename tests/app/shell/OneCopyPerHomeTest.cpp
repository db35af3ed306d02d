// One running copy per application home: the built application started twice on one home, in
// processes of its own, as a person's double launch or another program's hand-back does.
#include "data/ServerConfig.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>

using testsupport::waitFor;

namespace {

// Every server at a closed port: the application's requests fail at once, and no server of a
// local run on the default ports is reached.
void writeClosedConfig(const QString &home)
{
    QJsonObject hosts;
    for (int role = int(ServerConfig::Role::CMS); role <= int(ServerConfig::Role::Geocoder); ++role)
        hosts.insert(ServerConfig::roleName(ServerConfig::Role(role)), "http://127.0.0.1:9");
    QDir().mkpath(home);
    QFile file(home + "/config.json");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(QJsonObject{{"hosts", hosts}, {"chatPort", 9}}).toJson());
}

// The process id a lock file names (its first line), or 0.
qint64 lockHolder(const QString &lock)
{
    QFile file(lock);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readLine().trimmed().toLongLong();
}

struct Copy {
    QProcess process;
    QString out;

    Copy(const QString &home, const QString &runtimeDir, const QStringList &arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ANLAN_HOME", home);
        env.insert("XDG_RUNTIME_DIR", runtimeDir);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("no_proxy", "127.0.0.1,localhost");
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(ANLAN_APP_PATH), QStringList{"--offscreen"} + arguments);
    }
    ~Copy()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    bool says(const QString &text)
    {
        // A whole application starting under the sanitizers beside a full parallel suite takes
        // longer than one ordinary wait: the limit is generous, the event is what ends it, and a
        // failing wait still reports before the test's own time-out would kill it unheard.
        return waitFor([&] {
            out += QString::fromUtf8(process.readAll());
            return out.contains(text) || process.state() == QProcess::NotRunning;
        }, testsupport::waitLimitMs() * 2) && out.contains(text);
    }
    bool ends() { return waitFor([&] { return process.state() == QProcess::NotRunning; }, testsupport::waitLimitMs() * 2); }
    bool endedWithZero() const
    {
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }
};

class OneCopyPerHomeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        runtime = dir.filePath("runtime");
        ASSERT_TRUE(QDir().mkpath(runtime));
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QTemporaryDir dir;
    QString runtime;
};

} // namespace

TEST_F(OneCopyPerHomeTest, ALaterStartHandsItsRequestToTheRunningCopyAndEndsWithStatusZero)
{
    struct Case {
        const char *name;
        QStringList arguments;
        QString acted; // what the running copy says it did
    };
    const Case cases[] = {
        {"an address handed back by another program", {"wx0a1b2c3d4e5f6a7b://pay/?ret=0"},
         "a later start on this home: took wx0a1b2c3d4e5f6a7b://pay/?ret=0"},
        {"a screen to open", {"--open", "recharge"}, "a later start on this home: opened recharge"},
        {"a screen and an address", {"--open", "levels", "wx0a1b2c3d4e5f6a7b://pay/?ret=-2"},
         "a later start on this home: opened levels, took wx0a1b2c3d4e5f6a7b://pay/?ret=-2"},
        {"nothing: the window comes to the front", {}, "a later start on this home: nothing to open"},
    };
    // A home whose path leaves room for a socket in it, and one whose path does not.
    for (const QString &homeName : {QString("home"), QString("home-") + QString(120, 'x')}) {
        SCOPED_TRACE(homeName.size() > 100 ? "a long home path" : "a short home path");
        const QString home = dir.filePath(homeName);
        writeClosedConfig(home);
        Copy first(home, runtime, {});
        ASSERT_TRUE(waitFor([&] { return QFile::exists(home + "/Library/running.lock"); }))
            << "the first copy holds no lock on its home";
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            Copy later(home, runtime, c.arguments);
            ASSERT_TRUE(later.ends()) << "the later start kept running: " << later.out.toStdString();
            later.out += QString::fromUtf8(later.process.readAll());
            EXPECT_TRUE(later.endedWithZero()) << "status " << later.process.exitCode() << ": " << later.out.toStdString();
            EXPECT_TRUE(first.says(c.acted)) << first.out.toStdString();
            ASSERT_EQ(first.process.state(), QProcess::Running);
        }
        ::kill(pid_t(first.process.processId()), SIGTERM);
        ASSERT_TRUE(first.ends());
        EXPECT_TRUE(first.endedWithZero());
    }
}

TEST_F(OneCopyPerHomeTest, ACopyThatWasKilledLeavesNoLockThatStopsTheNextStart)
{
    const QString home = dir.filePath("home");
    writeClosedConfig(home);
    const QString lock = home + "/Library/running.lock";
    {
        Copy killed(home, runtime, {});
        ASSERT_TRUE(waitFor([&] { return QFile::exists(lock); })) << "no lock in the home";
        killed.process.kill();
        ASSERT_TRUE(killed.ends());
    }
    ASSERT_TRUE(QFile::exists(lock)) << "the killed copy's lock is gone: nothing left to take over";

    // The next start runs (it does not hand over to nobody), and takes later starts' requests.
    // The later start waits until the next one has taken the lock over: started together, either
    // may win it, and the other then rightly hands over.
    // (The killed copy may have died before its lock named it: that file is taken over too.)
    Copy next(home, runtime, {});
    const qint64 nextId = next.process.processId();
    ASSERT_NE(nextId, 0) << "the next start did not start";
    ASSERT_TRUE(waitFor([&] { return lockHolder(lock) == nextId || next.process.state() == QProcess::NotRunning; },
                        testsupport::waitLimitMs() * 2)
                && lockHolder(lock) == nextId)
        << "the next start did not take the killed copy's lock over: " << (next.out + QString::fromUtf8(next.process.readAll())).toStdString();
    Copy later(home, runtime, {"--open", "statement"});
    ASSERT_TRUE(later.ends());
    later.out += QString::fromUtf8(later.process.readAll());
    EXPECT_TRUE(later.endedWithZero()) << "status " << later.process.exitCode() << ": " << later.out.toStdString();
    EXPECT_TRUE(next.says("a later start on this home: opened statement")) << next.out.toStdString();
    EXPECT_EQ(next.process.state(), QProcess::Running);
}
