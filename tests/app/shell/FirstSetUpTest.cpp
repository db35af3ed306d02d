/*
 * Runs the first set-up and checks its three effects: a report posted to the server, a local
 * notification with the welcome text, and a marker file. The marker decides whether a later call
 * does anything, and runOnce tells by its result whether it did. The tests cover a repeated call,
 * a report that gets no reply and a marker that cannot be read.
 */
#include "core/AreaTagTriple.h"
#include "shell/FirstSetUp.h"
#include "core/TerminalOpenReport.h"

#include "support/AppServerFixture.h"
#include "support/Wait.h"

#include "platform/app/Application.h"

#include <QFile>

namespace {

const QString kSetUpReport = "/qovd_cms/addTerminalOpenTotalToInterface";

class FirstSetUpTest : public testsupport::AppServerFixture {};

TEST_F(FirstSetUpTest, AreaTagsAreThePlainConcatenations)
{
    EXPECT_EQ(AreaTagTriple::tags("浙江省", "杭州市", "西湖区"),
              QStringList({"浙江省", "浙江省杭州市", "浙江省杭州市西湖区"}));
}

TEST_F(FirstSetUpTest, FirstFixWelcomesMarksAndReportsOnlyOnce)
{
    const QVariantMap report = TerminalOpenReport::params(1700000000123, "浙江省", "杭州市", "西湖区");
    EXPECT_TRUE(FirstSetUp::runOnce(report));
    // The server's log is read only after the request has arrived; reading it straight after
    // runOnce could find it empty.
    ASSERT_TRUE(waitForRequests(1));
    const auto sent = server().requests("education", kSetUpReport);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().method, "POST");
    EXPECT_EQ(sent.first().form.value("openTime"), "1700000000123");
    EXPECT_EQ(sent.first().form.value("provinceName"), "浙江省");
    EXPECT_EQ(sent.first().form.value("cityName"), "杭州市");
    EXPECT_EQ(sent.first().form.value("districtName"), "西湖区");
    EXPECT_EQ(sent.first().form.value("terminalOs"), "iOS");
    const auto notes = platform::Application::sharedApplication().presentedLocalNotifications();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes.first().alertBody, FirstSetUp::welcomeText());
    EXPECT_TRUE(QFile::exists(FirstSetUp::markerPath()));

    EXPECT_FALSE(FirstSetUp::runOnce(report));
    // A second report would need a moment to arrive, so the count is taken after a pause.
    testsupport::settle(100);
    EXPECT_EQ(server().requests("education", kSetUpReport).size(), 1);
    EXPECT_EQ(platform::Application::sharedApplication().presentedLocalNotifications().size(), 1);
}

TEST_F(FirstSetUpTest, MarkerIsWrittenEvenWhenTheReportFails)
{
    server().setReply("education", "POST", kSetUpReport, devserver::Reply::drop());
    EXPECT_TRUE(FirstSetUp::runOnce(TerminalOpenReport::params(1, "a", "b", "c")));
    ASSERT_TRUE(waitForRequests(1));
    // The report differs from the first one in its time, 2 instead of 1, and is still refused: the
    // marker decides, not the report's content.
    EXPECT_FALSE(FirstSetUp::runOnce(TerminalOpenReport::params(2, "a", "b", "c")));
}

TEST_F(FirstSetUpTest, UnreadableMarkerCountsAsMissing)
{
    // QFile does not create missing folders, so the marker's folder is made before the file is
    // opened.
    QDir().mkpath(QFileInfo(FirstSetUp::markerPath()).absolutePath());
    QFile marker(FirstSetUp::markerPath());
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.write("\x01garbage");
    // Closing writes the buffered bytes to disk before runOnce looks at the marker.
    marker.close();
    EXPECT_TRUE(FirstSetUp::runOnce(TerminalOpenReport::params(1, "a", "b", "c")));
    // The refusal shows that the run before replaced the garbage with a marker that can be read.
    EXPECT_FALSE(FirstSetUp::runOnce(TerminalOpenReport::params(1, "a", "b", "c")));
}

} // namespace
