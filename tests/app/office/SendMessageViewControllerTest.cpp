/*
 * Drives the mail compose screen through taps, typing and notifications, then compares what the
 * screen shows with what the development server was asked. The fixture stores a login, opens the
 * inbox and pushes a compose screen onto its stack; its helpers act on the screen opened last, so
 * a test calls openCompose first. Recipients come either through the real picker or straight from
 * getContacts with hand-made nodes, which is quicker where the picker is not under test. A send is
 * judged on two sides: the alert or toast shown, and the form fields recorded in the request.
 */
#include "MailTest.h"
#include "support/LayoutCheck.h"

#include "office/mail/AddContactViewController.h"
#include "office/mail/OrganizationCell.h"
#include "office/mail/SendMessageViewController.h"
#include "core/MenuCell.h"
#include "model/JsonValue.h"

#include "platform/app/Application.h"
#include "platform/app/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"
#include "platform/ui/Keyboard.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using devserver::Reply;
using testsupport::ScreenDriver;
using testsupport::waitFor;
namespace ep = devserver::MailEndpoints;

namespace {

// Stands in for what the picker hands to getContacts. In these tests type "2" goes with people,
// such as U0005, and "1" with groups, such as ORG0112; the type is posted next to the code, so a
// wrong one shows in the receiver list.
std::shared_ptr<GroupModel> node(const QString &code, const QString &name, const QString &type)
{
    auto g = std::make_shared<GroupModel>();
    g->setCode(code);
    g->setName(name);
    g->setType(type);
    return g;
}

class ComposeTest : public MailTest {
protected:
    // The base goes first, then the login is stored, so tests start with a sender. The test for a
    // missing login removes it again by hand.
    void SetUp() override
    {
        MailTest::SetUp();
        storeLogin();
    }
    void TearDown() override
    {
        // A failed ASSERT leaves a test before it dismisses its alerts, so those left over are
        // closed here, ahead of the base's own teardown.
        for (platform::AlertView *a : platform::AlertView::visibleAlerts())
            a->pressButton(0);
        MailTest::TearDown();
    }

    // Opens compose from the inbox's stack, as a new mail or for a mail it answers.
    SendMessageViewController *openCompose(std::shared_ptr<FileModel> mail = nullptr, bool reply = false)
    {
        // The inbox is opened once per test; a later call in the same test reuses its stack.
        if (!inbox)
            openOffice();
        compose = new SendMessageViewController;
        // The mail and the reply flag must be set before the push, because the form is filled when
        // the screen first appears.
        compose->setFilemodel(mail);
        compose->setIsReply(reply);
        inboxNav()->pushViewController(compose, false);
        ScreenDriver::settle();
        // Categories arrive from the server after the push. Without this wait, chooseCategory
        // could tap a row that is not there yet. A timeout does not fail the test here, so the
        // category test asserts the count itself.
        waitFor([&] { return compose->typearr().size() >= 3; });
        return compose;
    }
    // The menu must be closed on entry: the button toggles it, so a tap on an open one would close
    // it before the row is reached. Rows count from 0; row 1 is "公文".
    void chooseCategory(int row)
    {
        ScreenDriver::tap(compose->typeBtn());
        ScreenDriver::settle();
        ScreenDriver::tapRow(compose->menu(), {0, row});
        ScreenDriver::settle();
    }
    // Picks member02 in the recipient tree as a person does.
    void pickMember02()
    {
        ScreenDriver::tap(compose->addContactsButton());
        ScreenDriver::settle();
        pickMember("ORG0111", "U0005");
        // In a helper, ASSERT ends only the helper, and the calling test runs on. The check makes
        // sure the picker has gone and compose is on top again.
        ASSERT_EQ(topScreen(), compose);
    }
    void tapSend()
    {
        ScreenDriver::tap(compose->navigationItem()->rightBarButtonItem()->button());
        ScreenDriver::settle();
    }
    // Joins title and message with "|" so one comparison covers both, as in "提示|请检查信息是否填写完整". With
    // no alert up the result is empty. With several, the last in the list counts.
    static QString alertMessage()
    {
        const auto alerts = platform::AlertView::visibleAlerts();
        return alerts.isEmpty() ? QString() : alerts.last()->title() + "|" + alerts.last()->message();
    }
    static void dismissAlerts()
    {
        for (platform::AlertView *a : platform::AlertView::visibleAlerts())
            a->pressButton(0);
    }
    // The recipients travel as JSON text inside one form field, so they are parsed a second time
    // here. Text that is not a JSON array gives an empty array, which fails the comparisons made
    // with it.
    static QJsonArray receiversOf(const devserver::Request &r)
    {
        return QJsonDocument::fromJson(r.form.value("receiverCodeArr").toString().toUtf8()).array();
    }
    static std::shared_ptr<FileModel> mail()
    {
        auto m = std::make_shared<FileModel>();
        m->setFileTitle("原标题");
        m->setContent("原正文\n第二行");
        m->setCategoryName("会议");
        m->setSenderName("李校长");
        m->setSenderCode("U0101");
        return m;
    }

    // Set by openCompose and null before it; a second call points it at the new screen.
    SendMessageViewController *compose = nullptr;
};

TEST_F(ComposeTest, CategoriesAreAskedOnOpeningAndTheDropDownSetsTheButton)
{
    openCompose();
    EXPECT_EQ(compose->title(), "写邮件");
    ASSERT_TRUE(waitForMailRequests(ep::kCategories));
    ASSERT_GE(compose->typearr().size(), 3);
    EXPECT_FALSE(compose->menu()->isVisible());
    EXPECT_EQ(compose->titleTF()->placeholderText(), "请输入标题");
    EXPECT_EQ(compose->contents()->placeholder(), "请输入内容");

    ScreenDriver::tap(compose->typeBtn());
    ScreenDriver::settle();
    EXPECT_TRUE(compose->menu()->isVisible());
    EXPECT_TRUE(compose->typeBtn()->isChecked());
    // QRect's bottomLeft lies on the last row inside the rectangle, hence the extra 1. A button at
    // y 100 that is 30 high has its bottom at 129, and the menu starts at 130, touching it without
    // overlap.
    EXPECT_EQ(compose->menu()->geometry().topLeft(), compose->typeBtn()->geometry().bottomLeft() + QPoint(0, 1));
    EXPECT_EQ(compose->menu()->width(), compose->typeBtn()->width());
    EXPECT_EQ(compose->menu()->height(), SendMessageViewController::kMenuHeight);
    auto *cell = qobject_cast<MenuCell *>(compose->menu()->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->height(), SendMessageViewController::kMenuRowHeight);
    EXPECT_EQ(cell->titleLabel()->text(), "公文");
    ScreenDriver::tapRow(compose->menu(), {0, 1});
    ScreenDriver::settle();
    EXPECT_EQ(compose->typeBtn()->text(), "公文");
    EXPECT_FALSE(compose->typeBtn()->isChecked());
    EXPECT_FALSE(compose->menu()->isVisible());

    // A second touch on the button closes an open menu.
    ScreenDriver::tap(compose->typeBtn());
    ScreenDriver::tap(compose->typeBtn());
    ScreenDriver::settle();
    EXPECT_FALSE(compose->menu()->isVisible());
}

TEST_F(ComposeTest, ChecksStopTheSendInTheirOrderWithTheirAlerts)
{
    struct Case {
        const char *name;
        bool category;
        const char *names;
        const char *subject;
        const char *alert;
    };
    const char *incomplete = "提示|请检查信息是否填写完整";
    // The rows also fix the order of the checks. "no subject" has names that were not picked
    // either, yet expects the incomplete alert, so empty fields are reported before the missing
    // choice. Only the last row, with all fields filled, reaches the picker's alert.
    const Case cases[] = {
        {"nothing filled", false, "", "", incomplete},
        {"no category", false, "王老师", "主题", incomplete},
        {"no recipients field", true, "", "主题", incomplete},
        {"no subject", true, "王老师", "", incomplete},
        {"names typed without the picker", true, "王老师", "主题", "提示|请选择收件人\n并请确保设备联网"},
    };
    openCompose();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One screen serves all the rows, so the category chosen for an earlier row has to be
        // cleared.
        compose->typeBtn()->setText(QString());
        if (c.category)
            chooseCategory(0);
        compose->contactTF()->setText(QString::fromUtf8(c.names));
        compose->titleTF()->setText(QString::fromUtf8(c.subject));
        tapSend();
        EXPECT_EQ(alertMessage(), QString::fromUtf8(c.alert));
        dismissAlerts();
    }
    // A title that names no loaded category.
    compose->getContacts({node("U0005", "王老师", "2")});
    // The last row left names and subject filled and the recipient is now a real choice, so the
    // category is the only thing that can stop this send. Setting the text directly bypasses the
    // menu, which offers loaded categories only.
    compose->typeBtn()->setText("没有的类别");
    tapSend();
    EXPECT_EQ(alertMessage(), QString::fromUtf8(incomplete));
    dismissAlerts();
    // That nothing was sent cannot be waited for, so a stray request gets 100 ms to show up before
    // the list is checked.
    testsupport::settle(100);
    EXPECT_TRUE(mailRequests(ep::kSend).isEmpty());
}

TEST_F(ComposeTest, SendThroughThePickerPostsTheLiteralPathAndKeepsTheForm)
{
    openCompose();
    pickMember02();
    EXPECT_EQ(compose->contactTF()->text(), "王老师");
    // Quotes, &, =, +, %, a backslash, a tag and an emoji outside the 16-bit range each break if a
    // layer escapes or decodes once too often or too seldom.
    const QString subject = QStringLiteral("演练 \"引号\" 'single' & = + % 😀 \\ <b>");
    const QString body = QStringLiteral("第一行\n\"第二行\" & a=b&c=d %20 \t 末尾");
    compose->titleTF()->setText(subject);
    compose->contents()->setText(body);
    chooseCategory(1);
    tapSend();
    ASSERT_TRUE(waitFor([&] { return toasts().contains("发送成功"); }));
    const auto sent = mailRequests(ep::kSend);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].method, "POST");
    // The double slash is part of the expected path; a client that tidied the address would fail
    // here.
    EXPECT_EQ(sent[0].path, "/velt_oa//fileManager/sendFileToInterface");
    EXPECT_EQ(sent[0].form.value("fileTitle").toString(), subject);
    EXPECT_EQ(sent[0].form.value("fileContent").toString(), body);
    EXPECT_EQ(sent[0].form.value("categoryCode").toString(), "C02");
    EXPECT_EQ(sent[0].form.value("senderCode").toString(), "U0004");
    EXPECT_EQ(receiversOf(sent[0]), (QJsonArray{QJsonObject{{"code", "U0005"}, {"type", "2"}}}));
    EXPECT_EQ(compose->titleTF()->text(), subject) << "the form stays";
    EXPECT_EQ(compose->contactTF()->text(), "王老师");
    EXPECT_EQ(topScreen(), compose);

    // It arrived intact in member02's inbox.
    storeLogin("U0005", "王老师");
    // The callback writes to this local by reference, so the test has to stay in scope until the
    // answer comes; the wait below sees to that.
    QVariant reply;
    MailRequests::getFileList(MailRequests::inboxFilter(), 1, [&](const QVariant &r) { reply = r; });
    ASSERT_TRUE(waitFor([&] { return reply.isValid(); }));
    const auto rows = MailRequests::rows(reply);
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(JsonValue::text(rows[0]->fileTitle()), subject);
    EXPECT_EQ(JsonValue::text(rows[0]->fileContent()), body);
}

TEST_F(ComposeTest, ServerAnswersShowTheirToastAndTheFormStays)
{
    struct Case {
        const char *name;
        Reply reply;
        const char *toast;
    };
    const Case cases[] = {
        {"refused", Reply::json(QVariantMap{{"result", 0}}), "发送失败"},
        {"refused as text", Reply::json(QVariantMap{{"result", "0"}}), "发送失败"},
        {"no reply", Reply::drop(), "发送超时，请稍后重试"},
        {"server error", Reply::json(QVariantMap{}, 500), "发送超时，请稍后重试"},
        {"accepted", Reply::json(QVariantMap{{"result", 1}}), "发送成功"},
    };
    openCompose();
    compose->getContacts({node("U0005", "王老师", "2")});
    compose->titleTF()->setText("主题");
    chooseCategory(0);
    // The form is filled once, before the loop, and sent again for each answer. That works only
    // because neither a failure nor a success clears it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server().setReply("oa", "POST", ep::kSend, c.reply);
        tapSend();
        ASSERT_TRUE(waitFor([&] { return toasts().contains(QString::fromUtf8(c.toast)); }));
        EXPECT_FALSE(toasts().contains("正在发送"));
        EXPECT_EQ(compose->titleTF()->text(), "主题");
        EXPECT_EQ(compose->contactsArr().size(), 1);
        // Neighbouring rows expect the same words, for example "发送失败" twice. A toast left standing
        // would satisfy the next row before its own answer arrived.
        passToasts();
    }
}

TEST_F(ComposeTest, AReplyKeepsItsSenderOnceAndTheReceiverListNamesEachNodeOnce)
{
    openCompose(mail(), true);
    EXPECT_EQ(compose->contactTF()->text(), "李校长");
    ASSERT_EQ(compose->contactsArr().size(), 1);
    EXPECT_EQ(JsonValue::text(compose->contactsArr()[0]->type()), "2");
    EXPECT_TRUE(compose->titleTF()->text().isEmpty()) << "a reply leaves the subject";

    // The picker hands over a person twice and the sender again; the field is edited too.
    compose->getContacts({node("U0005", "王老师", "2"), node("U0005", "王老师", "2"), node("U0101", "李校长", "2")});
    // Called by hand to act out a return to the screen; a second appearance must not add the
    // sender again.
    compose->viewWillAppear(false);
    EXPECT_EQ(compose->contactTF()->text(), "王老师,王老师,李校长") << "the sender shows once";
    compose->getContacts({node("ORG0112", "初二年级组", "1")});
    EXPECT_EQ(compose->contactTF()->text(), "初二年级组,李校长") << "a new choice replaces the old";
    compose->getContacts({node("ORG0112", "初二年级组", "1"), node("ORG0112", "初二年级组", "1")});
    compose->titleTF()->setText("回复");
    chooseCategory(0);
    tapSend();
    ASSERT_TRUE(waitFor([&] { return !mailRequests(ep::kSend).isEmpty(); }));
    // Repeats are dropped from the posted list, not from the field. The choice holds ORG0112 twice
    // plus the sender U0101, and two entries go out, the sender last.
    EXPECT_EQ(receiversOf(mailRequests(ep::kSend)[0]),
              (QJsonArray{QJsonObject{{"code", "ORG0112"}, {"type", "1"}}, QJsonObject{{"code", "U0101"}, {"type", "2"}}}));
}

TEST_F(ComposeTest, TheFormIsFilledOnTheFirstAppearanceOnlyAndTypedTextSurvivesThePicker)
{
    struct Case {
        const char *name;
        std::shared_ptr<FileModel> mail;
        const char *subject, *body, *category;
    };
    // A mail without the reply flag is a forward: subject, body and category are carried over.
    // With no mail all three start empty.
    const Case cases[] = {
        {"forward", mail(), "原标题", "原正文\n第二行", "会议"},
        {"new mail", nullptr, "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openCompose(c.mail);
        EXPECT_EQ(compose->titleTF()->text(), QString::fromUtf8(c.subject));
        EXPECT_EQ(compose->contents()->toPlainText(), QString::fromUtf8(c.body));
        EXPECT_EQ(compose->typeBtn()->text(), QString::fromUtf8(c.category));
        compose->titleTF()->setText("改过的标题");
        compose->contents()->setText("改过的正文");
        // Unlike subject and body, this text is meant to be lost: the picker's choice replaces it.
        compose->contactTF()->setText("手写的");
        pickMember02();
        EXPECT_EQ(compose->titleTF()->text(), "改过的标题");
        EXPECT_EQ(compose->contents()->toPlainText(), "改过的正文");
        EXPECT_EQ(compose->contactTF()->text(), "王老师");
        ASSERT_EQ(compose->contactsArr().size(), 1);
        // Takes the finished screen off the stack, so the next row starts from the inbox with a
        // fresh compose screen.
        inboxNav()->popToRootViewControllerAnimated(false);
        ScreenDriver::settle();
    }
}

TEST_F(ComposeTest, LongAndEmptyBodiesAreSentWhole)
{
    struct Case {
        const char *name;
        QString subject, body;
    };
    const Case cases[] = {
        {"empty body", "无正文", ""},
        {"100,000 characters each", QString(100000, QChar(u'长')), QString(99999, QChar(u'x')) + "\""},
    };
    openCompose();
    compose->getContacts({node("U0005", "王老师", "2")});
    chooseCategory(0);
    // Recorded requests add up over the loop, so n is both the number already seen and the index
    // of the next one.
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A QLineEdit holds 32,767 characters by default and would cut the 100,000 character
        // subject before it was ever sent.
        compose->titleTF()->setMaxLength(200000);
        compose->titleTF()->setText(c.subject);
        compose->contents()->setText(c.body);
        tapSend();
        // The title field shapes its 100,000 characters whole at each paint, which takes the
        // sanitizer build a second or more on a quiet core, and it is repainted under the
        // turning HUD while the send runs: on a busy machine the answer comes well past the
        // usual limit.
        constexpr int kLongTextLimitMs = 60000;
        ASSERT_TRUE(waitFor([&] { return mailRequests(ep::kSend).size() == n + 1; }, kLongTextLimitMs));
        const auto r = mailRequests(ep::kSend)[n++];
        EXPECT_EQ(r.form.value("fileTitle").toString(), c.subject);
        EXPECT_EQ(r.form.value("fileContent").toString(), c.body);
        ASSERT_TRUE(waitFor([&] { return toasts().contains("发送成功"); }, kLongTextLimitMs));
        passToasts();
    }
}

// The bar's buttons of words, send on compose and confirm on the recipient tree, show their
// pictures at half their pixels: the words stand at their point size, neither shrunk nor
// squashed.
TEST_F(ComposeTest, TheBarButtonsOfWordsShowTheirPicturesAtAReadableScale)
{
    openCompose();
    QPushButton *send = compose->navigationItem()->rightBarButtonItem()->button();
    // A button of 40 x 20 points needs a picture of 80 x 40 pixels. If the icon has no picture,
    // value(0) gives an invalid size and the check fails.
    EXPECT_EQ(send->icon().availableSizes().value(0), send->size() * 2);
    EXPECT_EQ(testsupport::LayoutCheck::scaledBarPictures(ScreenDriver::window()), QStringList());

    ScreenDriver::tap(compose->addContactsButton());
    ScreenDriver::settle();
    platform::ViewController *picker = topScreen();
    ASSERT_NE(picker, compose);
    QPushButton *confirm = picker->navigationItem()->rightBarButtonItem()->button();
    ASSERT_EQ(confirm->objectName(), "addcontactsButton");
    EXPECT_EQ(QImage(platform::Images::resourcePath(QStringLiteral("adduser_normal.png"))).size(), confirm->size() * 2);
    EXPECT_EQ(testsupport::LayoutCheck::scaledBarPictures(ScreenDriver::window()), QStringList());
}

TEST_F(ComposeTest, TheBodyScrollsAboveTheKeyboardAndBackWhenItHides)
{
    openCompose();
    const int h = platform::Application::sharedApplication().screenSize().height();
    // No real keyboard appears; the notification alone carries its frame, 300 high and flush with
    // the bottom of the screen.
    platform::NotificationCenter::defaultCenter().postNotificationName(
        platform::Keyboard::willShowNotification(), {}, {{platform::Keyboard::frameEndKey(), QRect(0, h - 300, 320, 300)}});
    EXPECT_EQ(compose->keyboardHeight(), 300);
    ASSERT_EQ(platform::Application::sharedApplication().screenSize(), QSize(320, 568));
    EXPECT_EQ(SendMessageViewController::bodyScrollExtra(), 120) << "640 x 1136 pixels";
    // Qt gives keyboard focus only within an active window, so this comes before setFocus.
    ScreenDriver::activateWindow();
    compose->contents()->setFocus();
    // With a screen height of 568 this is y + 430 - 504, or y - 74. The body must therefore start
    // below 74, which the next assertion guards, and the final offset is y - 74 + 120 = y + 46.
    const int excess = compose->contents()->y() + 130 + 300 - (h - 64);
    ASSERT_GT(excess, 0);
    ASSERT_TRUE(waitFor([&] {
        // The test's clock stands in for real time, so each poll moves it 50 ms until the scroll
        // reaches its end.
        clock->advance(50);
        return compose->scrollView()->contentOffset() == QPoint(0, excess + 120);
    }));
    platform::NotificationCenter::defaultCenter().postNotificationName(platform::Keyboard::willHideNotification());
    EXPECT_EQ(compose->scrollView()->contentOffset(), QPoint(0, 0));
}

TEST_F(ComposeTest, WithoutALoginTheSendPresentsTheLoginScreenAndSendsNothing)
{
    openCompose();
    compose->getContacts({node("U0005", "王老师", "2")});
    compose->titleTF()->setText("主题");
    chooseCategory(0);
    // Removed only once the form is complete, so the missing login is the one thing left to stop
    // the send.
    platform::UserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("OAUserDic"));
    tapSend();
    ASSERT_TRUE(waitFor([&] { return compose->presentedViewController() != nullptr; }));
    testsupport::settle(100);
    EXPECT_TRUE(mailRequests(ep::kSend).isEmpty());
}

// The recipients field shows whom the mail goes to: a person's click and typing there
// neither select nor replace the name, and the mail goes to the name shown.
TEST_F(ComposeTest, TheRecipientsFieldShowsWhomTheMailGoesToAndTakesNoTyping)
{
    openCompose(mail(), true);
    QLineEdit *field = compose->contactTF();
    ASSERT_EQ(field->text(), "李校长");
    ScreenDriver::activateWindow();
    // A real click and real key presses are needed here: setText works on a read-only field too
    // and would prove nothing.
    ScreenDriver::click(field);
    EXPECT_FALSE(field->hasSelectedText()) << "the name is not offered for replacing";
    ScreenDriver::typeKeys("abc");
    ScreenDriver::pressKey(Qt::Key_Backspace);
    EXPECT_EQ(field->text(), "李校长");
    EXPECT_TRUE(field->isReadOnly());

    compose->titleTF()->setText("回复：原标题");
    chooseCategory(0);
    tapSend();
    ASSERT_TRUE(waitFor([&] { return !mailRequests(ep::kSend).isEmpty(); }));
    EXPECT_EQ(receiversOf(mailRequests(ep::kSend)[0]), (QJsonArray{QJsonObject{{"code", "U0101"}, {"type", "2"}}}));
    EXPECT_EQ(field->text(), "李校长");

    // A new mail's field likewise shows only what the picker chose.
    inboxNav()->popToRootViewControllerAnimated(false);
    ScreenDriver::settle();
    // The reply began with a name in the field. An empty one shows that typing adds nothing
    // either, and that the picker can still fill it.
    openCompose();
    ScreenDriver::click(compose->contactTF());
    ScreenDriver::typeKeys("xyz");
    EXPECT_TRUE(compose->contactTF()->text().isEmpty());
    pickMember02();
    EXPECT_EQ(compose->contactTF()->text(), "王老师");
}

} // namespace
