// The comment writer against the news server.
#include "NewsScreenFixture.h"

#include "core/CustomTextView.h"
#include "news/ReviewNewsViewController.h"

#include "support/LayoutCheck.h"

#include "platform/ui/Window.h"

using devserver::Reply;
using testsupport::ScreenDriver;
using testsupport::waitFor;
namespace E = devserver::NewsEndpoints;

namespace {

class ReviewNewsViewControllerTest : public NewsScreenFixture {
protected:
    // The plain controller goes in first, so the writer has a screen beneath it when it leaves.
    ReviewNewsViewController *openWriter()
    {
        open(new platform::ViewController); // something to go back to
        auto *writer = new ReviewNewsViewController;
        writer->setArticleId("111018");
        return open(writer);
    }
    // The keys go to whatever holds the focus, so the window is activated and the text view
    // clicked before typing.
    void type(ReviewNewsViewController *writer, const QString &text)
    {
        ScreenDriver::activateWindow();
        ScreenDriver::click(writer->textView());
        ScreenDriver::typeKeys(text);
    }
    // ASSERT_TRUE returns only from this helper: a missing button fails the test, but the caller
    // carries on with its next line.
    void send() { ASSERT_TRUE(ScreenDriver::tapText("发送")); }
};

// 发送 is a button as small as its words: set against the window's side, its last stroke
// reads as cut.
TEST_F(ReviewNewsViewControllerTest, TheSendButtonIsDrawnWholeInsideTheWindow)
{
    openWriter();
    ScreenDriver::settle();
    // Checked first, because with no button at all the empty list expected below would prove
    // nothing.
    ASSERT_NE(ScreenDriver::findOne("发送"), nullptr);
    EXPECT_EQ(testsupport::LayoutCheck::barItemsAtTheSide(ScreenDriver::window()), QStringList());
}

TEST_F(ReviewNewsViewControllerTest, TheWriterPostsInOrderAndGoesBackAfterSuccess)
{
    logIn();
    ReviewNewsViewController *writer = openWriter();
    EXPECT_EQ(writer->title(), "发表评论");
    EXPECT_EQ(writer->textView()->placeholder(), "请文明发言，遵守法律法规");
    // Nothing has been typed yet. The single post counted further down also shows that this tap
    // sent no request.
    send();
    EXPECT_TRUE(toastShown("请输入评论内容", writer->view()));
    clearToasts(writer->view());

    // Two blanks count as content: only a truly empty text is turned away, and the blanks are
    // posted untrimmed.
    type(writer, "  ");
    send();
    ASSERT_TRUE(waitFor([&] { return toastShown("评论成功", writer->view()); }));
    const auto posts = requestsTo(E::kWriteComment);
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(keysInOrder(posts.first()), (QStringList{"content", "anonymousType", "articleId", "userId", "userName"}));
    EXPECT_EQ(posts.first().form.value("content"), "  ");
    EXPECT_EQ(posts.first().form.value("userName"), "张老师");
    EXPECT_EQ(ScreenDriver::visibleScreen(), writer);
    // The return is due 1500 ms after success: at 1499 the writer must still be on show, and one
    // more millisecond takes it away.
    scheduler->advance(1499);
    ScreenDriver::settle();
    EXPECT_EQ(ScreenDriver::visibleScreen(), writer);
    scheduler->advance(1);
    ScreenDriver::settle();
    EXPECT_NE(ScreenDriver::visibleScreen(), writer);
}

TEST_F(ReviewNewsViewControllerTest, RefusedPostsKeepTheTextAndSayWhy)
{
    // The login has an empty name here, so the form must leave out userName altogether rather than
    // send it blank.
    logIn(QStringLiteral("U0001"), QString());
    ReviewNewsViewController *writer = openWriter();
    struct Case {
        const char *name;
        Reply reply;
        const char *toast; // null: none
    };
    const Case cases[] = {
        {"fail", Reply::json(QVariantMap{{"result", "fail"}}), "评论失败"},
        {"word_error", Reply::json(QVariantMap{{"result", "word_error"}}), "评论内容非法"},
        {"other", Reply::json(QVariantMap{{"result", "maybe"}}), nullptr},
        {"no reply", Reply::drop(), nullptr},
    };
    // Typed once for all cases, so each later case sends the text that the refusal before it left
    // in place.
    type(writer, "你好");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server().clearRequests();
        server().setReply(E::kRole, "POST", E::kWriteComment, c.reply);
        send();
        ASSERT_TRUE(waitFor([&] { return requestsTo(E::kWriteComment).size() == 1; }));
        // A logged request does not mean that its reply has been handled, so the wait goes on
        // until the overlay is gone too.
        ASSERT_TRUE(waitFor([&] { return !ScreenDriver::overlayTexts(writer->view()).contains("发表评论"); }));
        ScreenDriver::settle();
        EXPECT_FALSE(requestsTo(E::kWriteComment).first().form.contains("userName"));
        if (c.toast) {
            EXPECT_TRUE(toastShown(c.toast, writer->view()));
        }
        EXPECT_EQ(writer->textView()->toPlainText(), "你好");
        // 2000 ms is past the 1500 ms after which a success goes back, so a return wrongly
        // scheduled by a refusal would show here.
        scheduler->advance(2000);
        ScreenDriver::settle();
        EXPECT_EQ(ScreenDriver::visibleScreen(), writer);
        clearToasts(writer->view());
    }
}

TEST_F(ReviewNewsViewControllerTest, LoggedOutNothingIsSent)
{
    ReviewNewsViewController *writer = openWriter();
    type(writer, "你好");
    send();
    EXPECT_TRUE(toastShown("请登录后操作", writer->view()));
    // Pending events run before the log is read, so that a post sent late would still be caught.
    ScreenDriver::settle();
    EXPECT_TRUE(requestsTo(E::kWriteComment).isEmpty());
}

} // namespace
