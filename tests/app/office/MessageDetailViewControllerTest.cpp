/*
 * Drives the mail detail screen against the devserver: the screen is opened over the inbox, its
 * buttons are tapped, and both the widgets and the requests that reached the server are checked.
 * Tests start from a stored login and an opened office, then open the screen with a FileModel,
 * which may be the inbox's own record or one made by hand. The screen shows that record at once
 * and takes in the detail when its reply comes, so some tests hold back, misshape or drop the
 * reply to look at each stage. Requests add up during a test, so repeated steps compare with a
 * count taken beforehand.
 */
#include "MailTest.h"

#include "office/mail/MessageDetailViewController.h"
#include "office/mail/ReceiveFeedbackViewController.h"
#include "office/mail/SendMessageViewController.h"
#include "model/JsonValue.h"

#include "platform/ui/AlertView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>

using devserver::Reply;
using testsupport::ScreenDriver;
using testsupport::waitFor;
namespace ep = devserver::MailEndpoints;

namespace {

// SetUp ends with the inbox open, so a test can push onto inboxNav() at once, and it can still set
// its own reply for the detail endpoint because no detail has been asked for yet.
class MailDetailTest : public MailTest {
protected:
    void SetUp() override
    {
        MailTest::SetUp();
        // The login has to be stored before the office opens: without one the login screen comes
        // up and no mail list is requested.
        storeLogin();
        openOffice();
    }

    // The inbox's own record of a demo mail (from the devserver's full list).
    std::shared_ptr<FileModel> record(const QString &code, const QVariantMap &filter = {{"fileType", "R"}})
    {
        QVariantMap query{{"userCode", "U0004"}, {"pageSize", "100"}, {"pageNumber", "1"}};
        query.insert(filter);
        QVariant reply;
        bool done = false;
        // The callback writes into locals of this function, so the wait has to end before they are
        // read.
        MailRequests::getFileList(filter, 1, [&](const QVariant &r) { reply = r; done = true; });
        EXPECT_TRUE(waitFor([&] { return done; }));
        // Demo mails older than the first page are asked for by a larger page directly.
        for (const auto &m : MailRequests::rows(reply))
            if (m->fileCode() == code)
                return m;
        // Pages 2 to 4 are searched in turn until the code turns up. A mail that is on none of
        // them gives a null pointer, so callers check the result or leave that to open().
        for (int page = 2; page <= 4; ++page) {
            // Reset for each page: left true from the page before, the wait would end at once and
            // the old rows would be searched again.
            done = false;
            MailRequests::getFileList(filter, page, [&](const QVariant &r) { reply = r; done = true; });
            EXPECT_TRUE(waitFor([&] { return done; }));
            for (const auto &m : MailRequests::rows(reply))
                if (m->fileCode() == code)
                    return m;
        }
        return {};
    }

    MessageDetailViewController *open(const std::shared_ptr<FileModel> &model, const QString &fileType = "R")
    {
        // An ASSERT cannot stand in a function that returns a value, so a null model is reported
        // here as a failure but does not end the test.
        EXPECT_TRUE(model != nullptr);
        auto *detail = new MessageDetailViewController;
        // Record and type go in before the push, since the first display is made from the record
        // and the detail request carries its code together with the type.
        detail->setFileModel(model);
        detail->setFileType(fileType);
        inboxNav()->pushViewController(detail, false);
        ScreenDriver::settle();
        return detail;
    }
    // detailModel() is null until a usable detail has arrived and stays null after a misshapen or
    // dropped reply, so a non-null value marks a completed load.
    bool waitForDetail(MessageDetailViewController *d)
    {
        return waitFor([&] { return d->detailModel() != nullptr; });
    }
    // The form field fileCodeArr holds a JSON array as text. An entry with code F0001 and type R
    // comes out as "F0001/R". Text that does not parse gives an empty list, which then fails the
    // caller's comparison.
    static QStringList refsOf(const devserver::Request &r)
    {
        QStringList out;
        for (const auto &v : QJsonDocument::fromJson(r.form.value("fileCodeArr").toString().toUtf8()).array())
            out << v.toObject().value("fileCode").toString() + "/" + v.toObject().value("fileType").toString();
        return out;
    }
    // Looks the button up by object name among all descendants of the view; a name that no button
    // carries gives null.
    QPushButton *button(MessageDetailViewController *d, const char *name)
    {
        return d->view()->findChild<QPushButton *>(QString::fromLatin1(name));
    }
};

TEST_F(MailDetailTest, FirstTheListRecordThenTheDetail)
{
    ASSERT_TRUE(waitForRows(10));
    const auto model = record("F0001");
    ASSERT_TRUE(model);
    // The detail is left unanswered in this first half, so the texts checked below can only come
    // from the list record.
    server().setReply("oa", "GET", ep::kDetail, Reply::never());
    MessageDetailViewController *d = open(model);
    EXPECT_EQ(d->title(), "邮件详情");
    EXPECT_EQ(d->titleLabel()->text(), "关于开展校园安全大检查的通知");
    EXPECT_EQ(d->contentTextView()->toPlainText(), model->fileContent().toString());
    EXPECT_EQ(d->receiverLabel()->text(), model->receiverName().toString());
    EXPECT_EQ(d->senderLabel()->text(), "李校长");
    EXPECT_EQ(d->timeLabel()->text(), "2026年01月09日 12:00") << "device time zone (Asia/Shanghai in tests)";
    EXPECT_EQ(d->attachmentLabel()->text(), "5个附件");
    EXPECT_FALSE(d->feedBackButton()->isVisibleTo(d->view())) << "a received mail has no feedback";
    EXPECT_TRUE(ScreenDriver::overlayTexts(d->view()).contains("正在加载"));
    ASSERT_TRUE(waitForMailRequests(ep::kDetail));
    // The whole map is compared, so an extra parameter fails the test just as a missing one does.
    EXPECT_EQ(mailRequests(ep::kDetail).first().query,
              (QVariantMap{{"userCode", "U0004"}, {"fileCode", "F0001"}, {"fileType", "R"}}));

    // With the override gone the devserver answers the second opening itself, and the body now
    // starts with the detail's text.
    server().clearOverrides();
    inboxNav()->popViewControllerAnimated(false);
    d = open(model);
    ASSERT_TRUE(waitForDetail(d));
    EXPECT_TRUE(d->contentTextView()->toPlainText().startsWith("各位老师：\n"));
    EXPECT_EQ(d->receiverLabel()->text(), "张老师,王老师");
    EXPECT_EQ(d->attachmentModelArr().size(), 5);
    EXPECT_FALSE(d->isCollectImageView()->isVisibleTo(d->view()));
    EXPECT_TRUE(ScreenDriver::overlayTexts(d->view()).isEmpty());
}

// Only an object under "result" counts as a detail. All other shapes, and no reply at all, must
// end the loading overlay and leave the record's text on screen.
TEST_F(MailDetailTest, DetailRepliesOfTheWrongShapeKeepTheFirstDisplay)
{
    const auto model = record("F0001");
    const std::pair<const char *, Reply> replies[] = {
        {"no result", Reply::json(QVariantMap{{"msg", "x"}})},
        {"result a list", Reply::json(QVariantMap{{"result", QVariantList{1}}})},
        {"result a number", Reply::json(QVariantMap{{"result", 1}})},
        {"a list at the top", Reply::json(QVariantList{})},
        {"no reply", Reply::drop()},
    };
    for (const auto &[name, reply] : replies) {
        SCOPED_TRACE(name);
        server().setReply("oa", "GET", ep::kDetail, reply);
        // Earlier rounds have already sent detail requests, so this round waits for one more than
        // the count so far.
        const qsizetype before = mailRequests(ep::kDetail).size();
        MessageDetailViewController *d = open(model);
        ASSERT_TRUE(waitForMailRequests(ep::kDetail, int(before) + 1));
        // detailModel() is also null while the reply is still on its way, so the null check means
        // something only after the overlay has gone.
        ASSERT_TRUE(waitFor([&] { return ScreenDriver::overlayTexts(d->view()).isEmpty(); }));
        EXPECT_EQ(d->detailModel(), nullptr);
        EXPECT_EQ(d->contentTextView()->toPlainText(), model->fileContent().toString());
        EXPECT_TRUE(d->attachmentModelArr().isEmpty());
        // Collect and delete without a detail change nothing on the server.
        const qsizetype changes = mailRequests(ep::kState).size();
        ScreenDriver::tap(button(d, "deleteButton"));
        ScreenDriver::tap(button(d, "collectButton"));
        // A request that should not be sent cannot be waited for; the pause gives a stray one time
        // to reach the server before the counts are compared.
        testsupport::settle(100);
        EXPECT_EQ(mailRequests(ep::kState).size(), changes);
        EXPECT_EQ(topScreen(), d);
        inboxNav()->popViewControllerAnimated(false);
        passToasts();
    }
}

// Collect toggles: after a change the record and the mark follow it, so the second tap
// cancels the collection.
TEST_F(MailDetailTest, CollectThenCancelWithTheirToasts)
{
    MessageDetailViewController *d = open(record("F0001"));
    ASSERT_TRUE(waitForDetail(d));
    ASSERT_EQ(d->detailModel()->iscollection(), "0");
    struct Step {
        const char *name;
        QString sent;
        QString toast;
        bool marked;
    };
    // Each tap sends the opposite of the value the model holds: "0" sends "1", then "1" sends "0",
    // then "1" again. The steps share one screen, so their order matters.
    const Step steps[] = {{"collect", "1", "收藏成功", true},
                          {"cancel", "0", "取消收藏成功", false},
                          {"collect again", "1", "收藏成功", true}};
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        // The third step expects the same toast as the first, so older toasts must be gone before
        // the tap or the wait could end on one of them.
        passToasts();
        const qsizetype before = mailRequests(ep::kState).size();
        ScreenDriver::tap(button(d, "collectButton"));
        ASSERT_TRUE(waitForMailRequests(ep::kState, int(before) + 1));
        const auto r = mailRequests(ep::kState).last();
        EXPECT_EQ(r.form.value("iscollection"), s.sent);
        EXPECT_EQ(refsOf(r), QStringList{"F0001/R"});
        ASSERT_TRUE(waitFor([&] { return toasts().contains(s.toast); }));
        EXPECT_EQ(d->isCollectImageView()->isVisibleTo(d->view()), s.marked);
        EXPECT_EQ(d->detailModel()->iscollection(), s.sent);
    }
    // The server agrees: the mail is in the collected folder.
    bool listed = false, done = false;
    // This asks the server afresh instead of trusting the screen's own model, and looks at the
    // first page of the collected folder only.
    MailRequests::getFileList(MailRequests::collectedFilter(), 1, [&](const QVariant &reply) {
        for (const auto &m : MailRequests::rows(reply))
            listed = listed || m->fileCode() == "F0001";
        done = true;
    });
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_TRUE(listed);

    // Refused: "操作失败" and the state stays.
    passToasts();
    // The mail is collected by now, so this tap asks to cancel. After the refusal the mark still
    // shows and the value is still "1".
    server().setReply("oa", "POST", ep::kState, Reply::json(QVariantMap{{"result", "0"}}));
    ScreenDriver::tap(button(d, "collectButton"));
    ASSERT_TRUE(waitFor([&] { return toasts().contains("操作失败"); }));
    EXPECT_TRUE(d->isCollectImageView()->isVisibleTo(d->view()));
    EXPECT_EQ(d->detailModel()->iscollection(), "1");
}

TEST_F(MailDetailTest, DeleteFromTheInboxGoesToTheTrashAndTheListNoLongerShowsIt)
{
    ASSERT_TRUE(waitForRows(10));
    // The code is kept as a string because the reload replaces the list, and row 1 is then a
    // different mail.
    const QString code = inbox->messageModelArr()[1]->fileCode().toString();
    ScreenDriver::tapRow(inbox->messageTableView(), {0, 1});
    auto *d = qobject_cast<MessageDetailViewController *>(topScreen());
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(waitForDetail(d));
    // Counted before the tap, so that the list request awaited below is the reload that follows
    // the delete and not an earlier one.
    const qsizetype lists = mailRequests(ep::kList).size();
    ScreenDriver::tap(button(d, "deleteButton"));
    EXPECT_TRUE(platform::AlertView::visibleAlerts().isEmpty()) << "no confirmation outside the trash";
    ASSERT_TRUE(waitForMailRequests(ep::kState));
    EXPECT_EQ(mailRequests(ep::kState).first().form.value("isdeleted"), "1");
    ASSERT_TRUE(waitFor([&] { return topScreen() == inbox; }));
    EXPECT_TRUE(toasts().contains("删除成功"));
    ASSERT_TRUE(waitForMailRequests(ep::kList, int(lists) + 1));
    // Ten rows are required as well, because an empty list would also lack the mail. The gap on
    // the first page is filled by a mail from further down.
    ASSERT_TRUE(waitFor([&] {
        for (const auto &m : inbox->messageModelArr())
            if (m->fileCode() == code)
                return false;
        return inbox->messageModelArr().size() == 10;
    }));
}

// The detail's own isdeleted decides the path: at "1" the button asks first and then sends "2",
// while a mail outside the trash is sent "1" without a question.
TEST_F(MailDetailTest, AMailInTheTrashIsDeletedForGoodOnlyAfterConfirmation)
{
    const auto model = record("F0021", MailRequests::trashFilter());
    ASSERT_TRUE(model);
    MessageDetailViewController *d = open(model);
    ASSERT_TRUE(waitForDetail(d));
    ASSERT_EQ(d->detailModel()->isdeleted(), "1");
    ScreenDriver::tap(button(d, "deleteButton"));
    ASSERT_EQ(platform::AlertView::visibleAlerts().size(), 1);
    platform::AlertView *alert = platform::AlertView::visibleAlerts().first();
    EXPECT_EQ(alert->tag(), 99);
    EXPECT_TRUE(ScreenDriver::isShowing("彻底删除将无法恢复，确定删除吗？"));
    // Button 0 is 取消 and button 1 confirms. Cancelling must leave the mail open, so the same
    // screen is used for the second try.
    alert->pressButton(0);
    testsupport::settle(200);
    EXPECT_TRUE(mailRequests(ep::kState).isEmpty()) << "取消 sends nothing";
    EXPECT_EQ(topScreen(), d);

    ScreenDriver::tap(button(d, "deleteButton"));
    ASSERT_EQ(platform::AlertView::visibleAlerts().size(), 1);
    platform::AlertView::visibleAlerts().first()->pressButton(1);
    ASSERT_TRUE(waitForMailRequests(ep::kState));
    EXPECT_EQ(mailRequests(ep::kState).first().form.value("isdeleted"), "2");
    ASSERT_TRUE(waitFor([&] { return topScreen() == inbox; }));
    EXPECT_TRUE(toasts().contains("删除成功"));
}

// The screen closes after a refusal just as after a success, and only the toast tells them apart.
// The refusal here is the number 0, where the collect test uses the text "0".
TEST_F(MailDetailTest, ARefusedDeleteStillLeavesWithItsMessage)
{
    server().setReply("oa", "POST", ep::kState, Reply::json(QVariantMap{{"result", 0}}));
    MessageDetailViewController *d = open(record("F0001"));
    ASSERT_TRUE(waitForDetail(d));
    ScreenDriver::tap(button(d, "deleteButton"));
    ASSERT_TRUE(waitFor([&] { return topScreen() == inbox; }));
    EXPECT_TRUE(toasts().contains("删除失败"));
}

TEST_F(MailDetailTest, SentMailShowsFeedbackAndButtonsOpenTheirScreens)
{
    // A sent mail whose record says no attachments keeps the table hidden even when the
    // detail lists some.
    auto sent = BaseModel::create<FileModel>(QVariantMap{{"fileCode", "F0029"}, {"fileType", "S"}, {"fileTitle", "本周安全巡查记录"},
                                                         {"attachmentCount", 0}});
    // attachmentArr is JSON text inside the JSON reply and not a nested list. The detail lists one
    // attachment while the record counts 0, and the label and table follow the record.
    server().setReply("oa", "GET", ep::kDetail,
                      Reply::json(QVariantMap{{"result", QVariantMap{{"fileCode", "F0029"}, {"content", "正文"},
                                                                     {"attachmentArr", R"([{"relativePath":"/a/b.txt","attachmentCode":"A1","attachmentName":"b.txt"}])"}}}}));
    MessageDetailViewController *d = open(sent, "S");
    ASSERT_TRUE(waitForDetail(d));
    EXPECT_TRUE(d->feedBackButton()->isVisibleTo(d->view()));
    EXPECT_EQ(d->attachmentLabel()->text(), "无");
    EXPECT_FALSE(d->attachmentTableView()->isVisibleTo(d->view()));

    ScreenDriver::tap(d->feedBackButton());
    auto *feedback = qobject_cast<ReceiveFeedbackViewController *>(topScreen());
    ASSERT_NE(feedback, nullptr);
    EXPECT_EQ(feedback->title(), "接收反馈");
    // The feedback screen gets the list record itself, whereas the compose screen further down
    // gets the detail model.
    EXPECT_EQ(feedback->fileModel(), sent);
    inboxNav()->popViewControllerAnimated(false);
    ScreenDriver::settle();

    // Both buttons open the same compose screen with the same mail; isReply alone tells a reply
    // from a forward.
    const std::pair<const char *, bool> composeButtons[] = {{"replyButton", true}, {"forwardButton", false}};
    for (const auto &[name, isReply] : composeButtons) {
        SCOPED_TRACE(name);
        ScreenDriver::tap(button(d, name));
        auto *compose = qobject_cast<SendMessageViewController *>(topScreen());
        ASSERT_NE(compose, nullptr);
        EXPECT_EQ(compose->title(), "写邮件");
        EXPECT_EQ(compose->isReply(), isReply);
        EXPECT_EQ(compose->filemodel(), d->detailModel());
        inboxNav()->popViewControllerAnimated(false);
        ScreenDriver::settle();
    }
    // The detail screen came back on top three times, after the feedback and both compose screens,
    // and none of these returns may ask for the detail again.
    EXPECT_EQ(mailRequests(ep::kDetail).size(), 1) << "the detail loads once";
}

TEST_F(MailDetailTest, VeryLongSubjectAndBodyGrowThePageNotCutIt)
{
    const QString subject(300, QChar(0x901A));
    const QString body = QString("第一行\n").repeated(2000);
    auto model = BaseModel::create<FileModel>(QVariantMap{{"fileCode", "F0001"}, {"fileType", "R"}, {"fileTitle", subject},
                                                          {"fileContent", body}, {"attachmentCount", 0}});
    // Without an answer the long record stays on screen, so the heights below are measured on
    // exactly the subject and body made here.
    server().setReply("oa", "GET", ep::kDetail, Reply::never());
    MessageDetailViewController *d = open(model);
    EXPECT_GT(d->titleLabel()->height(), 40);
    // The text view must be at least as tall as its whole document, so no line is hidden inside
    // it, and its parent must reach down to its lower edge.
    EXPECT_GE(d->contentTextView()->height(), int(d->contentTextView()->document()->size().height()));
    EXPECT_GE(d->contentTextView()->parentWidget()->height(), d->contentTextView()->geometry().bottom());
}

} // namespace
