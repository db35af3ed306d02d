/*
 * Exercises taking an exam paper: which paper opens, paging, ticking options, layout of pictures
 * and long texts, scoring and handing in. Screen tests fetch a subject's papers with papersOf(),
 * may mark some as scored, and pass them to open(), where the screen picks one and requests its
 * questions; item() and tick() then act as the user's taps. The rules for letters, row heights,
 * the end of a drag and scores are tested by direct calls without the screen. Pages and options
 * count from 0, but row 0 of a page is the question, so option n sits in row n + 1.
 */
#include "ExamScreenTest.h"

#include "learning/AnswerCell.h"
#include "learning/AnswerQuestionViewController.h"
#include "learning/ExamPaperListReply.h"
#include "learning/ExamPaperViewController.h"
#include "learning/LookResultViewController.h"
#include "learning/PaperScore.h"
#include "learning/QuestionCell.h"
#include "learning/QuestionTableView.h"

#include "data/ServerConfig.h"
#include "data/DOVDataService.h"
#include "platform/ui/ImageView.h"

#include <QLabel>
#include <QTest>

namespace {

namespace ExamEndpoints = devserver::ExamEndpoints;
using testsupport::ScreenDriver;

class AnswerQuestionViewControllerTest : public ExamScreenTest {
protected:
    void SetUp() override
    {
        ExamScreenTest::SetUp();
        // The paper request carries the user as userCode, so the login has to come before any
        // screen opens.
        logIn("U0004");
    }
    // The subject's papers as the paper list hands them over.
    QList<std::shared_ptr<ExampaperModel>> papersOf(const QString &subject)
    {
        QVariant reply;
        bool done = false;
        // The answer arrives later through the callback. The wait below keeps this function, and
        // the locals the callback writes to, alive until done is set, so the reply is filled
        // before it is parsed.
        DOVDataService::requestWithURL(ExamPaperViewController::papersPath(), {{"subjectCode", subject}}, "GET",
                                       [&](const QVariant &r) {
                                           reply = r;
                                           done = true;
                                       });
        EXPECT_TRUE(testsupport::waitFor([&] { return done; }));
        return ExamPaperListReply::parse(reply, ServerConfig::CMSBaseURL()).papers;
    }
    AnswerQuestionViewController *open(const QString &subject, QList<std::shared_ptr<ExampaperModel>> papers)
    {
        auto *screen = new AnswerQuestionViewController;
        // Subject and papers are set before the push, because the screen chooses its paper from
        // them and sends its request as it opens.
        screen->setSubjectId(subject);
        screen->setModelArray(std::move(papers));
        // Counted right before the push, so that only a request made by the opening screen ends
        // the wait.
        const int before = requestsTo(ExamEndpoints::kPapers).size();
        push(screen);
        EXPECT_TRUE(waitForReply(ExamEndpoints::kPapers, before));
        ScreenDriver::settle();
        return screen;
    }
    static QString label(AnswerQuestionViewController *s) { return s->questionNumLabel()->text(); }
    static void item(AnswerQuestionViewController *s, const char *name)
    {
        ScreenDriver::tap(ScreenDriver::findByName(name, s->view()));
        // Settling lets the page change finish, so callers can read the label and the offset
        // straight away.
        ScreenDriver::settle();
    }
    // Taps option `option` (from 0) on the page shown.
    static void tick(AnswerQuestionViewController *s, int option)
    {
        TitleTableView *page = s->tableView()->pageTable(s->tableView()->currentPage());
        // A failed ASSERT leaves just this helper; the calling test goes on and has to notice the
        // missing tick itself.
        ASSERT_NE(page, nullptr);
        ScreenDriver::tapRow(page, {0, option + 1});
        ScreenDriver::settle();
    }
    static AnswerCell *optionCell(AnswerQuestionViewController *s, int page, int option)
    {
        TitleTableView *table = s->tableView()->pageTable(page);
        // Null both when the page has no table and when the row holds no option cell.
        return table ? dynamic_cast<AnswerCell *>(table->cellForRowAtIndexPath({0, option + 1})) : nullptr;
    }
};

TEST_F(AnswerQuestionViewControllerTest, OpensOnTheFirstLevelWithoutAScore)
{
    struct Case {
        const char *name;
        QList<bool> scored;
        int paperNum;
    };
    // The rule is the first paper without a score, not the one after the last scored: open,
    // scored, open gives 0, not 2. When no paper is left open the index falls back to 0.
    const QList<Case> cases{
        {"scored, open, open", {true, false, false}, 1},
        {"open, scored, open", {false, true, false}, 0},
        {"all scored stays on the first", {true, true, true}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Fetched anew in each round, since setScores changes the models and scores of an earlier
        // case would otherwise carry over.
        auto papers = papersOf("S001");
        ASSERT_EQ(papers.size(), 3);
        for (int i = 0; i < 3; ++i)
            if (c.scored[i])
                papers[i]->setScores(10);
        auto *screen = open("S001", papers);
        EXPECT_EQ(screen->paperNum(), c.paperNum);
        const auto sent = requestsTo(ExamEndpoints::kPapers).last();
        // paperNum counts from 0 and the codes from 1, so paperNum 1 has to ask for P102.
        EXPECT_EQ(sent.query.value("paperCode"), QString("P10%1").arg(c.paperNum + 1));
        EXPECT_EQ(sent.query.value("subjectCode"), "S001");
        EXPECT_EQ(sent.query.value("userCode"), "U0004");
        EXPECT_EQ(screen->title(), papers[c.paperNum]->paperName().toString());
        EXPECT_EQ(screen->fullScore(), 10);
        EXPECT_EQ(label(screen), "1/1");
        nav->popToRootViewControllerAnimated(false);
        ScreenDriver::settle();
    }
}

TEST_F(AnswerQuestionViewControllerTest, PagesTicksAndTheBarsBounds)
{
    auto *screen = open("S002", papersOf("S002"));
    ASSERT_EQ(screen->dataList().size(), 4);
    EXPECT_EQ(label(screen), "1/4");
    item(screen, "previousItem");
    EXPECT_EQ(label(screen), "1/4") << "nothing before the first";
    // Page n begins at n times 320 points, so an offset of 0 is the first page and 320 the second.
    EXPECT_EQ(screen->tableView()->contentOffset().x(), 0);

    tick(screen, 0);
    ASSERT_NE(optionCell(screen, 0, 0), nullptr);
    EXPECT_TRUE(optionCell(screen, 0, 0)->isTicked());
    item(screen, "nextItem");
    EXPECT_EQ(label(screen), "2/4");
    EXPECT_EQ(screen->tableView()->contentOffset().x(), 320);
    tick(screen, 2);
    // Ticking a second option adds to the first instead of replacing it, which leaves options 0
    // and 2 ticked on this page.
    tick(screen, 0);
    item(screen, "nextItem");
    item(screen, "nextItem");
    EXPECT_EQ(label(screen), "4/4");
    item(screen, "nextItem");
    EXPECT_EQ(label(screen), "4/4") << "nothing after the last";
    // Three steps lead from 4/4 back to 1/4.
    for (int i = 0; i < 3; ++i)
        item(screen, "previousItem");
    EXPECT_EQ(label(screen), "1/4");
    // The ticks came back with their pages.
    ASSERT_NE(optionCell(screen, 0, 0), nullptr);
    EXPECT_TRUE(optionCell(screen, 0, 0)->isTicked());
    EXPECT_FALSE(optionCell(screen, 0, 1)->isTicked());
    item(screen, "nextItem");
    EXPECT_TRUE(optionCell(screen, 1, 0)->isTicked());
    EXPECT_TRUE(optionCell(screen, 1, 2)->isTicked());
    EXPECT_FALSE(optionCell(screen, 1, 1)->isTicked());
    // Ticks are kept by page index, with options counted from 0 and without the offset of the
    // question row.
    EXPECT_EQ(screen->ticked().value(1), QSet<int>({0, 2}));

    // The question with ten options letters them past "H".
    TitleTableView *page = screen->tableView()->pageTable(1);
    // One question row and ten options make 11 rows, so the last option is row 10, option 9,
    // letter J.
    ASSERT_EQ(page->numberOfRowsInSection(0), 11);
    // The last row is brought into view before its cell is asked for.
    page->scrollToRowAtIndexPath({0, 10});
    ScreenDriver::settle();
    auto *tenth = dynamic_cast<AnswerCell *>(page->cellForRowAtIndexPath({0, 10}));
    ASSERT_NE(tenth, nullptr);
    EXPECT_EQ(tenth->answerNum(), "J");
    EXPECT_EQ(tenth->letterLabel()->text(), "J");
}

TEST(AnswerCellTest, LettersOfOptions)
{
    struct Case {
        int position;
        const char *letter;
    };
    // Letters cover positions 0 to 25; one step outside on either side, 26 or -1, gives an empty
    // text rather than some other character.
    const Case cases[]{{0, "A"}, {3, "D"}, {7, "H"}, {8, "I"}, {25, "Z"}, {26, ""}, {-1, ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(AnswerCell::letter(c.position), c.letter);
    }
}

TEST_F(AnswerQuestionViewControllerTest, PictureAddressesAreCompletedOrKept)
{
    auto *screen = open("S002", papersOf("S002"));
    const QString base = server().baseAddress("cms");
    // The served address is relative and gets the server's base in front.
    EXPECT_EQ(screen->dataList().at(0)->pictureAddress(), base + "/upload/exam/light.png");
    auto *question = dynamic_cast<QuestionCell *>(screen->tableView()->pageTable(0)->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(question->topicImageView()->isVisible());
    EXPECT_EQ(question->topicImageView()->imageURL().toString(), base + "/upload/exam/light.png");
    // The picture's own size sets the width at the fixed height of 120 (200 × 120 served).
    EXPECT_TRUE(testsupport::waitFor([&] { return question->topicImageView()->width() == 200; }));
    EXPECT_EQ(question->topicImageView()->height(), 120);
    // Kept for the last check: a row with a picture has to be taller than the picture's own share
    // of 126 points.
    const int withPicture = screen->tableView()->pageTable(0)->rectForRowAtIndexPath({0, 0}).height();

    // An address that begins with "http" is kept; a missing picture keeps the placeholder's width.
    QVariantMap topic{{"topicContent", "看图"}, {"topicScore", 1},
                      {"topicPictures", base + "/nowhere/missing.png"},
                      {"examAnswers", QVariantList{QVariantMap{{"correctName", "好"}, {"answersPictures", ""}}}}};
    // The two questions differ in their picture alone, so the difference between their row heights
    // is exactly what the picture adds.
    QVariantMap noPicture = topic;
    noPicture.insert("topicPictures", "");
    // Set before the screen opens, so that its own request is answered with these two questions.
    server().setReply(ExamEndpoints::kRole, "GET", ExamEndpoints::kPapers, devserver::Reply::json(QVariantMap{
        {"papers", QVariantList{QVariantMap{{"paperCode", "X"}, {"paperTopics", QVariantList{topic, noPicture}}}}}}));
    auto *other = open("S002", papersOf("S002"));
    EXPECT_EQ(other->dataList().at(0)->pictureAddress(), base + "/nowhere/missing.png");
    auto *kept = dynamic_cast<QuestionCell *>(other->tableView()->pageTable(0)->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(kept, nullptr);
    // A picture that fails to load gives nothing to wait for; the pause lets the attempt end
    // before the width is read.
    testsupport::settle(300);
    EXPECT_EQ(kept->topicImageView()->width(), 120);
    EXPECT_EQ(QuestionCell::rowHeight(1, *other->dataList().at(0)) - QuestionCell::rowHeight(1, *other->dataList().at(1)), 126)
        << "a picture adds 126 points, none adds nothing";
    EXPECT_GT(withPicture, 126);
}

TEST(QuestionRowsTest, LongerTextsMakeTallerRowsAndTheirLabelsShowThemWhole)
{
    const auto topic = [](const QString &text) {
        return BaseModel::create<TopicModel>(QVariantMap{
            {"topicContent", text}, {"examAnswers", QVariantList{QVariantMap{{"correctName", text}}}}});
    };
    const auto shortOne = topic("短");
    // 200 characters cannot fit on one line at the widths used here, so the text has to wrap.
    const auto longOne = topic(QString(200, QChar(u'长')));
    EXPECT_GT(QuestionCell::rowHeight(1, *shortOne), 55) << "one line of text over the fixed part";
    EXPECT_GT(QuestionCell::rowHeight(1, *longOne), QuestionCell::rowHeight(1, *shortOne) + 40);
    EXPECT_GT(AnswerCell::rowHeight(*longOne->examAnswers().first(), 300),
              AnswerCell::rowHeight(*shortOne->examAnswers().first(), 300) + 40);
    // An option's label shows its text whole in the row measured for it, at any row width.
    for (const int width : {300, 320, 400}) {
        SCOPED_TRACE(width);
        AnswerCell option;
        // The row gets the height measured for this very width, as a table would give it; the
        // checks below then compare the label's real geometry with that measurement.
        option.resize(width, AnswerCell::rowHeight(*longOne->examAnswers().first(), width));
        option.setAnswer("D", longOne->examAnswers().first());
        // If the text needed more height at the label's actual width than the label has, its last
        // lines would be cut off.
        EXPECT_LE(option.contentLabel()->heightForWidth(option.contentLabel()->width()), option.contentLabel()->height());
        EXPECT_LE(option.contentLabel()->width(), AnswerCell::textWidth(width));
    }
    QuestionCell cell;
    cell.resize(300, QuestionCell::rowHeight(1, *longOne));
    cell.setTopic(1, longOne);
    // Two points of slack are allowed between the label and its size hint.
    EXPECT_GE(cell.contentLabel()->height(), cell.contentLabel()->sizeHint().height() - 2);
}

TEST(QuestionTableViewTest, TheDragEndRule)
{
    // target is the offset the drag ends at, velocity its speed with the sign giving the
    // direction, current the page it began on, and page the expected result.
    struct Case {
        const char *name;
        int target;
        double velocity;
        int current;
        int page;
    };
    // Pages of 320 points, four pages.
    const Case cases[]{
        {"short of half a page, slow: stays", 150, 0.1, 0, 0},
        {"past half a page: the nearer page", 170, 0.0, 0, 1},
        {"short, fast forward: one on", 100, 0.5, 0, 1},
        {"short, fast back: one back", 2 * 320 - 100, -0.5, 2, 1},
        {"exactly 0.4 is not fast", 100, 0.4, 0, 0},
        {"fast back on the first page stays", 0, -2.0, 0, 0},
        {"fast on from the last page stays", 3 * 320, 2.0, 3, 3},
        {"a long drag ignores the speed", 2 * 320 + 10, -3.0, 0, 2},
        {"past the end is the last page", 9 * 320, 0.0, 3, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QuestionTableView::pageForDragEnd(c.target, c.velocity, c.current, 4, 320), c.page);
    }
    // Without pages there is no last page to limit the result to, and it still has to be 0, not
    // -1, even at a forward speed.
    EXPECT_EQ(QuestionTableView::pageForDragEnd(0, 1.0, 0, 0, 320), 0) << "no pages";
}

TEST_F(AnswerQuestionViewControllerTest, RealDragsPageByDistanceOrByASwiftRelease)
{
    auto *screen = open("S002", papersOf("S002"));
    ScreenDriver::activateWindow();
    QuestionTableView *pager = screen->tableView();
    // Leaves room on both sides of a page 320 wide: the drag by -200 ends at x = 50 and the flick
    // by 50 at x = 300.
    const QPoint start(250, 60);
    // A slow drag: the last move is one point after a pause, so the release is slow.
    const auto slowDrag = [&](int dx) {
        ScreenDriver::pressAt(pager, start);
        ScreenDriver::moveTo(pager, start + QPoint(dx / 2, 0));
        // Stops one point short of the end in either direction. For dx = -100 the moves reach -50,
        // -99 and, after the pause, -100: one point in 60 ms or more, far below the limit of 0.4.
        ScreenDriver::moveTo(pager, start + QPoint(dx - (dx > 0 ? 1 : -1), 0));
        QTest::qWait(60);
        ScreenDriver::moveTo(pager, start + QPoint(dx, 0));
        ScreenDriver::releaseAt(pager, start + QPoint(dx, 0));
        ScreenDriver::settle();
    };
    // A flick: the last move covers 40 points in 10 ms.
    const auto flick = [&](int dx) {
        ScreenDriver::pressAt(pager, start);
        ScreenDriver::moveTo(pager, start + QPoint(dx > 0 ? 10 : -10, 0));
        ScreenDriver::moveTo(pager, start + QPoint(dx, 0), 10);
        ScreenDriver::releaseAt(pager, start + QPoint(dx, 0));
        ScreenDriver::settle();
    };
    // Moving left raises the offset and so leads forward. 100 points are less than half a page and
    // too slow to count, so the pager returns to offset 0.
    slowDrag(-100);
    EXPECT_EQ(label(screen), "1/4") << "a slow short drag stays";
    EXPECT_EQ(pager->contentOffset().x(), 0);
    slowDrag(-200);
    EXPECT_EQ(label(screen), "2/4") << "more than half a page";
    EXPECT_EQ(pager->contentOffset().x(), 320);
    // 50 points would not be enough by distance, so it is the speed of the release that turns the
    // page.
    flick(-50);
    EXPECT_EQ(label(screen), "3/4") << "a quick short flick forward";
    EXPECT_EQ(pager->contentOffset().x(), 640);
    flick(50);
    EXPECT_EQ(label(screen), "2/4") << "and back";
    EXPECT_EQ(pager->contentOffset().x(), 320);
}

TEST(PaperScoreTest, ScoringBySetsOfOptions)
{
    // Builds a question from its points and one flag per option; points is a QVariant so that text
    // can be passed as well as numbers.
    const auto question = [](QVariant points, const QList<bool> &correct) {
        QVariantList options;
        for (bool c : correct)
            options.append(QVariantMap{{"correctName", QString("o%1").arg(options.size())}, {"iscorrectanswers", c ? "Y" : "N"}});
        return BaseModel::create<TopicModel>(QVariantMap{{"topicScore", points}, {"examAnswers", options}});
    };
    const auto firstAndThird = question(5, {true, false, true, false});
    struct Case {
        const char *name;
        QList<std::shared_ptr<TopicModel>> topics;
        // Entry i belongs to topic i. The list may be shorter than the topics, as for pages never
        // visited, and a missing entry counts as nothing ticked.
        QList<QSet<int>> ticked;
        float score;
        const char *text;
    };
    // A question earns its full points when the ticked set equals the set of correct options, and
    // otherwise nothing, with no partial credit. Where no option is correct, the empty set matches
    // and scores. In the case never visited, the first question therefore gives 4 and the second,
    // which needs options 0 and 2, gives 0.
    const QList<Case> cases{
        {"first then third", {firstAndThird}, {{0, 2}}, 5, "5"},
        {"third then first scores the same", {firstAndThird}, {{2, 0}}, 5, "5"},
        {"first alone", {firstAndThird}, {{0}}, 0, "0"},
        {"one too many", {firstAndThird}, {{0, 2, 3}}, 0, "0"},
        {"nothing ticked", {firstAndThird}, {{}}, 0, "0"},
        {"no correct option, nothing ticked", {question(4, {false, false})}, {{}}, 4, "4"},
        {"no correct option, one ticked", {question(4, {false, false})}, {{1}}, 0, "0"},
        {"never visited", {question(4, {false, false}), firstAndThird}, {}, 4, "4"},
        {"2.5 and 3", {question(2.5, {true}), question(3, {true})}, {{0}, {0}}, 5.5, "5.5"},
        {"a whole sum", {question(8, {true}), question(6, {true})}, {{0}, {0}}, 14, "14"},
        {"points as text", {question("1.5", {true})}, {{0}}, 1.5, "1.5"},
        {"points that are no number", {question("many", {true})}, {{0}}, 0, "0"},
        {"no questions", {}, {}, 0, "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const float score = PaperScore::getScore(c.topics, c.ticked);
        EXPECT_FLOAT_EQ(score, c.score);
        // Whole sums carry no decimals, so 14 is "14" while 5.5 keeps its fraction.
        EXPECT_EQ(PaperScore::text(score), c.text);
    }
    // 0.1f is not exactly 0.1; printed with the digits of a double it would read 0.10000000149, so
    // the text has to be limited to what a float can hold.
    EXPECT_EQ(PaperScore::text(0.1f), "0.1");
}

TEST_F(AnswerQuestionViewControllerTest, TicksAndUnticksThroughTheScreenInAnyOrder)
{
    auto papers = papersOf("S001");
    // A score on the first paper makes the screen open the second.
    papers[0]->setScores(10);
    auto *screen = open("S001", papers); // the second level: options one and three are right
    ASSERT_EQ(screen->paperNum(), 1);
    // The taps build up {2}, {1, 2} and {0, 1, 2}, and the last one takes 1 out again, leaving {0,
    // 2}, so the result does not depend on the order of ticking.
    tick(screen, 2);
    tick(screen, 1);
    tick(screen, 0);
    tick(screen, 1); // untick the second: only that one goes
    EXPECT_EQ(screen->ticked().value(0), QSet<int>({0, 2}));
    EXPECT_FLOAT_EQ(screen->getScore(), 10);
    // One wrong option on top of the right ones costs the whole question, hence 0.
    tick(screen, 3);
    EXPECT_FLOAT_EQ(screen->getScore(), 0);
}

TEST_F(AnswerQuestionViewControllerTest, SubmitAsksFirstAndAnAnsweredPaperOffersTheAnswers)
{
    auto *screen = open("S001", papersOf("S001"));
    // A paper without a score asks for confirmation before it is handed in.
    item(screen, "submitItem");
    platform::AlertView *confirm = alertTitled("确认");
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->message(), "确定交卷么？");
    EXPECT_EQ(confirm->buttonTitles(), QStringList({"取消", "确定"}));
    // Counted while the question is still open, so that an upload started by the button below is
    // noticed.
    const int uploads = requestsTo(ExamEndpoints::kScoreUpload).size();
    confirm->pressButton(confirm->cancelButtonIndex());
    testsupport::settle(200);
    EXPECT_EQ(requestsTo(ExamEndpoints::kScoreUpload).size(), uploads) << "cancel sends nothing";

    auto papers = papersOf("S001");
    // All three papers get a score, so the screen falls back to the first one and finds it already
    // answered.
    for (auto &p : papers)
        p->setScores(7.5);
    auto *answered = open("S001", papers);
    item(answered, "submitItem");
    platform::AlertView *offer = alertTitled("温馨提示");
    ASSERT_NE(offer, nullptr);
    // Both numbers appear without needless decimals: 10 for the full score and 7.5 for the score
    // set above.
    EXPECT_EQ(offer->message(), "\n此卷您已答过\n\n满分:10 得分:7.5\n\n要查看答案么？");
    offer->pressButton(1);
    ScreenDriver::settle();
    auto *review = dynamic_cast<LookResultViewController *>(nav->topViewController());
    ASSERT_NE(review, nullptr);
    // The review has to show the same questions in the same order as the paper screen holds them.
    EXPECT_EQ(review->topicModelArr(), answered->dataList());
}

} // namespace
