/*
 * Drives the guide screen against the development server: it shows an event's introduction and
 * common questions, lists the user's own questions and sends new ones. The tests type and tap as a
 * user would, then compare the requests the server received with the toasts, overlays and tables
 * on screen. A login must be in place before the screen opens, because opening it loads the user's
 * list. A tap must wait until the loading overlay is gone.
 */
#include "LearningScreenTest.h"

#include "account/LoginViewController.h"
#include "devserver/HeldReply.h"
#include "devserver/services/CompositionEndpoints.h"
#include "learning/CompoGuideViewController.h"
#include "learning/CompoModel.h"
#include "learning/EventQATableViewCell.h"
#include "learning/QustTableViewCell.h"

#include "platform/ui/NavigationController.h"

#include <QLabel>
#include <QMutex>
#include <QUrlQuery>

namespace {

namespace CompositionEndpoints = devserver::CompositionEndpoints;
using testsupport::ScreenDriver;
using testsupport::waitFor;

// A null text gives an event without common questions, for the tests that are about the user's own
// questions.
std::shared_ptr<CompoModel> event(const QString &commonQuestion)
{
    return CompoModel::parseData({{"eventCode", "EV2026"}, {"eventIntro", "专家一对一指导。"}, {"commonQuestion", commonQuestion}});
}

class CompoGuideViewControllerTest : public LearningScreenTest {
protected:
    CompoGuideViewController *open(std::shared_ptr<CompoModel> model)
    {
        guide = new CompoGuideViewController;
        // The model is set before the screen is presented, so the event is there when the view is
        // first shown.
        guide->setModel(std::move(model));
        presentScreen(guide.data());
        ScreenDriver::settle();
        return guide;
    }
    // Replaces the whole text and returns right after the tap, without waiting for a reply.
    // Callers wait for the toast or the list themselves.
    void ask(const QString &text)
    {
        guide->textView()->setPlainText(text);
        ScreenDriver::tap(guide->upButton());
    }
    QList<devserver::Request> asks() { return requestsTo(CompositionEndpoints::kAskRole, CompositionEndpoints::kAsk); }
    QList<devserver::Request> lists() { return requestsTo(CompositionEndpoints::kQuestionsRole, CompositionEndpoints::kQuestions); }
    // The first list has come back and its overlay, which takes taps, is gone.
    bool waitForFirstList()
    {
        // Both halves are needed: a recorded request only shows that the server was asked, while
        // the missing overlay shows that the screen has finished with the reply. A second list
        // request would also keep this from becoming true.
        return waitFor([&] { return lists().size() == 1 && guide->hud() == nullptr; });
    }
    bool loginShown() const { return dynamic_cast<LoginViewController *>(ScreenDriver::visibleScreen()) != nullptr; }

    QPointer<CompoGuideViewController> guide;
};

TEST_F(CompoGuideViewControllerTest, TheIntroductionAndCommonQuestionsComeFromTheEvent)
{
    logIn("U0004");
    open(event("Q :第一问A :第一答Q :第二问\n第二行A :第二答"));
    EXPECT_EQ(guide->title(), "专家指导区");
    EXPECT_EQ(guide->introLabel()->text(), "专家一对一指导。");
    ASSERT_EQ(guide->qaArray().size(), 2);
    EXPECT_EQ(guide->qaArray()[1].questString, "第二问\n第二行");
    auto *table = guide->qaTableView();
    ASSERT_EQ(table->numberOfRowsInSection(0), 2);
    // The table is as high as its rows together, so it needs no scrolling of its own. The height
    // is worked out from the same texts the table shows.
    const int rows = EventQATableViewCell::rowHeight(guide->qaArray()[0]) + EventQATableViewCell::rowHeight(guide->qaArray()[1]);
    EXPECT_EQ(guide->qaTableFrame().height(), rows);
    auto *cell = qobject_cast<EventQATableViewCell *>(table->cellForRowAtIndexPath({0, 1}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->ansLabel()->text(), "第二答");
    // QRect::bottom() is the last row of pixels inside the rectangle, so + 1 gives the first row
    // below the question and + 5 the gap before the answer's image.
    EXPECT_EQ(cell->ansIV()->y(), cell->questLabel()->geometry().bottom() + 1 + 5);
    EXPECT_FALSE(guide->navigationController()->isNavigationBarHidden());

    // No event, or no common questions: an empty table of no height.
    for (auto model : {std::shared_ptr<CompoModel>(), event(QString())}) {
        // The screen from the round before is taken down first; open() then points guide at a new
        // one.
        host->dismissViewControllerAnimated(false);
        ScreenDriver::settle();
        open(model);
        EXPECT_EQ(guide->qaTableView()->numberOfRowsInSection(0), 0);
        EXPECT_EQ(guide->qaTableFrame().height(), 0);
    }
}

TEST_F(CompoGuideViewControllerTest, AskingReloadsTheUsersQuestions)
{
    logIn("U0004");
    open(event(QString()));
    ASSERT_TRUE(waitForFirstList());
    EXPECT_EQ(lists().first().query.value("userCode"), "U0004");
    EXPECT_TRUE(guide->questArray().isEmpty());

    // Chinese and odd characters arrive intact, as UTF-8 percent escapes.
    const QString question = QStringLiteral("诗歌可以参赛吗？ a&b=c+d %20 #1");
    ask(question);
    ASSERT_TRUE(waitForToast("咨询成功！"));
    ASSERT_EQ(asks().size(), 1);
    // Unescaped, the & and # would end the value early, the + could be read as a blank, and the
    // %20 would turn into one. An equal text therefore shows that each was escaped.
    EXPECT_EQ(asks().first().query.value("content"), question);
    EXPECT_EQ(asks().first().query.value("userCode"), "U0004");
    // The decoded value alone would not show which encoding was sent. 诗 is U+8BD7, which is E8 AF
    // 97 in UTF-8.
    EXPECT_TRUE(asks().first().rawQuery.contains("%E8%AF%97"));
    // The toast and the filled list are separate results, so the list gets its own wait. The two
    // list requests counted next are the one on opening and the one after the ask.
    ASSERT_TRUE(waitFor([&] { return guide->questArray().size() == 1; }));
    EXPECT_EQ(lists().size(), 2);
    EXPECT_EQ(guide->textView()->toPlainText(), question); // the box keeps its text
    clock->advance(2000);

    ask(QStringLiteral("第二个问题"));
    ASSERT_TRUE(waitFor([&] { return guide->questArray().size() == 2; }));
    EXPECT_EQ(guide->questArray()[0].content, question);
    // Two questions without answers make a table 140 high, and the scrolled content ends 70 below
    // it.
    EXPECT_EQ(guide->tableFrame().height(), 140);
    EXPECT_EQ(guide->scrollView()->contentSize().height(), guide->tableFrame().bottom() + 1 + 70);
    // Scrolled to the end so that the second row is on show when its cell is fetched.
    guide->scrollView()->setContentOffset(guide->scrollView()->maximumOffset());
    ScreenDriver::settle();
    auto *cell = qobject_cast<QustTableViewCell *>(guide->tableView()->cellForRowAtIndexPath({0, 1}));
    ASSERT_NE(cell, nullptr);
    // Only the end is compared, because the asker comes before the colon in the same label.
    EXPECT_TRUE(cell->askerLabel()->text().endsWith(":第二个问题"));
    // Ten characters is the length of a date such as 2016-04-07, without a time of day.
    EXPECT_EQ(cell->askTimeLabel()->text().size(), 10);
    EXPECT_TRUE(cell->answerView()->isHidden());
}

// One message at a time: while the questions load again after an ask, only their overlay
// shows; "咨询成功！" comes once the overlay has gone.
TEST_F(CompoGuideViewControllerTest, AnAskSaysItsSuccessOnceTheReloadOverlayHasGone)
{
    logIn("U0004");
    open(event(QString()));
    ASSERT_TRUE(waitForFirstList());
    // The reload's answer is held until the test lets it go.
    QMutex heldMutex;
    // The server's callback writes this while the test polls it, so each side takes heldMutex
    // first.
    devserver::HeldReply held;
    const devserver::Reply list = devserver::Reply::json(QVariantList{});
    // Set only after the first list has come back, so the request that is held is the reload and
    // not the one made on opening.
    server().setReply(CompositionEndpoints::kQuestionsRole, "GET", CompositionEndpoints::kQuestions, devserver::Reply::held(60'000, list, [&](const devserver::HeldReply &h) {
                          const QMutexLocker lock(&heldMutex);
                          held = h;
                      }));
    ask(QStringLiteral("问题"));
    // An open held reply proves that the reload has reached the server. Looking at the overlays
    // earlier could catch the moment before the reload began.
    ASSERT_TRUE(waitFor([&] {
        const QMutexLocker lock(&heldMutex);
        return held.isOpen();
    }));
    ScreenDriver::settle();
    // Comparing the whole list, not just looking for one text, also shows that the success toast
    // is not there yet.
    EXPECT_EQ(ScreenDriver::overlayTexts(), QStringList{QStringLiteral("加载中...")}) << "while the list loads again";

    {
        // The lock ends with this block, so it is not held during the wait for the toast.
        const QMutexLocker lock(&heldMutex);
        ASSERT_TRUE(held.answer(list));
    }
    ASSERT_TRUE(waitForToast("咨询成功！"));
    EXPECT_EQ(ScreenDriver::overlayTexts(), QStringList{QStringLiteral("咨询成功！")}) << "once the list is back";
    EXPECT_EQ(guide->hud(), nullptr);
}

TEST_F(CompoGuideViewControllerTest, AskingAnswersEachResult)
{
    logIn("U0004");
    open(event(QString()));
    ASSERT_TRUE(waitForFirstList());
    struct Case {
        const char *name;
        // Without a value the server's own handling answers. Those cases stand first in the table,
        // before a reply is set for the ask address.
        std::optional<devserver::Reply> reply;
        QString text;
        const char *toast;
    };
    const QList<Case> cases{
        {"empty question", std::nullopt, "", "信息不能为空"},
        {"a question of 1,001 characters", std::nullopt, QString(1001, QChar(0x5b57)), "信息不能为空"},
        // 20,000 characters in a query make a request head the server refuses: no reply.
        {"a question of 20,000 characters", std::nullopt, QString(20000, QChar(0x5b57)), "咨询失败！"},
        {"refused", devserver::Reply::json(QVariantMap{{"result", 0}}), "问题", "咨询失败！"},
        {"no reply", devserver::Reply::drop(), "问题", "咨询失败！"},
        {"a list", devserver::Reply::json(QVariantList{1}), "问题", "咨询失败！"},
        {"result as text", devserver::Reply::json(QVariantMap{{"result", "1"}}), "问题", "咨询成功！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.reply)
            server().setReply(CompositionEndpoints::kAskRole, "GET", CompositionEndpoints::kAsk, *c.reply);
        ask(c.text);
        ASSERT_TRUE(waitForToast(c.toast));
        // The refused request is never recorded, so last() would return the case before it: each 字
        // takes three UTF-8 bytes, nine characters when escaped, which makes a query of 180,000
        // characters. The empty and the 1,001-character questions are compared, which shows that
        // the screen sends them and leaves the judgement to the reply.
        if (c.text.size() < 20000) {
            EXPECT_EQ(asks().last().query.value("content"), c.text);
        }
        EXPECT_EQ(guide->textView()->toPlainText(), c.text);
        // A success loads the list again; its overlay takes taps until the list is back.
        ASSERT_TRUE(waitFor([&] { return guide->hud() == nullptr; }));
        // Several neighbouring cases expect the same toast, for instance four times 咨询失败！ in a
        // row. Moving the clock on keeps the toast of one case from being taken for that of the
        // next.
        clock->advance(3000);
        ScreenDriver::settle();
    }
    // A list that fails after a success keeps what it showed; the question was taken, and
    // that is what is said.
    const qsizetype shown = guide->questArray().size();
    // A map where a list is expected makes the reload fail, although the request itself gets an
    // answer.
    server().setReply(CompositionEndpoints::kQuestionsRole, "GET", CompositionEndpoints::kQuestions, devserver::Reply::json(QVariantMap{{"rows", 1}}));
    server().setReply(CompositionEndpoints::kAskRole, "GET", CompositionEndpoints::kAsk, devserver::Reply::json(QVariantMap{{"result", 1}}));
    ask("问题");
    ASSERT_TRUE(waitForToast("咨询成功！"));
    // The success toast waits for the reload to end, so by now the failed list has been dealt with
    // and its own message would have shown.
    EXPECT_FALSE(toasts().contains("网络有问题，请稍候再试"));
    EXPECT_EQ(guide->questArray().size(), shown);
}

TEST_F(CompoGuideViewControllerTest, NobodyLoggedInOrNoUserCodeMeansTheLoginAndNothingSent)
{
    struct Case {
        const char *name;
        // Puts the stored login into the state under test. It runs before the screen opens,
        // because the opening itself already asks who is logged in.
        std::function<void()> state;
    };
    const QList<Case> cases{
        {"logged out", [] {}},
        {"logged in without a stored user", [] { defaults().setBool(true, "loginState"); }},
        {"a stored user the shell does not count as logged in",
         [] { defaults().setObject(QVariantMap{{"userCode", "U0004"}}, "OAUserDic"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.state();
        open(event(QString()));
        ASSERT_TRUE(waitFor([&] { return loginShown(); }));
        // The login covers the guide and has to go before the button below it can be tapped. The
        // ask must then bring it up a second time.
        guide->presentedViewController()->dismissViewControllerAnimated(false);
        ScreenDriver::settle();
        ask("问题");
        ASSERT_TRUE(waitFor([&] { return loginShown(); }));
        // Gives a request sent by mistake time to arrive; without it the two empty lists would
        // prove little.
        testsupport::settle();
        EXPECT_TRUE(lists().isEmpty());
        EXPECT_TRUE(asks().isEmpty());
        guide->presentedViewController()->dismissViewControllerAnimated(false);
        host->dismissViewControllerAnimated(false);
        ScreenDriver::settle();
        // Both keys are removed whatever the case has set, so the next one starts logged out.
        defaults().removeObjectForKey("loginState");
        defaults().removeObjectForKey("OAUserDic");
    }
}

} // namespace
