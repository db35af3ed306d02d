/*
 * Checks the greeting view in its two ways of getting text: state 0 shows the strings it was
 * given, state 1 asks the server by message id. Each test scripts the server's reply where one
 * matters, then calls present(), which configures the controller, puts it over a plain root and
 * lets the events run. The reply comes later, so tests wait for the request first and for its
 * effect afterwards.
 */
#include "broadcast/BlessViewController.h"

#include "support/AppServerFixture.h"
#include "support/ScreenDriver.h"
#include "support/Wait.h"

#include "platform/app/Scheduler.h"

#include "devserver/services/BroadcastEndpoints.h"

using devserver::Reply;
using testsupport::ScreenDriver;

namespace {

namespace BroadcastEndpoints = devserver::BroadcastEndpoints;

const QString kBlessPath = BroadcastEndpoints::kFileInfo;

class BlessViewControllerTest : public testsupport::AppServerFixture {
protected:
    void SetUp() override
    {
        AppServerFixture::SetUp();
        root = new platform::ViewController;
        ScreenDriver::show(root);
    }
    BlessViewController *present(qint64 state, const QString &messageId = {})
    {
        auto *bless = new BlessViewController;
        bless->setStateID(state);
        bless->setMessageId(messageId);
        bless->setLabelString("标题");
        bless->setContentString("正文");
        root->presentViewController(bless, false);
        ScreenDriver::settle();
        return bless;
    }
    platform::ViewController *root = nullptr;
};

TEST_F(BlessViewControllerTest, TextAtHandIsShownAtOnceWithoutARequest)
{
    BlessViewController *bless = present(0);
    EXPECT_EQ(ScreenDriver::visibleScreen(), bless);
    EXPECT_EQ(bless->titleLabel()->text(), "标题");
    EXPECT_EQ(bless->messageTextView()->toPlainText(), "正文");
    EXPECT_EQ(bless->titleLabel()->palette().color(QPalette::WindowText), QColor(99, 168, 6));
    // A request would reach the server only after a while, so 100 ms pass before its absence is
    // taken as proof.
    testsupport::settle(100);
    EXPECT_TRUE(server().requests("oa", kBlessPath).isEmpty());
}

TEST_F(BlessViewControllerTest, ByFileCodeFetchesTheBroadcastAndShowsIt)
{
    server().setReply("oa", "POST", kBlessPath,
                      Reply::json(QVariantMap{{"result", QVariantMap{{"fileTitle", "安全提示"}, {"content", "注意防溺水"}}}}));
    BlessViewController *bless = present(1, "88");
    ASSERT_TRUE(waitForRequests(1));
    const auto sent = server().requests("oa", kBlessPath);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().form.value("fileCode"), "88");
    EXPECT_EQ(sent.first().form.value("fileType"), "B");
    // The request having arrived does not mean that the reply is on screen yet, hence this second
    // wait.
    ASSERT_TRUE(testsupport::waitFor([&] { return bless->titleLabel()->text() == "安全提示"; }));
    EXPECT_EQ(bless->messageTextView()->toPlainText(), "注意防溺水");
    EXPECT_EQ(bless->titleLabel()->palette().color(QPalette::WindowText), QColor(99, 168, 6));
}

TEST_F(BlessViewControllerTest, PartialOrFailedRepliesChangeOnlyWhatTheyCarry)
{
    struct Case {
        const char *name;
        Reply reply;
        QString title;
        QString text;
    };
    // The expected texts are empty where the reply brings nothing, not the 标题 and 正文 that
    // present() hands over: in state 1 those strings are not shown.
    const Case cases[] = {
        {"content only", Reply::json(QVariantMap{{"result", QVariantMap{{"content", "只有正文"}}}}), "", "只有正文"},
        {"no result", Reply::json(QVariantMap{{"x", 1}}), "", ""},
        {"result not an object", Reply::json(QVariantMap{{"result", 1}}), "", ""},
        {"failure", Reply::drop(), "", ""},
        {"garbage", Reply::raw("<x>", "text/html"), "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so that waitForRequests(1) below counts this case's request and not one of the
        // case before.
        server().clearRequests();
        server().setReply("oa", "POST", kBlessPath, c.reply);
        BlessViewController *bless = present(1, "F01");
        ASSERT_TRUE(waitForRequests(1));
        // Most cases change nothing on screen, so there is no condition to wait for and a fixed
        // time has to do.
        testsupport::settle(150);
        EXPECT_EQ(bless->titleLabel()->text(), c.title);
        EXPECT_EQ(bless->messageTextView()->toPlainText(), c.text);
        root->dismissViewControllerAnimated(false);
        ScreenDriver::settle();
    }
}

TEST_F(BlessViewControllerTest, CloseButtonDismissesAndALateReplyIsHarmless)
{
    // The 200 ms delay keeps the reply back until the view has been closed.
    server().setReply("oa", "POST", kBlessPath,
                      Reply::json(QVariantMap{{"result", QVariantMap{{"fileTitle", "迟到"}}}}).withDelay(200));
    useManualScheduler();
    BlessViewController *bless = present(1, "F02");
    // A QPointer turns null when its object is destroyed, so waiting on it proves that the
    // controller was deleted and not just hidden.
    QPointer<BlessViewController> guard(bless);
    ScreenDriver::tap(bless->buttonUI());
    ScreenDriver::settle();
    ASSERT_TRUE(testsupport::waitFor([&] { return guard.isNull(); }));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    ASSERT_TRUE(waitForRequests(1));
    // 400 ms outlast the 200 ms delay, so the reply comes in with the controller already gone.
    // Nothing is checked afterwards: getting through this wait is the test.
    testsupport::settle(400);
}

} // namespace
