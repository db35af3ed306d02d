// A process killed in the middle of writing its user defaults loses nothing it had
// written, and what it was writing is there whole or not at all. This test program starts
// itself as the writer (the environment variable below) and kills it at random moments.
#include "platform/app/SharedInstances.h"
#include "platform/app/UserDefaults.h"
#include "support/HomeTest.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <random>

using platform::UserDefaults;

namespace {

const char kWriterVariable[] = "ANLAN_DEFAULTS_WRITER";

// Round n leaves: "map" = {n, n * 2}; "list" = n % 37 + 1 elements, each the text of n;
// "archive" = n entries, the first the text of n, entry i the text of i; then "counter" = n.
// So "list" and "archive" change, grow and shrink the way the quick-broadcast archive does.
[[noreturn]] void writeUntilKilled()
{
    auto &defaults = UserDefaults::standardUserDefaults();
    qint64 n = defaults.integerForKey("counter");
    QVariantList archive = defaults.arrayForKey("archive");
    for (;;) {
        ++n;
        defaults.setObject(QVariantMap{{"n", n}, {"twice", n * 2}}, "map");
        QVariantList list;
        for (qint64 i = 0; i < n % 37 + 1; ++i)
            list.append(QString::number(n));
        defaults.setObject(list, "list");
        while (archive.size() < n)
            archive.append(QByteArray::number(archive.size()));
        archive[0] = QByteArray::number(n);
        defaults.setObject(archive, "archive");
        defaults.setInteger(n, "counter");
        std::printf("%lld\n", static_cast<long long>(n));
        std::fflush(stdout);
    }
}

// Runs before main when this program was started as the writer.
const bool g_isWriter = [] {
    if (qEnvironmentVariableIsSet(kWriterVariable))
        writeUntilKilled();
    return false;
}();

class UserDefaultsKillTest : public testsupport::HomeTest {};

TEST_F(UserDefaultsKillTest, AKillDuringAWriteLosesNothingWrittenAndLeavesEveryValueWhole)
{
    ASSERT_FALSE(g_isWriter);
    std::mt19937 random(20261212);
    std::uniform_int_distribution<int> pause(0, 60);
    qint64 before = 0;
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        QProcess writer;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kWriterVariable, "1");
        env.insert("ANLAN_HOME", home());
        writer.setProcessEnvironment(env);
        writer.start(QCoreApplication::applicationFilePath(), {});
        ASSERT_TRUE(writer.waitForReadyRead(20000)) << "the writer finished no write";
        QThread::msleep(pause(random));
        ::kill(pid_t(writer.processId()), SIGKILL);
        ASSERT_TRUE(writer.waitForFinished(10000));
        const QList<QByteArray> lines = writer.readAllStandardOutput().split('\n');
        qint64 reported = 0;
        for (const QByteArray &line : lines)
            if (!line.isEmpty())
                reported = line.toLongLong();

        platform::SharedInstances::resetAll();
        auto &defaults = UserDefaults::standardUserDefaults();
        const qint64 counter = defaults.integerForKey("counter");
        EXPECT_GE(counter, reported) << "a reported write was lost";
        EXPECT_GT(counter, before) << "the writer made no progress";
        before = counter;

        // Each value is from the last round that finished or from the one under way.
        const QVariantMap map = defaults.dictionaryForKey("map");
        const qint64 n = map.value("n").toLongLong();
        EXPECT_TRUE(n == counter || n == counter + 1) << n << " against " << counter;
        EXPECT_EQ(map.value("twice").toLongLong(), n * 2);

        const QVariantList list = defaults.arrayForKey("list");
        ASSERT_FALSE(list.isEmpty());
        const qint64 listRound = list.first().toLongLong();
        EXPECT_TRUE(listRound == counter || listRound == counter + 1) << listRound;
        EXPECT_EQ(list.size(), listRound % 37 + 1);
        for (const QVariant &v : list)
            EXPECT_EQ(v.toLongLong(), listRound);

        const QVariantList archive = defaults.arrayForKey("archive");
        const qint64 archiveRound = archive.size();
        EXPECT_TRUE(archiveRound == counter || archiveRound == counter + 1) << archiveRound;
        ASSERT_FALSE(archive.isEmpty());
        EXPECT_EQ(archive.first().toByteArray(), QByteArray::number(archiveRound));
        for (qsizetype i = 1; i < archive.size(); ++i)
            if (archive[i].toByteArray() != QByteArray::number(i))
                ADD_FAILURE() << "archive entry " << i << " is " << archive[i].toByteArray().constData();
    }
}

} // namespace
