/*
 * Exercises the paper list of an exam activity together with the reply parsing and the score sums
 * behind it. The screen tests push the list onto a navigation controller; as the list loads again
 * on each appearance, they count its requests to know when a new reply has arrived. Scripted
 * replies are put together from topic(), paper() and papers(), and the sums are tested with the
 * same building blocks. Each screen test starts with a logged-in user, but a test that wants flag
 * 0 from the server's own data has to set the location itself.
 */
#include "ExamScreenTest.h"

#include "account/ProCityAndDisViewController.h"
#include "learning/ActivityResult.h"
#include "learning/AnswerQuestionViewController.h"
#include "learning/ExamPaperListReply.h"
#include "learning/ExamPaperViewController.h"
#include "learning/PageCell.h"
#include "learning/ResultViewController.h"

#include <QLabel>
#include <QPushButton>

namespace {

namespace ExamEndpoints = devserver::ExamEndpoints;
using testsupport::ScreenDriver;

// The points are a QVariant so that cases can pass whole numbers, fractions or text, as a reply
// might.
QVariantMap topic(QVariant points)
{
    return QVariantMap{{"topicContent", "题"}, {"topicScore", points},
                       {"examAnswers", QVariantList{QVariantMap{{"correctName", "对"}, {"iscorrectanswers", "Y"}}}}};
}

// A paper object; a null score leaves "scores" out.
QVariantMap paper(const QString &code, QVariant scores = {}, const QString &award = {}, QVariant full = 10,
                  QVariantList topics = {topic(2)})
{
    QVariantMap p{{"paperCode", code}, {"paperName", code}, {"paperScore", full}, {"paperTopics", topics}};
    // An invalid QVariant leaves the key out, whereas QVariant::fromValue(nullptr) is valid and
    // puts a JSON null into the reply. The award cases use both to stand for an open level.
    if (scores.isValid())
        p.insert("scores", scores);
    if (!award.isEmpty())
        p.insert("awardNum", award);
    return p;
}

// With flag 0 a tap on the row goes on to the levels; flag 1 sends the user to set a location
// first.
devserver::Reply papers(const QVariantList &list, int flag = 0)
{
    return devserver::Reply::json(QVariantMap{{"flag", flag}, {"papers", list}});
}

class ExamPaperViewControllerTest : public ExamScreenTest {
protected:
    void SetUp() override
    {
        ExamScreenTest::SetUp();
        logIn("U0004");
    }
    ExamPaperViewController *open(const QString &code = "S001")
    {
        auto *screen = new ExamPaperViewController;
        screen->setSubjectId(code);
        screen->setSubModel(subject(code));
        // Counted before the push, because the push itself sets off the request that is waited
        // for.
        const int before = requestsTo(ExamEndpoints::kPapers).size();
        push(screen);
        EXPECT_TRUE(waitForReply(ExamEndpoints::kPapers, before));
        ScreenDriver::settle();
        return screen;
    }
    // The whole activity is a single row however many papers it has, so the first row is the only
    // one to look up. The result is null while the list is empty.
    static PageCell *row(ExamPaperViewController *screen)
    {
        return dynamic_cast<PageCell *>(screen->paperTableView()->cellForRowAtIndexPath({0, 0}));
    }
    // Back on the paper list from whatever was pushed over it, with the list loaded again.
    void backTo(ExamPaperViewController *screen)
    {
        // The screen has to be on the navigation stack with something above it. If it were already
        // on top, nothing would be popped, it would not appear again and the wait for a new
        // request would fail.
        const int before = requestsTo(ExamEndpoints::kPapers).size();
        while (nav->topViewController() != screen)
            nav->popViewControllerAnimated(false);
        ASSERT_TRUE(waitForReply(ExamEndpoints::kPapers, before));
        ScreenDriver::settle();
    }
};

TEST_F(ExamPaperViewControllerTest, OneRowForTheActivityAndTheRequestWithTheUser)
{
    setLocation("U0004");
    auto *screen = open();
    EXPECT_EQ(screen->title(), "试卷列表");
    const auto sent = requestsTo(ExamEndpoints::kPapers);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().query.value("subjectCode"), "S001");
    EXPECT_EQ(sent.first().query.value("userCode"), "U0004");
    EXPECT_FALSE(sent.first().query.contains("paperCode"));
    // Three papers arrive but the table shows one row, since the papers are the levels of one
    // activity.
    ASSERT_EQ(screen->papers().size(), 3);
    EXPECT_EQ(screen->flag(), 0);
    EXPECT_EQ(screen->paperTableView()->numberOfRowsInSection(0), 1);
    PageCell *cell = row(screen);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->titleLabel()->text(), "校园安全闯关赛");
    EXPECT_EQ(cell->startTimeLabel()->text(), "2025.12.01");
    EXPECT_EQ(cell->endTimeLabel()->text(), "2026.12.31");
    EXPECT_TRUE(cell->answerButton()->text().isEmpty()) << "an open level keeps the button's picture";
    EXPECT_FALSE(cell->answerButton()->icon().isNull());
    // Question pictures come completed with the base.
    const auto &topics = screen->papers().at(1)->paperTopics();
    ASSERT_EQ(topics.size(), 1);
    // The reply carries a path relative to the site, and the parser puts the base address in front
    // of it.
    EXPECT_EQ(topics.first()->pictureAddress(), server().baseAddress("cms") + "/upload/exam/road.png");

    // The award button does nothing while the last level is open.
    screen->showAward();
    EXPECT_FALSE(screen->awardShown());
    // Every appearance loads the list again.
    const int before = requestsTo(ExamEndpoints::kPapers).size();
    // Any screen laid over the list will do; popping it makes the list appear anew.
    push(new BaseViewController);
    backTo(screen);
    EXPECT_EQ(requestsTo(ExamEndpoints::kPapers).size(), before + 1);
}

TEST_F(ExamPaperViewControllerTest, TheAwardButtonShowsTheCodesInPaperOrder)
{
    struct Case {
        const char *name;
        QVariantList list;
        const char *before; // the button's title before the award button; nullptr: none
        const char *after;
    };
    // The state of the last paper decides whether the activity counts as finished. In the fourth
    // case P1 has a score and a code, but P2 is open, so the button keeps its picture and the
    // award button has no effect. Codes are joined in paper order and papers without one are
    // passed over, giving "A1 B2".
    const QList<Case> cases{
        {"codes on the first and the last level",
         {paper("P1", 10, "A1"), paper("P2", 10), paper("P3", 10, "B2")}, "（已答完）", "兑换码： A1 B2"},
        {"no code anywhere", {paper("P1", 10), paper("P2", 0)}, "（已答完）", "（没中奖）"},
        {"a score of 0 counts as answered", {paper("P1", 0, "C3")}, "（已答完）", "兑换码： C3"},
        {"the last level still open", {paper("P1", 10, "A1"), paper("P2")}, nullptr, nullptr},
        {"a null score counts as open", {paper("P1", QVariant::fromValue(nullptr), "A1")}, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server().setReply(ExamEndpoints::kRole, "GET", ExamEndpoints::kPapers, papers(c.list));
        auto *screen = open();
        PageCell *cell = row(screen);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->answerButton()->text(), c.before ? QString(c.before) : QString());
        ScreenDriver::tap(ScreenDriver::findByName("awardButton", nav->view()));
        ScreenDriver::settle();
        // The cell is looked up again, since showing the award may have rebuilt the row and the
        // old pointer would then be stale.
        cell = row(screen);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->answerButton()->text(), c.after ? QString(c.after) : QString());
        EXPECT_EQ(screen->awardShown(), c.after != nullptr);
        nav->popToRootViewControllerAnimated(false);
        ScreenDriver::settle();
    }
}

// The one row leads to three places depending on the state of the activity, and the test walks
// through them in the order a user would: no location, an open level, everything played.
TEST_F(ExamPaperViewControllerTest, ARowTapOpensTheLocationTheFirstOpenLevelOrTheResultBoard)
{
    // The demo user has no exam location yet.
    auto *screen = open();
    EXPECT_EQ(screen->flag(), 1);
    ScreenDriver::tapRow(screen->paperTableView(), {0, 0});
    EXPECT_TRUE(waitForToast("请先设置位置"));
    EXPECT_NE(dynamic_cast<ProCityAndDisViewController *>(nav->topViewController()), nullptr);

    // Saved there: the flag goes with the next load.
    setLocation("U0004");
    backTo(screen);
    // The flag comes from the server with each load, so it changes only after the list has been
    // fetched again.
    EXPECT_EQ(screen->flag(), 0);
    ScreenDriver::tapRow(screen->paperTableView(), {0, 0});
    auto *answering = dynamic_cast<AnswerQuestionViewController *>(nav->topViewController());
    ASSERT_NE(answering, nullptr);
    EXPECT_EQ(answering->subjectId(), "S001");
    EXPECT_EQ(answering->modelArray(), screen->papers()) << "the screen's own list is handed over";

    // Every level played: the board with the activity's sums.
    const QVariantList four{topic(2), topic(2), topic(2), topic(2), topic(2)};
    // Each paper has five questions worth 2. The full score is 10 + 10 = 20, the total 8 + 6 = 14,
    // and 14 points at 2 each make 7 correct answers.
    server().setReply(ExamEndpoints::kRole, "GET", ExamEndpoints::kPapers, papers({paper("P1", 8, {}, 10, four), paper("P2", 6, {}, 10, four)}));
    backTo(screen);
    ScreenDriver::tapRow(screen->paperTableView(), {0, 0});
    auto *board = dynamic_cast<ResultViewController *>(nav->topViewController());
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->fullScore(), 20);
    EXPECT_FLOAT_EQ(board->totalScore(), 14);
    EXPECT_EQ(board->correctNum(), 7);
    EXPECT_EQ(board->topicModelArr().size(), 10);
    // The first paper fills the indexes 0 to 4, so index 5 must be the first question of the
    // second paper.
    EXPECT_EQ(board->topicModelArr().at(5), screen->papers().at(1)->paperTopics().at(0)) << "papers in level order";
}

// A reply that cannot be read at all keeps the old row and shows a toast. An object whose papers
// are missing or no list counts as an empty activity, so the row goes away without a message.
TEST_F(ExamPaperViewControllerTest, BadRepliesKeepTheListAndSayWhy)
{
    setLocation("U0004");
    auto *screen = open();
    ASSERT_EQ(screen->papers().size(), 3);
    struct Case {
        const char *name;
        devserver::Reply reply;
        bool toast;
        int rows;
    };
    const QList<Case> cases{
        {"the server is down", devserver::Reply::drop(), true, 1},
        {"not JSON", devserver::Reply::raw("<html>502</html>", "text/html", 502), true, 1},
        {"a reply that is not an object", devserver::Reply::json(QVariantList{1}), true, 1},
        {"papers that are not a list", devserver::Reply::json(QVariantMap{{"papers", "none"}}), false, 0},
        {"an empty papers list", papers({}), false, 0},
        {"elements that are no object", papers({7, "x", paper("P9", 3)}), false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The failing cases share one text, so a toast left from the previous case must not be
        // taken for a new one.
        clearToasts();
        push(new BaseViewController);
        // Begins with the server's own papers, so that a row kept after the bad reply can only be
        // the old one.
        backTo(screen); // the real list first
        ASSERT_EQ(screen->paperTableView()->numberOfRowsInSection(0), 1);
        server().setReply(ExamEndpoints::kRole, "GET", ExamEndpoints::kPapers, c.reply);
        push(new BaseViewController);
        backTo(screen);
        if (c.toast) {
            EXPECT_TRUE(waitForToast("网络有问题，请稍候再试"));
        }
        EXPECT_EQ(screen->paperTableView()->numberOfRowsInSection(0), c.rows);
        // A tap on what is shown opens an open level, which asks with the same bad reply; its
        // answer (and the network stack's one re-send of a dropped request) is awaited, so
        // nothing of this case is still in flight when the next begins.
        if (c.rows > 0) {
            // Taken before the tap, because opening a level sends its own request for the papers.
            const int asked = requestsTo(ExamEndpoints::kPapers).size();
            ScreenDriver::tapRow(screen->paperTableView(), {0, 0});
            if (dynamic_cast<AnswerQuestionViewController *>(nav->topViewController())) {
                EXPECT_TRUE(waitForReply(ExamEndpoints::kPapers, asked));
            }
        }
        // Gives the next case the server's own papers again, which its first load relies on.
        server().clearOverrides();
    }
}

TEST(ActivityResultTest, SumsAndTheCorrectCountOfAFinishedActivity)
{
    // The papers go through the real parser, so the sums also see the conversions made there. The
    // base address plays no part in these cases.
    const auto parse = [](const QVariantList &list) {
        return ExamPaperListReply::parse(QVariantMap{{"papers", list}}, "http://h/base").papers;
    };
    struct Case {
        const char *name;
        QVariantList papers;
        int fullScore;
        float totalScore;
        int correctNum;
    };
    // The number of correct answers is the total divided by the points of the last question.
    // Without questions the divisor is 3, so 9 + 3 = 12 gives 4. If the last question is worth 0
    // the result is 0, which avoids a division by zero. Full scores of 10 and 10.5 give 20, as the
    // fraction is dropped.
    const QList<Case> cases{
        {"two papers of five questions worth 2", {paper("A", 8, {}, 10, {topic(2), topic(2)}), paper("B", 6, {}, 10, {topic(2)})},
         20, 14, 7},
        {"no questions divide by 3", {paper("A", 9, {}, 10, {}), paper("B", 3, {}, 10.5, {})}, 20, 12, 4},
        {"the last question worth 0 gives 0", {paper("A", 9, {}, 10, {topic(3), topic(0)})}, 10, 9, 0},
        {"the last question's whole points", {paper("A", 7.5, {}, 10, {topic(2.5)})}, 10, 7.5, 3},
        {"an unscored paper adds nothing", {paper("A", 4), paper("B")}, 20, 4, 2},
        {"points as text", {paper("A", "6", {}, "10", {topic("3")})}, 10, 6, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ActivityResult r = ActivityResult::fromPapers(parse(c.papers));
        EXPECT_EQ(r.fullScore, c.fullScore);
        // The total is a float, so it is compared with a small tolerance, while the two whole
        // numbers must match exactly.
        EXPECT_FLOAT_EQ(r.totalScore, c.totalScore);
        EXPECT_EQ(r.correctNum, c.correctNum);
    }
}

// An address that starts with "http" is kept as it is, an empty one stays empty, and others are
// simply appended to the base.
TEST(ExamPaperListReplyTest, PictureAddressesAndShapes)
{
    struct Case {
        const char *name;
        QString address;
        QString completed;
    };
    const QList<Case> cases{
        {"relative", "/upload/p.png", "http://h/velt_cms4m/upload/p.png"},
        {"absolute stays", "https://cdn/p.png", "https://cdn/p.png"},
        {"http in front is enough", "httpfoo", "httpfoo"},
        {"empty stays empty", "", ""},
        {"no slash gets none added", "p.png", "http://h/velt_cmsmp.png"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString base = QString(c.name) == QString("no slash gets none added") ? "http://h/velt_cmsm"
                                                                                      : "http://h/velt_cms4m";
        // The same address is placed on the question and on its answer, because both have to be
        // completed by the same rule.
        const QVariantMap reply{{"papers", QVariantList{QVariantMap{
                                               {"paperTopics", QVariantList{QVariantMap{
                                                                   {"topicPictures", c.address},
                                                                   {"examAnswers", QVariantList{QVariantMap{
                                                                                       {"answersPictures", c.address}}}}}}}}}}};
        const auto parsed = ExamPaperListReply::parse(reply, base);
        ASSERT_EQ(parsed.papers.size(), 1);
        const auto &t = parsed.papers.first()->paperTopics().first();
        EXPECT_EQ(t->pictureAddress(), c.completed);
        EXPECT_EQ(t->examAnswers().first()->pictureAddress(), c.completed);
    }
    // Only an object makes a valid reply. Inside one the parser is lenient: a flag given as the
    // text "1" is read as 1, and papers of the wrong type become an empty list without making the
    // reply invalid.
    EXPECT_FALSE(ExamPaperListReply::parse(QVariantList{}, "b").valid);
    EXPECT_FALSE(ExamPaperListReply::parse(QVariant(), "b").valid);
    const auto flagged = ExamPaperListReply::parse(QVariantMap{{"flag", "1"}, {"papers", QVariantMap{}}}, "b");
    EXPECT_TRUE(flagged.valid);
    EXPECT_EQ(flagged.flag, 1);
    EXPECT_TRUE(flagged.papers.isEmpty());
}

} // namespace
