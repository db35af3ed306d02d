/*
 * Plays exam activities through the real screens against the dev server, from the activity list
 * through ticking, submitting and drawing a prize to the result board and the review. The
 * fixture's helpers tap widgets and hand back the request the server recorded, so a test can
 * compare the form that was sent as well as the text on show. Their order matters: an accepted
 * submit brings the picture that drawBy taps, and a completed draw brings the prize view that
 * onFromPrize leaves. Later tests cover refused or lost uploads, a failed level, and boards and
 * reviews fed with hand-made values.
 */
#include "ExamScreenTest.h"

#include "learning/ActivityViewController.h"
#include "learning/AnswerCell.h"
#include "learning/AnswerQuestionViewController.h"
#include "learning/AnswerTableView.h"
#include "learning/ContentLabel.h"
#include "learning/ExamPaperViewController.h"
#include "learning/LookResultViewController.h"
#include "support/LayoutCheck.h"
#include "learning/PageCell.h"
#include "learning/QuestionTableView.h"
#include "learning/ResultViewController.h"

#include <QLabel>
#include <QPushButton>

namespace {

namespace ExamEndpoints = devserver::ExamEndpoints;
using testsupport::ScreenDriver;

// A failed ASSERT inside a void helper such as tick or onFromPrize returns from that helper only;
// the calling test runs on. A test that needs a screen or a view must therefore assert it itself.
class ExamPlayTest : public ExamScreenTest {
protected:
    // The user set here is the one the tests expect back as userId in the upload and userCode in
    // the draw, so a change of user has to reach those checks too.
    void SetUp() override
    {
        ExamScreenTest::SetUp();
        logIn("U0004");
        setLocation("U0004");
    }
    // Waits until the screen on top of the navigation stack is a T. The pointer is assigned inside
    // the polled condition, so a timeout leaves it null and callers assert it before use.
    template <class T>
    T *top()
    {
        T *screen = nullptr;
        testsupport::waitFor([&] { return (screen = dynamic_cast<T *>(nav->topViewController())) != nullptr; });
        return screen;
    }
    // Option numbers count from 0, but row 0 of a page holds the question, so option 1 is tapped
    // at row 2. The tap lands on whichever page is current.
    static void tick(AnswerQuestionViewController *s, int option)
    {
        TitleTableView *page = s->tableView()->pageTable(s->tableView()->currentPage());
        ASSERT_NE(page, nullptr);
        ScreenDriver::tapRow(page, {0, option + 1});
        ScreenDriver::settle();
    }
    // Every option of a page of questions shows its text whole in its row: checked as the
    // page first shows, then turned with the wheel down to its last option.
    static void expectOptionsWhole(platform::TableView *page)
    {
        ASSERT_NE(page, nullptr);
        // Options fill rows 1 to last: a question with three options has four rows, and last is 3.
        const int last = page->numberOfRowsInSection(0) - 1;
        const auto check = [&](const char *when) {
            SCOPED_TRACE(when);
            for (int r = 1; r <= last; ++r) {
                auto *cell = qobject_cast<AnswerCell *>(page->cellForRowAtIndexPath({0, r}));
                // A row out of view may have no cell. It is passed over here, and the second run
                // of the check takes up the rows the wheel has brought in.
                if (!cell || !cell->isVisible())
                    continue;
                QLabel *text = cell->contentLabel();
                // The first check asks whether the wrapped text needs more height than its label
                // has; the second whether the label itself, mapped into the cell, sticks out of
                // the row. Either one alone would miss the other way of cutting text off.
                EXPECT_LE(text->heightForWidth(text->width()), text->height()) << qPrintable(text->text());
                EXPECT_TRUE(cell->rect().contains(QRect(text->mapTo(cell, QPoint(0, 0)), text->size())))
                    << qPrintable(text->text());
            }
            EXPECT_EQ(testsupport::LayoutCheck::clippedTexts(page), QStringList());
        };
        check("as the page shows");
        // One wheel notch is 120, negative to scroll down. The loop ends as soon as the last row
        // has a cell, and the limit of ten turns makes a page that won't scroll fail at the
        // assertion below instead of hanging.
        for (int turn = 0; turn < 10 && !page->cellForRowAtIndexPath({0, last}); ++turn)
            ScreenDriver::wheelAt(page, QPoint(page->width() / 2, page->height() / 2), -120);
        ScreenDriver::settle();
        ASSERT_NE(page->cellForRowAtIndexPath({0, last}), nullptr) << "the wheel brings the last option";
        check("turned to the last option");
    }
    // As the page first shows, before any turn of the wheel: the question and every option
    // lie whole inside the page, so none starts half hidden at the page's foot over the bar.
    static void expectEveryRowOnShow(platform::TableView *page)
    {
        ASSERT_NE(page, nullptr);
        ScreenDriver::settle();
        // An offset of 0 shows the page has not been scrolled, so the positions measured below are
        // those of its first showing.
        EXPECT_EQ(page->contentOffset().y(), 0);
        for (int r = 0; r < page->numberOfRowsInSection(0); ++r) {
            platform::TableViewCell *cell = page->cellForRowAtIndexPath({0, r});
            // Here a row without a cell is a failure, whereas expectOptionsWhole just skips it.
            ASSERT_NE(cell, nullptr) << "row " << r << " not on show";
            const QRect inPage(cell->mapTo(page, QPoint(0, 0)), cell->size());
            EXPECT_TRUE(page->rect().contains(inPage))
                << "row " << r << " at y " << inPage.y() << " to " << inPage.bottom() << " in a page " << page->height()
                << " tall";
        }
    }
    // Submits and confirms; answers the upload's form once it arrived.
    devserver::Request submit(AnswerQuestionViewController *s)
    {
        const int before = requestsTo(ExamEndpoints::kScoreUpload).size();
        ScreenDriver::tap(ScreenDriver::findByName("submitItem", s->view()));
        ScreenDriver::settle();
        platform::AlertView *confirm = alertTitled("确认");
        // An ASSERT can't be used in a function that returns a value, hence the EXPECT followed by
        // an early return.
        EXPECT_NE(confirm, nullptr);
        if (!confirm)
            return {};
        confirm->pressButton(1);
        EXPECT_TRUE(waitForReply(ExamEndpoints::kScoreUpload, before));
        ScreenDriver::settle();
        return requestsTo(ExamEndpoints::kScoreUpload).value(before);
    }
    // Taps the level's picture; answers the draw's form once it arrived.
    devserver::Request drawBy(AnswerQuestionViewController *s)
    {
        const int before = requestsTo(ExamEndpoints::kPassAward).size();
        EXPECT_NE(s->topicView(), nullptr);
        if (!s->topicView())
            return {};
        ScreenDriver::tap(s->topicView()->picButton());
        EXPECT_TRUE(waitForReply(ExamEndpoints::kPassAward, before));
        ScreenDriver::settle();
        return requestsTo(ExamEndpoints::kPassAward).value(before);
    }
    // Taps the prize view's visible button; waits for the next level (or the last toast).
    void onFromPrize(AnswerQuestionViewController *s)
    {
        ASSERT_NE(s->awardView(), nullptr);
        // The prize view shows one button after a win and the other after a blank draw; the
        // visible one is tapped, so the helper fits both outcomes.
        QPushButton *button = s->awardView()->drawNextButton()->isVisible() ? s->awardView()->drawNextButton()
                                                                            : s->awardView()->nextButton();
        const int before = requestsTo(ExamEndpoints::kPapers).size();
        // Read before the tap, since moving on to the next level may change it.
        const int paper = s->paperNum();
        ScreenDriver::tap(button);
        // The last level asks for no further paper, so waiting there would time out. With three
        // levels, indexes 0 and 1 wait and index 2 does not.
        if (paper < s->modelArray().size() - 1) {
            ASSERT_TRUE(waitForReply(ExamEndpoints::kPapers, before));
        }
        ScreenDriver::settle();
    }
};

TEST_F(ExamPlayTest, TheThreeLevelsOfTheDemoActivityFromTheListToTheReview)
{
    auto *list = push(new ActivityViewController);
    ASSERT_TRUE(testsupport::waitFor([&] { return list->tableView()->numberOfRowsInSection(0) == 3; }));
    ScreenDriver::tapRow(list->tableView(), {0, 0});
    auto *papers = top<ExamPaperViewController>();
    ASSERT_NE(papers, nullptr);
    ASSERT_TRUE(testsupport::waitFor([&] { return papers->paperTableView()->numberOfRowsInSection(0) == 1; }));
    ScreenDriver::tapRow(papers->paperTableView(), {0, 0});
    auto *play = top<AnswerQuestionViewController>();
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(testsupport::waitFor([&] { return play->questionNumLabel()->text() == "1/1"; }));
    EXPECT_EQ(play->title(), "第一关 消防安全");

    // Level 1, answered right 95 seconds after the screen opened.
    tick(play, 1);
    // The test clock moves only when told to, so the upload's timingTime can be checked to the
    // millisecond.
    clock->advance(95'000);
    devserver::Request upload = submit(play);
    EXPECT_EQ(upload.method, "POST");
    EXPECT_EQ(upload.form.value("scores"), "10");
    EXPECT_EQ(upload.form.value("examinationPaperCode"), "P101");
    EXPECT_EQ(upload.form.value("subjectCode"), "S001");
    EXPECT_EQ(upload.form.value("timingTime"), "95000");
    EXPECT_EQ(upload.form.value("userId"), "U0004");
    ASSERT_NE(play->topicView(), nullptr);
    EXPECT_EQ(play->topicView()->pictureName(), "闯关成功.png");

    // The draw's time still counts from the opening of the screen: 95000 at the upload plus 10000
    // here gives the 105000 expected below.
    clock->advance(10'000);
    devserver::Request draw = drawBy(play);
    EXPECT_EQ(draw.form.value("scores"), "10") << "the same score as the upload";
    EXPECT_EQ(draw.form.value("paperCode"), "P101");
    EXPECT_EQ(draw.form.value("subjectCode"), "S001");
    EXPECT_EQ(draw.form.value("timingTime"), "105000");
    EXPECT_EQ(draw.form.value("userCode"), "U0004");
    ASSERT_NE(play->awardView(), nullptr);
    EXPECT_TRUE(testsupport::waitFor([&] { return play->topicView() == nullptr; }));
    EXPECT_EQ(play->awardView()->titleLabel()->text(), "恭喜您！");
    EXPECT_EQ(play->awardView()->contentLabel()->text(), "10元话费充值卡");
    EXPECT_EQ(play->awardView()->awaNumLabel()->text(), "A1");
    EXPECT_EQ(play->awardView()->backgroundName(), "红包抽到奖励.png");
    EXPECT_TRUE(play->awardView()->drawNextButton()->isVisible());
    EXPECT_FALSE(play->awardView()->nextButton()->isVisible());

    // Level 2: both right options, the third ticked before the first; the draw wins nothing.
    onFromPrize(play);
    EXPECT_EQ(requestsTo(ExamEndpoints::kPapers).last().query.value("paperCode"), "P102");
    EXPECT_EQ(play->title(), "第二关 出行安全");
    EXPECT_EQ(play->questionNumLabel()->text(), "1/1");
    EXPECT_TRUE(play->ticked().value(0).isEmpty()) << "a new level starts without ticks";
    // This has to come before expectOptionsWhole, which turns the wheel and would leave the page
    // away from its first position.
    expectEveryRowOnShow(play->tableView()->pageTable(play->tableView()->currentPage()));
    expectOptionsWhole(play->tableView()->pageTable(play->tableView()->currentPage()));
    // Ticked out of order on purpose: the full 10 points below show that the order of ticking
    // doesn't count.
    tick(play, 2);
    tick(play, 0);
    upload = submit(play);
    EXPECT_EQ(upload.form.value("scores"), "10");
    EXPECT_EQ(upload.form.value("examinationPaperCode"), "P102");
    draw = drawBy(play);
    EXPECT_EQ(draw.form.value("paperCode"), "P102");
    ASSERT_NE(play->awardView(), nullptr);
    EXPECT_EQ(play->awardView()->titleLabel()->text(), "很遗憾，没有抽中红包");
    EXPECT_EQ(play->awardView()->contentLabel()->text(), "不要灰心，再接再励，下一关还有机会哦。");
    EXPECT_EQ(play->awardView()->awaNumLabel()->text(), "让我们继续下一关答题吧");
    EXPECT_EQ(play->awardView()->backgroundName(), "红包未中奖.png");
    EXPECT_TRUE(play->awardView()->nextButton()->isVisible());

    // Level 3, the last: won again; then there is no next level.
    onFromPrize(play);
    EXPECT_EQ(requestsTo(ExamEndpoints::kPapers).last().query.value("paperCode"), "P103");
    expectEveryRowOnShow(play->tableView()->pageTable(play->tableView()->currentPage()));
    tick(play, 0);
    submit(play);
    // A refused draw keeps the picture; so does a server that is down; a new tap draws again.
    server().setReply(ExamEndpoints::kRole, "POST", ExamEndpoints::kPassAward, devserver::Reply::json(QVariantMap{{"result", 0}}));
    drawBy(play);
    EXPECT_TRUE(waitForToast("抽奖失败！"));
    EXPECT_NE(play->topicView(), nullptr);
    // Cleared so that the next waitForToast can't be satisfied by a toast from the draw before.
    clearToasts();
    server().setReply(ExamEndpoints::kRole, "POST", ExamEndpoints::kPassAward, devserver::Reply::drop());
    drawBy(play);
    EXPECT_TRUE(waitForToast("网络有问题，请稍候再试"));
    EXPECT_NE(play->topicView(), nullptr);
    clearToasts();
    server().clearOverrides();
    drawBy(play);
    ASSERT_NE(play->awardView(), nullptr);
    EXPECT_EQ(play->awardView()->awaNumLabel()->text(), "B2");
    // Counts requests of every kind, taken before the tap; the pause after it gives a stray
    // request time to arrive before the counts are compared.
    const int requests = server().requestCount();
    onFromPrize(play);
    EXPECT_TRUE(waitForToast("已经是最后一关"));
    EXPECT_EQ(play->title(), "第三关 防震减灾") << "the level just played stays";
    testsupport::settle(200);
    EXPECT_EQ(server().requestCount(), requests);

    // Back on the list: every level answered, the codes behind the award button.
    const int before = requestsTo(ExamEndpoints::kPapers).size();
    nav->popViewControllerAnimated(false);
    ASSERT_TRUE(waitForReply(ExamEndpoints::kPapers, before));
    ScreenDriver::settle();
    auto *row = dynamic_cast<PageCell *>(papers->paperTableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->answerButton()->text(), "（已答完）");
    ScreenDriver::tap(ScreenDriver::findByName("awardButton", nav->view()));
    ScreenDriver::settle();
    // The row is fetched afresh after the tap, as the table may have replaced its cells. A1 comes
    // from level 1 and B2 from level 3; level 2 won nothing and adds no code.
    row = dynamic_cast<PageCell *>(papers->paperTableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->answerButton()->text(), "兑换码： A1 B2");

    // The result board.
    ScreenDriver::tapRow(papers->paperTableView(), {0, 0});
    auto *board = top<ResultViewController>();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->title(), "答题结果");
    // Levels 1 and 2 uploaded 10 points each, so a total of 30 also confirms the 10 of level 3,
    // whose upload is not checked above.
    EXPECT_EQ(board->scoreLabel()->text(), "30");
    EXPECT_EQ(board->fullScoreLabel()->text(), "30");
    EXPECT_EQ(board->questionNumLabel()->text(), "3");
    EXPECT_EQ(board->correctQuestionNumLabel()->text(), "3");

    // The review, page by page, the right options marked.
    ScreenDriver::tap(ScreenDriver::findByName("lookCorectAnswerButton", board->view()));
    auto *review = top<LookResultViewController>();
    ASSERT_NE(review, nullptr);
    ScreenDriver::settle();
    EXPECT_EQ(review->title(), "查看答案");
    // Gives the ticked options of one review page, counted from 0, so rows 1 and 3 come out as 0
    // and 2. Each page is a row of the outer table with its own answer table inside.
    const auto marked = [&](int page) {
        QList<int> out;
        auto *cell = review->tableView()->cellForRowAtIndexPath({0, page});
        auto *table = cell ? cell->findChild<AnswerTableView *>() : nullptr;
        // No option can be -1, so a page that isn't there can't be mistaken for a page with
        // nothing marked, which gives an empty list.
        if (!table)
            return QList<int>{-1};
        for (int r = 1; r < table->numberOfRowsInSection(0); ++r) {
            // Scrolled into view first, because a row out of sight may have no cell to ask.
            table->scrollToRowAtIndexPath({0, r});
            auto *option = dynamic_cast<AnswerCell *>(table->cellForRowAtIndexPath({0, r}));
            if (option && option->isTicked())
                out.append(r - 1);
        }
        return out;
    };
    const auto press = [&](const char *name) {
        ScreenDriver::tap(ScreenDriver::findByName(name, review->view()));
        ScreenDriver::settle();
    };
    EXPECT_EQ(review->questionNumLabel()->text(), "1/3");
    {
        // White words, on a ground where white reads.
        const auto shades = testsupport::LayoutCheck::shadesOf(review->questionNumLabel(), 200, 120);
        EXPECT_GT(shades.light, 0.03);
        EXPECT_GT(shades.dark, 0.4);
    }
    EXPECT_EQ(marked(0), QList<int>({1}));
    // Stepping back from the first page must leave it in place, as must stepping on from the last
    // one below.
    press("previousItem");
    EXPECT_EQ(review->questionNumLabel()->text(), "1/3");
    press("nextItem");
    EXPECT_EQ(review->questionNumLabel()->text(), "2/3");
    {
        // A page that isn't on show passes null on, which expectOptionsWhole reports as a failure.
        auto *cell = review->tableView()->cellForRowAtIndexPath({0, 1});
        expectOptionsWhole(cell ? cell->findChild<AnswerTableView *>() : nullptr);
    }
    EXPECT_EQ(marked(1), QList<int>({0, 2}));
    press("nextItem");
    EXPECT_EQ(review->questionNumLabel()->text(), "3/3");
    EXPECT_EQ(marked(2), QList<int>({0}));
    press("nextItem");
    EXPECT_EQ(review->questionNumLabel()->text(), "3/3");
}

TEST_F(ExamPlayTest, UploadFailuresKeepTheTicksAndAFailedLevelGoesOnWithoutADraw)
{
    auto papers = new ExamPaperViewController;
    // The subject is set before the push, so the screen has it when it opens; this test skips the
    // activity list.
    papers->setSubjectId("S002");
    papers->setSubModel(subject("S002"));
    push(papers);
    ASSERT_TRUE(testsupport::waitFor([&] { return papers->paperTableView()->numberOfRowsInSection(0) == 1; }));
    ScreenDriver::tapRow(papers->paperTableView(), {0, 0});
    auto *play = top<AnswerQuestionViewController>();
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(testsupport::waitFor([&] { return play->questionNumLabel()->text() == "1/4"; }));
    tick(play, 1); // wrong: 0 of 10, below the pass score

    // Each case sets either toast or alert and leaves the other null, and the loop checks only the
    // one that is set.
    struct Case {
        const char *name;
        devserver::Reply reply;
        const char *toast; // or the alert's message
        const char *alert;
    };
    const QList<Case> cases{
        {"the server is down", devserver::Reply::drop(), "网络有问题，请稍候再试", nullptr},
        {"not JSON", devserver::Reply::raw("oops", "text/plain"), "网络有问题，请稍候再试", nullptr},
        {"refused with a reason", devserver::Reply::json(QVariantMap{{"result", 0}, {"errMsg", "活动已结束"}}), nullptr,
         "活动已结束"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearToasts();
        server().setReply(ExamEndpoints::kRole, "POST", ExamEndpoints::kScoreUpload, c.reply);
        // Works for a dropped reply too: submit needs the request to be recorded and the overlay
        // to go, not a good answer.
        submit(play);
        if (c.toast) {
            EXPECT_TRUE(waitForToast(c.toast));
        }
        if (c.alert) {
            platform::AlertView *alert = alertTitled("提示");
            ASSERT_NE(alert, nullptr);
            EXPECT_EQ(alert->message(), c.alert);
            // Closed so that it doesn't stay over the screen when the next submit needs its own
            // dialog.
            alert->pressButton(0);
        }
        EXPECT_EQ(play->topicView(), nullptr);
        // Keyed by question, with options counted from 0: question 0 still holds option 1, so the
        // user can submit again without answering anew.
        EXPECT_EQ(play->ticked().value(0), QSet<int>({1})) << "the ticks stay";
    }
    server().clearOverrides();
    devserver::Request upload = submit(play);
    EXPECT_EQ(upload.form.value("scores"), "2") << "only the question without a right option earned its points";
    ASSERT_NE(play->topicView(), nullptr);
    EXPECT_EQ(play->topicView()->pictureName(), "闯关失败.png");

    // The failed level leads on at once, with no draw: here to the end.
    const int draws = requestsTo(ExamEndpoints::kPassAward).size();
    // Tapped directly and not through drawBy, which would wait for a draw request that must not
    // come here.
    ScreenDriver::tap(play->topicView()->picButton());
    EXPECT_TRUE(waitForToast("已经是最后一关"));
    EXPECT_TRUE(testsupport::waitFor([&] { return play->topicView() == nullptr; }));
    testsupport::settle(200);
    EXPECT_EQ(requestsTo(ExamEndpoints::kPassAward).size(), draws);

    // The server takes one upload per paper and says so.
    clearToasts();
    // The screen stays on the same paper after the last level, so a second submit sends it again
    // and meets the server's real refusal.
    submit(play);
    platform::AlertView *again = alertTitled("提示");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->message(), "此卷您已答过，不能重复提交");
}

TEST_F(ExamPlayTest, TheBoardRoundsTheTotalAndTheReviewCopesWithLongAndEmptyQuestions)
{
    struct Case {
        const char *name;
        float total;
        const char *shown;
    };
    const Case cases[]{{"13.6 rounds up", 13.6f, "14"}, {"0", 0, "0"}, {"13.4 rounds down", 13.4f, "13"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *board = new ResultViewController;
        // The values are set before the push, so the labels can be read as soon as the board is
        // up.
        board->setTotalScore(c.total);
        board->setFullScore(20);
        board->setCorrectNum(7);
        push(board);
        EXPECT_EQ(board->scoreLabel()->text(), c.shown);
        EXPECT_EQ(board->fullScoreLabel()->text(), "20");
        EXPECT_EQ(board->correctQuestionNumLabel()->text(), "7");
        // Goes back to the host screen, so each case starts from the same navigation stack.
        ScreenDriver::tap(ScreenDriver::findByName("backButton", nav->view()));
        ScreenDriver::settle();
        EXPECT_EQ(nav->topViewController(), host.data());
    }

    auto *empty = push(new LookResultViewController);
    // With no questions the page number still reads 1 against a total of 0, and neither button may
    // move it.
    EXPECT_EQ(empty->questionNumLabel()->text(), "1/0");
    ScreenDriver::tap(ScreenDriver::findByName("nextItem", empty->view()));
    ScreenDriver::tap(ScreenDriver::findByName("previousItem", empty->view()));
    EXPECT_EQ(empty->questionNumLabel()->text(), "1/0");

    const auto long10k = BaseModel::create<TopicModel>(QVariantMap{
        {"topicContent", QString(10'000, QChar(u'长'))},
        {"topicTypeName", "单选题"},
        {"examAnswers", QVariantList{QVariantMap{{"correctName", "对"}, {"iscorrectanswers", "Y"}},
                                     QVariantMap{{"correctName", "错"}, {"iscorrectanswers", "y"}}}}});
    auto *review = new LookResultViewController;
    review->setTopicModelArr({long10k});
    push(review);
    auto *table = review->tableView()->cellForRowAtIndexPath({0, 0})->findChild<AnswerTableView *>();
    ASSERT_NE(table, nullptr);
    // The measured text is capped at kMaxRowText and 45 is added on top, so ten thousand
    // characters can't stretch the row any further.
    EXPECT_EQ(AnswerTableView::questionRowHeight(1, *long10k), AnswerTableView::kMaxRowText + 45)
        << "measured text stops at 1000 points";
    auto *right = dynamic_cast<AnswerCell *>(table->cellForRowAtIndexPath({0, 1}));
    auto *wrong = dynamic_cast<AnswerCell *>(table->cellForRowAtIndexPath({0, 2}));
    // The tall question can push the options out of view, where they have no cell. After scrolling
    // to the last one both are looked up again, since pointers taken earlier may no longer be
    // current.
    if (!right || !wrong) {
        table->scrollToRowAtIndexPath({0, 2});
        right = dynamic_cast<AnswerCell *>(table->cellForRowAtIndexPath({0, 1}));
        wrong = dynamic_cast<AnswerCell *>(table->cellForRowAtIndexPath({0, 2}));
    }
    ASSERT_NE(wrong, nullptr);
    EXPECT_FALSE(wrong->isTicked()) << "only \"Y\" marks an option";
}

} // namespace
