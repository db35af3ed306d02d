/*
 * Follows the contest page from loading its event to the screens its menu opens. The event is
 * fetched on opening, fills the introduction, which pushes the button and menu down by its height,
 * and is then handed on to each screen that is opened. The tests replace a server reply before the
 * step that asks for it, tap through the navigation stack and check what is on top. Each way back
 * must end at the contest page in a single tap, however deep the stack was.
 */
#include "LearningScreenTest.h"

#include "devserver/services/CompositionEndpoints.h"
#include "learning/CompoGuideViewController.h"
#include "learning/CompoMainViewController.h"
#include "learning/CompoModel.h"
#include "learning/EnterContestViewController.h"
#include "learning/EventViewController.h"

#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextMetrics.h"

namespace {

namespace CompositionEndpoints = devserver::CompositionEndpoints;
using testsupport::ScreenDriver;
using testsupport::waitFor;

class CompoMainViewControllerTest : public LearningScreenTest {
protected:
    // Pass false when the event is made to fail: the model then stays null, and waiting for it
    // would only time out. The end of the loading overlay is awaited instead. The checks are
    // EXPECTs because a gtest ASSERT cannot be used in a method that returns a value.
    CompoMainViewController *open(bool waitForEvent = true)
    {
        page = presentScreen(new CompoMainViewController);
        if (waitForEvent) {
            EXPECT_TRUE(waitFor([&] { return page->model() != nullptr; }));
        } else {
            EXPECT_TRUE(waitFor([&] { return page->hud() == nullptr || !page->hud()->isVisible(); }));
        }
        ScreenDriver::settle();
        return page;
    }
    platform::NavigationController *nav() const { return page->navigationController(); }
    platform::ViewController *top() const { return nav()->topViewController(); }
    // Taps the back button of the screen on top and waits until the contest page is on top.
    bool backToContest()
    {
        // Returns false at once when the screen on top has no back button, so the caller's ASSERT
        // reports it without a long wait.
        QWidget *back = ScreenDriver::findByName("backButton", nav()->view());
        if (!back)
            return false;
        ScreenDriver::tap(back);
        // The stack size is checked too: the contest page must be the only screen left, not a
        // second one pushed on top.
        return waitFor([&] { return top() == page && nav()->viewControllers().size() == 1; });
    }

    QPointer<CompoMainViewController> page;
};

TEST_F(CompoMainViewControllerTest, TheEventFillsThePageUnderTheBanner)
{
    open();
    const auto events = requestsTo(CompositionEndpoints::kEventRole, CompositionEndpoints::kEvent); // one slash after the site root
    // An ASSERT, because first() on an empty list is not allowed.
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.first().method, "GET");
    EXPECT_TRUE(nav()->isNavigationBarHidden());
    EXPECT_EQ(nav()->navigationBar()->barStyle(), platform::NavigationBar::BarStyle::Default);
    EXPECT_TRUE(page->introTextView()->text().startsWith("“书香校园”作文大赛"));
    EXPECT_EQ(page->model()->eventCode, "EV2026");
    EXPECT_EQ(page->model()->entryFee, 30);
    EXPECT_EQ(page->model()->sort, 1);
    EXPECT_EQ(page->bannerIV()->geometry(), QRect(0, 0, page->view()->width(), 145));
    // The banner ends at 145 and a gap of 10 follows, so the introduction starts at 155. The
    // positions below are worked out from the element above, since the introduction's height
    // depends on its text.
    EXPECT_EQ(page->introTextView()->y(), 155);
    EXPECT_EQ(page->confirmButton()->y(), page->introTextView()->geometry().bottom() + 1 + 10);
    EXPECT_EQ(page->tableView()->geometry(), QRect(0, page->confirmButton()->geometry().bottom() + 1 + 10, page->view()->width(), 196));
    EXPECT_EQ(page->scrollView()->contentSize().height(), page->tableView()->geometry().bottom() + 1);
    EXPECT_EQ(page->drawerButton()->geometry(), QRect(0, 10, 44, 44));
}

TEST_F(CompoMainViewControllerTest, ALongerIntroductionMovesTheButtonAndMenuDown)
{
    // Fixed metrics: 20 points a line, 10 characters a line.
    platform::TextMetrics::setMeasure([](const QString &text, const QFont &, QSize c) {
        // Adding 9 before dividing rounds up to whole lines: 10 characters give 19 / 10 = 1 line,
        // 200 give 209 / 10 = 20 lines, which is 400 points. An empty text has no height.
        const int lines = text.isEmpty() ? 0 : int((text.size() + 9) / 10);
        return QSize(std::min(c.width(), 200), lines * 20);
    });
    struct Case {
        const char *name;
        int characters;
        int introHeight;
    };
    for (const Case &c : {Case{"one line", 10, 20}, Case{"twenty lines", 200, 400}}) {
        SCOPED_TRACE(c.name);
        // The reply has to be in place before open(), which makes the request.
        server().setReply(CompositionEndpoints::kEventRole, "GET", CompositionEndpoints::kEvent, devserver::Reply::json(QVariantMap{{"simpleIntro", QString(c.characters, 'x')}}));
        open();
        EXPECT_EQ(page->introTextView()->height(), c.introHeight);
        EXPECT_EQ(page->confirmButton()->y(), 155 + c.introHeight + 10);
        // Banner and gap, introduction, gap, button, gap and menu added up: 421 for one line and
        // 801 for twenty.
        EXPECT_EQ(page->scrollView()->contentSize().height(), 155 + c.introHeight + 10 + 30 + 10 + 196);
        host->dismissViewControllerAnimated(false);
        ScreenDriver::settle();
    }
    // The measure belongs to the class, not to this fixture, so it would stay in force for later
    // tests. The checks above are EXPECTs, which do not leave the test before this line.
    platform::TextMetrics::setMeasure({});
}

TEST_F(CompoMainViewControllerTest, EventRepliesAreReadKeyByKey)
{
    struct Case {
        const char *name;
        QVariantMap reply;
        qint64 entryFee;
        qint64 sort;
        QString eventCode;
    };
    const QList<Case> cases{
        {"numbers", {{"entryFee", 50}, {"sort", 3}, {"eventCode", "E1"}}, 50, 3, "E1"},
        {"numbers as text", {{"entryFee", "50元"}, {"sort", " 7"}, {"eventCode", 12}}, 50, 7, "12"},
        {"missing and null", {{"entryFee", QVariant::fromValue(nullptr)}}, 0, 0, ""},
        {"a fraction", {{"entryFee", 29.9}}, 29, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto m = CompoModel::parseData(c.reply);
        // Text is read up to the first character that is no digit, so "50元" gives 50, and a
        // leading blank is skipped. A fraction is cut, not rounded: 29.9 gives 29. A missing or
        // null number gives 0.
        EXPECT_EQ(m->entryFee, c.entryFee);
        EXPECT_EQ(m->sort, c.sort);
        // QString compares null and empty as equal, so the missing code may be either.
        EXPECT_EQ(m->eventCode, c.eventCode);
    }
}

TEST_F(CompoMainViewControllerTest, EveryMenuRowOpensItsScreenAndComesBackToTheContest)
{
    // The last menu row opens the guide area, which brings up the login for a person who is not
    // logged in.
    logIn("U0004");
    open();
    struct Case {
        int row;
        const char *title;
        const char *address;
    };
    const Case pages[] = {{0, "大赛详情", CompositionEndpoints::kIntroPage}, {1, "赛事安排", CompositionEndpoints::kDemandPage}, {2, "奖项设置", CompositionEndpoints::kFormPage}};
    for (const Case &c : pages) {
        SCOPED_TRACE(c.title);
        ScreenDriver::tapRow(page->tableView(), {0, c.row});
        ASSERT_TRUE(waitFor([&] { return qobject_cast<EventViewController *>(top()) != nullptr; }));
        auto *event = qobject_cast<EventViewController *>(top());
        // The row number serves as the kind of page, so the order of the menu rows and the kinds
        // must stay in step.
        EXPECT_EQ(event->kind(), c.row);
        EXPECT_EQ(event->title(), c.title);
        // mid(1) drops the first character of the path, so that the site root and the path are not
        // joined by two slashes.
        EXPECT_EQ(event->urlString(), server().baseAddress("mainsite") + QString::fromLatin1(c.address).mid(1));
        // Compares pointers: the page gets the very event object of the contest page, not one with
        // the same values.
        EXPECT_EQ(event->model(), page->model());
        EXPECT_FALSE(nav()->isNavigationBarHidden());
        // The red 我要参赛 at the foot of the page, on show and taken by a click there.
        ScreenDriver::settle();
        QWidget *enter = ScreenDriver::findOne("我要参赛", event->view());
        ASSERT_NE(enter, nullptr) << "no 我要参赛 on show";
        EXPECT_EQ(enter->height(), 44);
        // The button's corner is mapped into the page's coordinates first, because its own
        // geometry is relative to its direct parent.
        EXPECT_EQ(QRect(enter->mapTo(event->view(), QPoint(0, 0)), enter->size()).bottom(), event->view()->rect().bottom());
        ScreenDriver::activateWindow();
        ScreenDriver::click(enter);
        ASSERT_TRUE(waitFor([&] { return qobject_cast<EnterContestViewController *>(top()) != nullptr; }));
        EXPECT_EQ(qobject_cast<EnterContestViewController *>(top())->model(), page->model());
        // The stack is three deep here: contest, page, entry screen. One tap on back must pass
        // over the page in the middle.
        ASSERT_TRUE(backToContest());
        EXPECT_TRUE(nav()->isNavigationBarHidden());
        // The page again, for the way back from the page itself.
        ScreenDriver::tapRow(page->tableView(), {0, c.row});
        ASSERT_TRUE(waitFor([&] { return qobject_cast<EventViewController *>(top()) != nullptr; }));
        ASSERT_TRUE(backToContest());
        EXPECT_TRUE(nav()->isNavigationBarHidden());
    }

    ScreenDriver::tapRow(page->tableView(), {0, 3});
    ASSERT_TRUE(waitFor([&] { return qobject_cast<CompoGuideViewController *>(top()) != nullptr; }));
    EXPECT_EQ(qobject_cast<CompoGuideViewController *>(top())->model(), page->model());
    EXPECT_EQ(top()->title(), "专家指导区");
    ASSERT_TRUE(backToContest());

    ScreenDriver::tap(page->confirmButton());
    ASSERT_TRUE(waitFor([&] { return qobject_cast<EnterContestViewController *>(top()) != nullptr; }));
    auto *enter = qobject_cast<EnterContestViewController *>(top());
    // The same screen class serves two purposes. Opened from the contest page it is the plain
    // entry; opened from the guide area, further down, isGuide() is true.
    EXPECT_FALSE(enter->isGuide());
    EXPECT_EQ(enter->title(), "我要参赛");
    ASSERT_TRUE(backToContest());

    // From the guide area to its guidance order, and back in one step.
    ScreenDriver::tapRow(page->tableView(), {0, 3});
    ASSERT_TRUE(waitFor([&] { return qobject_cast<CompoGuideViewController *>(top()) != nullptr; }));
    // The guide's loading overlay takes touches until its question list has answered.
    ASSERT_TRUE(waitFor([&] { return !toasts().contains("加载中..."); }));
    ScreenDriver::settle();
    ScreenDriver::tap(qobject_cast<CompoGuideViewController *>(top())->upComButton());
    ASSERT_TRUE(waitFor([&] { return qobject_cast<EnterContestViewController *>(top()) != nullptr; }));
    // This flag is the only thing checked here that tells the guidance order from the entry opened
    // by the button before.
    EXPECT_TRUE(qobject_cast<EnterContestViewController *>(top())->isGuide());
    ASSERT_TRUE(backToContest());
}

TEST_F(CompoMainViewControllerTest, WithoutAnEventTheMenuStillWorks)
{
    server().setReply(CompositionEndpoints::kEventRole, "GET", CompositionEndpoints::kEvent, devserver::Reply::drop());
    // No model will come, so open() waits for the overlay to end.
    open(false);
    ASSERT_TRUE(waitForToast("网络有问题，请稍候再试"));
    EXPECT_EQ(page->model(), nullptr);
    EXPECT_TRUE(page->introTextView()->text().isEmpty());
    ScreenDriver::tapRow(page->tableView(), {0, 1});
    ASSERT_TRUE(waitFor([&] { return qobject_cast<EventViewController *>(top()) != nullptr; }));
    // The page opens with a null event, so its title and address cannot depend on one.
    EXPECT_EQ(qobject_cast<EventViewController *>(top())->model(), nullptr);
    EXPECT_EQ(top()->title(), "赛事安排");
}

TEST_F(CompoMainViewControllerTest, TheContestPagesLoadFromTheMainSite)
{
    open();
    ScreenDriver::tapRow(page->tableView(), {0, 2});
    ASSERT_TRUE(waitFor([&] { return qobject_cast<EventViewController *>(top()) != nullptr; }));
    // Looked for as soon as the page is on top, before a wait gives the load time to finish.
    EXPECT_TRUE(toasts().contains("加载中..."));
    // The web page gets up to 30 seconds to load, here and in the next wait.
    ASSERT_TRUE(waitFor([&] { return requestsTo(CompositionEndpoints::kPagesRole, CompositionEndpoints::kFormPage).size() == 1; }, 30000));
    ASSERT_TRUE(waitFor([&] { return !toasts().contains("加载中..."); }, 30000));
    // The web page's message has no comma, unlike 网络有问题，请稍候再试 for a failed event. With the other
    // text this check would pass whatever happened.
    EXPECT_FALSE(toasts().contains("网络有问题请稍候再试"));
    ASSERT_TRUE(backToContest());

    // Only this page's address is dropped; the event loaded on opening is not touched.
    server().setReply(CompositionEndpoints::kPagesRole, "GET", CompositionEndpoints::kDemandPage, devserver::Reply::drop());
    ScreenDriver::tapRow(page->tableView(), {0, 1});
    ASSERT_TRUE(waitFor([&] { return qobject_cast<EventViewController *>(top()) != nullptr; }));
    ASSERT_TRUE(waitForToast("网络有问题请稍候再试"));
    // A failed load has to remove the loading overlay as well, not only show its message.
    EXPECT_FALSE(toasts().contains("加载中..."));
    EXPECT_EQ(top()->title(), "赛事安排");
}

} // namespace
