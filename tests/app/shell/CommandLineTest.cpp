// The built application run as a person runs it, in a process of its own.
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The default of -1 is what a run keeps when it timed out or crashed, so a test comparing with 0
// or 2 fails on either instead of mistaking it for a normal end.
struct AppRun {
    int exitCode = -1;
    QString out;
};

AppRun runApplication(const QStringList &arguments, const QString &home)
{
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ANLAN_HOME"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    app.setProcessEnvironment(env);
    app.start(QStringLiteral(ANLAN_APP_PATH), arguments);
    AppRun run;
    // A run that hangs is killed after 60 seconds and waited for again, so the process is gone
    // before its QProcess is destroyed; the caller then gets -1 and an empty output.
    if (!app.waitForFinished(60000)) {
        app.kill();
        app.waitForFinished();
        return run;
    }
    // QProcess gives a meaningful exit code only after a normal exit, so a crash is mapped to -1
    // here.
    run.exitCode = app.exitStatus() == QProcess::NormalExit ? app.exitCode() : -1;
    run.out = QString::fromUtf8(app.readAllStandardOutput());
    return run;
}

} // namespace

TEST(CommandLineTest, HelpListsTheOptionsAndLeavesTheHomeAlone)
{
    for (const char *option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        QTemporaryDir dir;
        // The path lies inside the temporary folder but is not created, so its existence after the
        // run shows that the application made it.
        const QString home = dir.path() + QStringLiteral("/home");
        const AppRun run = runApplication({QString::fromLatin1(option)}, home);
        EXPECT_EQ(run.exitCode, 0);
        for (const char *listed : {"--screen", "--offscreen", "--screenshots", "--quit-after-first-paint", "URL"})
            EXPECT_TRUE(run.out.contains(QString::fromLatin1(listed))) << listed << " missing from:\n"
                                                                       << run.out.toStdString();
        EXPECT_FALSE(QDir(home).exists()) << "the home was made";
    }
}

TEST(CommandLineTest, QuitAfterFirstPaintPrintsTheTimeAndEnds)
{
    QTemporaryDir home;
    const AppRun run = runApplication({QStringLiteral("--offscreen"), QStringLiteral("--quit-after-first-paint")},
                                   home.path());
    EXPECT_EQ(run.exitCode, 0);
    // The multiline option lets ^ and $ match at line ends, so other output may surround the line.
    // Exactly one decimal is required: "first paint 41.7 ms" matches, "first paint 41 ms" does
    // not.
    EXPECT_TRUE(run.out.contains(QRegularExpression(QStringLiteral("^first paint [0-9]+\\.[0-9] ms$"),
                                                    QRegularExpression::MultilineOption)))
        << run.out.toStdString();
}

TEST(CommandLineTest, OpenTakesOnlyTheScreensItNames)
{
    QTemporaryDir dir;
    const QString home = dir.path() + QStringLiteral("/home");
    const AppRun help = runApplication({QStringLiteral("--help")}, home);
    EXPECT_TRUE(help.out.contains("--open NAME"));
    EXPECT_TRUE(help.out.contains("recharge"));
    EXPECT_TRUE(help.out.contains("donation"));
    // An unknown name must end with status 2, which differs from the -1 of a crash or timeout.
    // Both runs share one home, so the check below covers the help run as well.
    const AppRun wrong = runApplication({QStringLiteral("--open"), QStringLiteral("nowhere")}, home);
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_FALSE(QDir(home).exists()) << "the home was made";
}
