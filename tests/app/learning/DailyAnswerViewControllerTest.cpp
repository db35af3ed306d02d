/*
 * Drives the daily question screen against a development server: loading the question, ticking
 * options, answering anonymously or with a user code, revealing the analysis, logging in inline
 * and making room for the keyboard. A test scripts the replies it needs, opens the screen, acts
 * through taps and typing, and then checks both what is shown and the forms the server recorded.
 * Replies arrive asynchronously and are waited for, while toasts run on a clock that the tests
 * advance themselves.
 */
#include "LearningScreenTest.h"
#include "support/LayoutCheck.h"

#include "account/AccountSession.h"
#include "account/AnswerRegisterViewController.h"
#include "account/OAAcountTool.h"
#include "devserver/services/DailyQuestionEndpoints.h"
#include "learning/AnswerOptionCell.h"
#include "learning/BGScrollView.h"
#include "learning/DailyAnswerViewController.h"

#include "platform/app/Keychain.h"
#include "platform/app/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"

#include <QLabel>
#include <QPushButton>

namespace {

namespace DailyQuestionEndpoints = devserver::DailyQuestionEndpoints;
using testsupport::ScreenDriver;
using testsupport::waitFor;

constexpr char kLoginRole[] = "oa";
// The doubled slash belongs to the path as the application requests it. The login tests look
// requests up by this text, so it has to stay in step with the address the application builds.
constexpr char kLogin[] = "/velt_oa//retailUserManager/userLoginToInterface.action";
constexpr char kRegistration[] = "/velt_oa//userManager/insertMobileEquipToInterface.action";

// Replies and login state have to be arranged before open(), because the screen asks for the
// question and chooses its buttons while it comes up. The helpers below read through the screen
// pointer and need open() to have run.
class DailyAnswerViewControllerTest : public LearningScreenTest {
protected:
    // Opens the screen and waits until the page or the empty state is up.
    DailyAnswerViewController *open()
    {
        screen = presentScreen(new DailyAnswerViewController);
        // A fatal assertion cannot be used in a function that returns a value, so a timeout is
        // only recorded here and the caller carries on. Tests that go on to use the page therefore
        // check page() for null first where a missing page is possible.
        EXPECT_TRUE(waitFor([&] { return screen->BgScrollView() || screen->noResultView(); }));
        ScreenDriver::settle();
        return screen;
    }
    BGScrollView *page() const { return screen->BgScrollView(); }
    void tick(int row) { ScreenDriver::tapRow(page()->selectionTableview(), {0, row}); }
    AnswerOptionCell *row(int r) const
    {
        // Null when the table has no cell for that row, or when the cell is of another type.
        return qobject_cast<AnswerOptionCell *>(page()->selectionTableview()->cellForRowAtIndexPath({0, r}));
    }
    // The page's own toast while it is shown, else empty.
    QString pageToast() const { return page() && page()->label() ? page()->label()->text() : QString(); }
    // Reads the server's record of the whole test, so the counts add up over several answers and
    // never start again after a tap.
    QList<devserver::Request> answers() { return requestsTo(DailyQuestionEndpoints::kAnswerRole, DailyQuestionEndpoints::kAnswer); }

    // A guarded pointer, because the tests that loop over cases dismiss one screen and open the
    // next. It turns null if the old screen is destroyed instead of dangling.
    QPointer<DailyAnswerViewController> screen;
};

// Follows one anonymous visit from the loaded question to the revealed analysis. The steps build
// on each other: the first taps are made with nothing ticked, and the reveal button appears only
// after an answer was accepted.
TEST_F(DailyAnswerViewControllerTest, TheQuestionIsShownAndTicksGoOutAnonymously)
{
    open();
    EXPECT_EQ(screen->title(), "《每日一题》");
    ASSERT_EQ(requestsTo(DailyQuestionEndpoints::kTodayRole, DailyQuestionEndpoints::kToday).size(), 1); // both slashes kept after the site root
    EXPECT_EQ(requestsTo(DailyQuestionEndpoints::kTodayRole, DailyQuestionEndpoints::kToday).first().method, "POST");
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->label1()->text(), "【第12期】科目：语文");
    ASSERT_EQ(page()->selectionTableview()->numberOfRowsInSection(0), 4);
    EXPECT_TRUE(row(0)->optionText().startsWith("A、 瞭望"));
    EXPECT_TRUE(row(3)->optionText().startsWith("D、 酝酿"));
    EXPECT_TRUE(page()->lookAnswerButton()->isHidden());
    EXPECT_EQ(page()->logoInAndAnswerButton()->text(), "登录并答题");
    ASSERT_NE(screen->loginView(), nullptr);
    EXPECT_TRUE(screen->loginView()->isVisible());

    // Nothing ticked: the page's toast, nothing sent; a second toast meanwhile is dropped.
    ScreenDriver::tap(page()->anonymousAnswerButton());
    EXPECT_EQ(pageToast(), "请选择答案");
    QLabel *first = page()->label();
    ScreenDriver::tap(page()->anonymousAnswerButton());
    // The same label object means that the second tap neither replaced the toast nor restarted it,
    // and the search by text shows that no second one was laid over it.
    EXPECT_EQ(page()->label(), first);
    EXPECT_EQ(ScreenDriver::findByText("请选择答案", screen->view()).size(), 1);
    EXPECT_TRUE(answers().isEmpty());
    // The toast lives exactly 2500 ms: it is still up at 2499 and gone one millisecond later.
    // Other tests advance the clock by 2500 for the same reason.
    clock->advance(2499);
    EXPECT_EQ(pageToast(), "请选择答案");
    clock->advance(1);
    ScreenDriver::settle();
    EXPECT_EQ(pageToast(), "");

    // A, then B ticked and unticked, then D.
    for (int r : {0, 1, 1, 3})
        tick(r);
    EXPECT_TRUE(row(0)->isTicked());
    EXPECT_FALSE(row(1)->isTicked());
    EXPECT_TRUE(row(3)->isTicked());
    // Rows 0, 1, 1 and 3 were tapped. The second tap on row 1 takes back the first, which leaves 0
    // and 3, and these go out as the letters of their options joined together, "AD".
    EXPECT_EQ(screen->selectedAry(), (QList<int>{0, 3}));
    ScreenDriver::tap(page()->anonymousAnswerButton());
    ASSERT_TRUE(waitFor([&] { return answers().size() == 1; }));
    // The whole form is compared, so an additional field such as a user code would fail the test
    // as well.
    EXPECT_EQ(answers().first().form,
              (QVariantMap{{"questionCode", "Q20261212"}, {"answerWay", "ios"}, {"userAnswer", "AD"}}));
    ASSERT_TRUE(waitFor([&] { return pageToast() == "回答正确！"; }));
    EXPECT_FALSE(page()->lookAnswerButton()->isHidden());

    // The reveal is final for the visit.
    ScreenDriver::tap(page()->lookAnswerButton());
    ASSERT_TRUE(waitFor([&] { return page()->answerAnalysisView() != nullptr; }));
    ScreenDriver::settle();
    EXPECT_TRUE(page()->buttonsView()->isHidden());
    EXPECT_EQ(page()->answerLabel()->text(), "AD");
    EXPECT_TRUE(page()->answerStringLabel()->text().startsWith("B 项"));
    // QRect::bottom() is the last row of pixels inside the rectangle, y + height - 1. Adding 1
    // gives the first pixel below the box, and the remaining 5 is the gap.
    EXPECT_EQ(page()->answerAnalysisView()->y(), page()->questionView()->geometry().bottom() + 1 + 5);
    // The button stays in view but no longer takes a tap, so the analysis cannot be asked for
    // twice.
    EXPECT_FALSE(page()->lookAnswerButton()->isEnabled());
    EXPECT_FALSE(page()->lookAnswerButton()->isHidden());
}

// The box holds every option whole at the real fonts: the options' table is as tall as its
// rows, each row as tall as its text, so nothing waits below to be scrolled to.
TEST_F(DailyAnswerViewControllerTest, TheBoxShowsEveryOptionWholeWithoutScrolling)
{
    open();
    ASSERT_NE(page(), nullptr);
    platform::TableView *table = page()->selectionTableview();
    const int rows = table->numberOfRowsInSection(0);
    ASSERT_EQ(rows, 4);
    for (int r = 0; r < rows; ++r) {
        SCOPED_TRACE(r);
        ASSERT_NE(row(r), nullptr) << "on show without scrolling";
        // The cell's position is relative to its own parent, so it is mapped into the table's
        // coordinates before the two rectangles can be compared.
        const QRect inTable(row(r)->mapTo(table, QPoint(0, 0)), row(r)->size());
        EXPECT_TRUE(table->rect().contains(inTable)) << "the row lies inside the table";
        auto *text = row(r)->findChild<QLabel *>(QStringLiteral("optionText"));
        ASSERT_NE(text, nullptr);
        // heightForWidth gives the height the wrapped text needs at the label's present width. If
        // that were more than the label's height, the last lines would be cut off.
        EXPECT_LE(text->heightForWidth(text->width()), text->height()) << qPrintable(text->text());
    }
    EXPECT_LE(table->geometry().bottom(), page()->questionView()->height()) << "the table inside the box";
    EXPECT_EQ(testsupport::LayoutCheck::clippedTexts(page()), QStringList());

    // A wheel over the options finds nothing more to show; the last option takes a tap.
    ScreenDriver::wheelAt(table, QPoint(table->width() / 2, table->height() / 2), -240);
    EXPECT_EQ(table->contentOffset(), QPoint(0, 0));
    ScreenDriver::click(row(rows - 1));
    EXPECT_TRUE(row(rows - 1)->isTicked());
}

// Only the answer's path is overridden, so the question itself still loads and the failure strikes
// after the tick.
TEST_F(DailyAnswerViewControllerTest, AnAnswerWithoutAReplySaysTheServerFailedAndRevealsNothing)
{
    server().setReply(DailyQuestionEndpoints::kAnswerRole, "POST", DailyQuestionEndpoints::kAnswer, devserver::Reply::drop());
    open();
    tick(2);
    ScreenDriver::tap(page()->anonymousAnswerButton());
    ASSERT_TRUE(waitFor([&] { return !pageToast().isEmpty(); }));
    EXPECT_EQ(pageToast(), "亲~服务器开小差，请稍后再试");
    EXPECT_TRUE(page()->lookAnswerButton()->isHidden());

    // A reply of the wrong shape is no better than none.
    clock->advance(2500);
    // The first toast must have run out by now: the wait below accepts any text, and a toast
    // raised while another is up is dropped. Row 2 is still ticked from before, so the next tap
    // sends again without a new tick. The reply is valid JSON, but a list where an object is
    // expected.
    server().setReply(DailyQuestionEndpoints::kAnswerRole, "POST", DailyQuestionEndpoints::kAnswer, devserver::Reply::json(QVariantList{"answerMsg"}));
    ScreenDriver::tap(page()->anonymousAnswerButton());
    ASSERT_TRUE(waitFor([&] { return !pageToast().isEmpty(); }));
    EXPECT_EQ(pageToast(), "亲~服务器开小差，请稍后再试");
    EXPECT_TRUE(page()->lookAnswerButton()->isHidden());
    // (Qt sends a request again once when its connection closes without an answer.)
    EXPECT_GE(answers().size(), 2);
}

// Whatever the reason for having no question, the screen ends in the empty state and not on a
// half-built page. Only a reply that carries its own message has that message shown; the other
// shapes fall back to the general server text.
TEST_F(DailyAnswerViewControllerTest, RepliesWithoutAQuestionShowTheEmptyState)
{
    struct Case {
        const char *name;
        devserver::Reply reply;
        const char *text;
    };
    const QList<Case> cases{
        {"no question today", devserver::Reply::json(QVariantMap{{"msg", "今日没有答题。"}}), "今日没有答题。"},
        {"no reply", devserver::Reply::drop(), "亲~服务器开小差，请稍后再试"},
        {"a list", devserver::Reply::json(QVariantList{1, 2}), "亲~服务器开小差，请稍后再试"},
        {"a bare number", devserver::Reply::json(12), "亲~服务器开小差，请稍后再试"},
        {"not JSON", devserver::Reply::raw("<html>", "text/html"), "亲~服务器开小差，请稍后再试"},
        {"server error", devserver::Reply::json(QVariantMap{}, 500), "亲~服务器开小差，请稍后再试"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server().setReply(DailyQuestionEndpoints::kTodayRole, "POST", DailyQuestionEndpoints::kToday, c.reply);
        open();
        ASSERT_NE(screen->noResultView(), nullptr);
        EXPECT_TRUE(screen->noResultView()->isVisible());
        EXPECT_EQ(screen->noResultView()->construction()->text(), c.text);
        // The page and the empty state exclude each other, and the hud of the loading phase has to
        // be gone in either case.
        EXPECT_EQ(screen->BgScrollView(), nullptr);
        EXPECT_EQ(screen->MONhud(), nullptr);
        // Each case needs a screen that loads afresh, so the old one is taken down before the next
        // reply is scripted.
        host->dismissViewControllerAnimated(false);
        ScreenDriver::settle();
    }
}

// Fields that are missing, of another type or very long must still give a usable page. The layout
// checks use relations between the views instead of fixed positions, since the heights depend on
// the fonts.
TEST_F(DailyAnswerViewControllerTest, OddQuestionsStillMakeAPage)
{
    struct Case {
        const char *name;
        QVariantMap question;
        QString heading;
        int rows;
        bool panelGrows;
    };
    // The second option has numbers where texts are usual. They are turned into text, so its row
    // reads "2、 3.5".
    const QVariantList twoOptions{QVariantMap{{"optionNum", "A"}, {"optionContent", "一"}},
                                  QVariantMap{{"optionNum", 2}, {"optionContent", 3.5}}};
    // Without an issue number the heading is empty even though a subject is present. Options that
    // are not a list count as no options, which leaves a table of 0 rows on a page that is
    // otherwise complete.
    const QList<Case> cases{
        {"no issue number", {{"subject", "数学"}, {"questionContent", "题"}, {"questionOption", twoOptions}}, "", 2, false},
        {"numbers in place of texts", {{"questionNum", 7}, {"subject", 1}, {"questionOption", twoOptions}}, "【第7期】科目：1", 2, false},
        {"options not a list", {{"questionNum", "3"}, {"subject", "语文"}, {"questionOption", "A B"}}, "【第3期】科目：语文", 0, false},
        {"a question of 20,000 characters",
         {{"questionNum", "4"}, {"subject", "语文"}, {"questionContent", QString(20000, QChar(0x5b57))}, {"questionOption", twoOptions}},
         "【第4期】科目：语文", 2, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server().setReply(DailyQuestionEndpoints::kTodayRole, "POST", DailyQuestionEndpoints::kToday, devserver::Reply::json(c.question));
        open();
        ASSERT_NE(page(), nullptr);
        EXPECT_EQ(page()->label1()->text(), c.heading);
        EXPECT_EQ(page()->selectionTableview()->numberOfRowsInSection(0), c.rows);
        const int tableBottom = page()->selectionTableview()->geometry().bottom() + 1;
        // The table is as tall as its rows; the panel holds it with room to spare below.
        EXPECT_GE(page()->questionView()->height(), tableBottom + 25);
        // Of these questions only the one with 20,000 characters pushes the panel past a height of
        // 400; the short ones stay at or below it, with or without options.
        EXPECT_EQ(page()->questionView()->height() > 400, c.panelGrows);
        EXPECT_GE(page()->buttonsView()->y(), page()->questionView()->geometry().bottom());
        // The case without options has no row 1, and row() would give null there.
        if (c.rows == 2) {
            EXPECT_EQ(row(1)->optionText(), "2、 3.5");
        }
        host->dismissViewControllerAnimated(false);
        ScreenDriver::settle();
    }
}

// Being logged in adds the choice of answering under one's name but does not force it: the same
// ticks go out first without and then with the user code.
TEST_F(DailyAnswerViewControllerTest, ALoggedInUserAnswersWithTheUserCodeOrAnonymously)
{
    logIn("U0004");
    open();
    EXPECT_EQ(screen->loginView(), nullptr);
    EXPECT_EQ(page()->logoInAndAnswerButton()->text(), "提交答案");
    EXPECT_TRUE(page()->anonymousAnswerButton()->isVisible());
    EXPECT_TRUE(page()->registButton()->isVisible());
    // With no login form on the page, the buttons start 15 pixels below the question box; the 1
    // makes up for QRect::bottom() lying inside the box.
    EXPECT_EQ(page()->buttonsView()->y(), page()->questionView()->geometry().bottom() + 1 + 15);

    ScreenDriver::tap(page()->logoInAndAnswerButton());
    EXPECT_EQ(pageToast(), "请选择答案");
    clock->advance(2500);
    tick(0);
    tick(3);
    ScreenDriver::tap(page()->anonymousAnswerButton());
    ASSERT_TRUE(waitFor([&] { return answers().size() == 1; }));
    // The anonymous button leaves the user code out even though one is stored.
    EXPECT_FALSE(answers().first().form.contains("userCode"));
    // The anonymous answer's toast is awaited and then timed out. If it were still up, the toast
    // for the second answer would be dropped and the last wait could not succeed.
    ASSERT_TRUE(waitFor([&] { return !pageToast().isEmpty(); }));
    clock->advance(2500);
    ScreenDriver::tap(page()->logoInAndAnswerButton());
    ASSERT_TRUE(waitFor([&] { return answers().size() == 2; }));
    EXPECT_EQ(answers().last().form.value("userCode"), "U0004");
    // The ticks survive the first answer, so the second sends "AD" again without touching the
    // rows.
    EXPECT_EQ(answers().last().form.value("userAnswer"), "AD");
    ASSERT_TRUE(waitFor([&] { return pageToast() == "回答正确！积分+2"; }));
}

// Traces everything one inline login sets off: the login request, the stored user, the keychain
// entry, the chat connection, the notification and the device registration. The ticked answer has
// to wait for a second tap.
TEST_F(DailyAnswerViewControllerTest, TheInlineLoginStoresTheUserAndTurnsTheButtonWithoutSending)
{
    int posted = 0;
    QObject observer;
    // The callback writes to a local variable by reference, which is why the observer is removed
    // again before the test ends.
    platform::NotificationCenter::defaultCenter().addObserver(&observer, "LoginINandOUT", [&](const auto &) { ++posted; });
    int connects = 0;
    AccountSession::ChatOperations ops;
    // Counting takes the place of connecting here, so this test needs no chat server.
    ops.connect = [&] { ++connects; };
    AccountSession::setChatOperations(ops);
    // These two values come back further down as pushId and channelId in the registration form.
    defaults().setObject("P1", "user_id");
    defaults().setObject("C1", "channel_id");
    open();
    tick(0);
    type(screen->loginView()->nameField(), "  Member01 ");
    type(screen->loginView()->passWordField(), "123456");
    QPushButton *button = page()->logoInAndAnswerButton();
    // A plain mouse click is used because the driver's tap lets the screen settle by default, and
    // the progress toast checked next could be over by then.
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_TRUE(toasts().contains("正在登录"));
    ASSERT_TRUE(waitFor([&] { return page()->logoInAndAnswerButton()->text() == "提交答案"; }));

    ASSERT_EQ(requestsTo(kLoginRole, kLogin).size(), 1);
    // The name was typed as "  Member01 " and goes out as "member01": the blanks around it are cut
    // off and the capital is lowered. The defaults and the keychain hold this same form, not the
    // typed one.
    EXPECT_EQ(requestsTo(kLoginRole, kLogin).first().form, (QVariantMap{{"userName", "member01"}, {"password", "123456"}}));
    EXPECT_EQ(OAAcountTool::getOAUserCode(), "U0004");
    EXPECT_EQ(defaults().stringForKey("OAuserName"), "member01");
    EXPECT_EQ(defaults().stringForKey("OApassword"), "123456");
    // Logged in as by the login screen: the screens that ask whether someone is logged in
    // hear yes.
    EXPECT_TRUE(defaults().boolForKey("loginState"));
    EXPECT_EQ(defaults().stringForKey("userID"), "10004");
    EXPECT_TRUE(AppDelegate::shared().logined());
    platform::KeychainItemWrapper item(OAAcountTool::keychainIdentifier());
    EXPECT_EQ(item.objectForKey(platform::kSecAttrAccount).toString(), "member01");
    EXPECT_EQ(item.objectForKey(platform::kSecValueData).toString(), "123456");
    EXPECT_EQ(connects, 1);
    EXPECT_EQ(posted, 1);
    ASSERT_TRUE(waitFor([&] { return requestsTo(kLoginRole, kRegistration).size() == 1; }));
    EXPECT_EQ(requestsTo(kLoginRole, kRegistration).first().form,
              (QVariantMap{{"userCode", "U0004"}, {"pushId", "P1"}, {"channelId", "C1"}, {"systemType", "I"}}));
    // The registration runs on after the button has turned, so both its request and the flag that
    // marks it as done are waited for.
    EXPECT_TRUE(waitFor([&] { return defaults().boolForKey("isOAUserAddMobile"); }));

    EXPECT_TRUE(screen->loginView()->isHidden());
    EXPECT_EQ(page()->buttonsView()->y(), page()->questionView()->geometry().bottom() + 1 + 15);
    EXPECT_TRUE(answers().isEmpty());
    // Logging in keeps the tick made before it, so the next tap can send "A" straight away.
    EXPECT_EQ(screen->selectedAry(), QList<int>{0});
    ScreenDriver::tap(page()->logoInAndAnswerButton());
    ASSERT_TRUE(waitFor([&] { return answers().size() == 1; }));
    EXPECT_EQ(answers().first().form.value("userCode"), "U0004");
    EXPECT_EQ(answers().first().form.value("userAnswer"), "A");
    platform::NotificationCenter::defaultCenter().removeObserver(&observer);
}

// A login that does not succeed must leave no trace: no user code, no registration, the form still
// open with the typed name and the button unchanged, so that the user can try again.
TEST_F(DailyAnswerViewControllerTest, RefusedAndFailedInlineLoginsKeepTheForm)
{
    open();
    struct Case {
        const char *name;
        const char *user;
        const char *password;
        std::optional<devserver::Reply> reply;
        const char *toast;
        QVariantMap sent;
    };
    // The cases without a scripted reply come first and are answered by the development server
    // itself. A reply set by a later case stays in force for the login path and would answer them
    // too.
    const QList<Case> cases{
        {"wrong password", "member01", "wrong1", std::nullopt, "用户名或密码错误", {{"userName", "member01"}, {"password", "wrong1"}}},
        {"empty fields go out unchecked", "", "", std::nullopt, "用户名或密码错误", {{"userName", ""}, {"password", ""}}},
        {"no reply", "member01", "123456", devserver::Reply::drop(), "服务器故障,稍后重试", {{"userName", "member01"}, {"password", "123456"}}},
        {"not an object", "member01", "123456", devserver::Reply::json(QVariantList{}), "服务器故障,稍后重试", {{"userName", "member01"}, {"password", "123456"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.reply)
            server().setReply(kLoginRole, "POST", kLogin, *c.reply);
        const qsizetype before = requestsTo(kLoginRole, kLogin).size();
        type(screen->loginView()->nameField(), c.user);
        type(screen->loginView()->passWordField(), c.password);
        ScreenDriver::tap(page()->logoInAndAnswerButton());
        ASSERT_TRUE(waitForToast(c.toast));
        // Only growth is checked, not an exact count, since a dropped connection can make the
        // network layer send the request a second time.
        EXPECT_GT(requestsTo(kLoginRole, kLogin).size(), before);
        EXPECT_EQ(requestsTo(kLoginRole, kLogin).last().form, c.sent);
        EXPECT_TRUE(OAAcountTool::getOAUserCode().isNull());
        EXPECT_TRUE(screen->loginView()->isVisible());
        EXPECT_EQ(screen->loginView()->nameField()->text(), c.user);
        EXPECT_EQ(page()->logoInAndAnswerButton()->text(), "登录并答题");
        // Neighbouring cases expect the same toast text. Unless the old toast has ended, the next
        // wait would be met by it at once.
        clock->advance(3000);
        ScreenDriver::settle();
    }
    // A login state other than 0 or 1 changes nothing and says nothing.
    server().setReply(kLoginRole, "POST", kLogin, devserver::Reply::json(QVariantMap{{"loginState", 2}, {"errMsg", "x"}}));
    ScreenDriver::tap(page()->logoInAndAnswerButton());
    // The wait lets the toasts run empty, and the further settling gives a late message the chance
    // to show up before its absence is checked.
    ASSERT_TRUE(waitFor([&] { return toasts().isEmpty(); }));
    testsupport::settle();
    EXPECT_FALSE(toasts().contains("x"));
    EXPECT_TRUE(OAAcountTool::getOAUserCode().isNull());
    EXPECT_TRUE(requestsTo(kLoginRole, kRegistration).isEmpty());
}

TEST_F(DailyAnswerViewControllerTest, TheKeyboardLiftsThePageAndRegisteringOpensTheForm)
{
    open();
    // The keyboard is played by posting its notification by hand. The end frame is 216 high, and
    // the page has to scroll up by just that much, then return to 0 when the keyboard hides.
    platform::NotificationCenter::defaultCenter().postNotificationName(
        platform::Keyboard::willShowNotification(), QVariant(),
        QVariantMap{{platform::Keyboard::frameEndKey(), QRect(0, 352, 320, 216)}});
    ScreenDriver::settle();
    EXPECT_EQ(screen->keyboardHeight(), 216);
    EXPECT_EQ(page()->contentOffset(), QPoint(0, 216));
    platform::NotificationCenter::defaultCenter().postNotificationName(platform::Keyboard::willHideNotification());
    EXPECT_EQ(page()->contentOffset(), QPoint(0, 0));

    ScreenDriver::tap(page()->registButton());
    ASSERT_TRUE(waitFor([&] { return dynamic_cast<AnswerRegisterViewController *>(ScreenDriver::visibleScreen()) != nullptr; }));
}

} // namespace
