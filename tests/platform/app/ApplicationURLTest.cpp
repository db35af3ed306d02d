/*
 * Tests which addresses the shared Application says it can open, and what it records when asked to
 * open them. For dialling, a value set on the application wins over the environment variable,
 * which wins over config.json in the home. The tests share one application object, so each sets up
 * the dialling state it relies on.
 */
#include "platform/app/Application.h"
#include "platform/app/ApplicationHome.h"

#include "support/HomeTest.h"

#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using ApplicationURLTest = testsupport::HomeTest;

TEST_F(ApplicationURLTest, DialingIsAnsweredFromTheSettingTheEnvironmentOrTheHomesConfiguration)
{
    platform::Application &app = platform::Application::sharedApplication();
    const QUrl dial(QStringLiteral("tel:0"));
    const QByteArray saved = qgetenv("ANLAN_CAN_DIAL");
    // A value left in the tester's environment would otherwise decide the first answer.
    qunsetenv("ANLAN_CAN_DIAL");
    EXPECT_FALSE(app.canOpenURL(dial));

    QFile config(platform::ApplicationHome::path() + QStringLiteral("/config.json"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(R"({"canDial": true})");
    config.close();
    // The same object said false a moment ago, so the file has to be looked at when asked, not
    // once at the start.
    EXPECT_TRUE(app.canOpenURL(dial));
    qputenv("ANLAN_CAN_DIAL", "no");
    EXPECT_FALSE(app.canOpenURL(dial));
    app.setCanDial(true);
    EXPECT_TRUE(app.canOpenURL(dial));
    // A null array means the variable was unset, an empty one that it was set to nothing; each is
    // put back as it was.
    if (saved.isNull())
        qunsetenv("ANLAN_CAN_DIAL");
    else
        qputenv("ANLAN_CAN_DIAL", saved);

    EXPECT_TRUE(app.canOpenURL(QUrl("https://a.cn")));
    EXPECT_TRUE(app.canOpenURL(QUrl("mailto:li@school.cn")));
    EXPECT_FALSE(app.canOpenURL(QUrl("wx123://pay")));
}

TEST_F(ApplicationURLTest, OpeningRecordsAndAnnouncesWhatCouldBeOpened)
{
    platform::Application &app = platform::Application::sharedApplication();
    app.setCanDial(false);
    QSignalSpy spy(&app, &platform::Application::urlOpened);
    EXPECT_TRUE(app.openURL(QUrl("http://a.cn/x")));
    EXPECT_FALSE(app.openURL(QUrl("tel:0571")));
    EXPECT_FALSE(app.openURL(QUrl()));
    app.setCanDial(true);
    EXPECT_TRUE(app.openURL(QUrl("tel:0571")));
    // The refused and the empty address leave no record and no signal: two entries, two signals.
    EXPECT_EQ(app.openedURLs(), (QList<QUrl>{QUrl("http://a.cn/x"), QUrl("tel:0571")}));
    EXPECT_EQ(spy.count(), 2);
}

} // namespace
