/*
 * Follows one mail through the real screens and the in-process server: written by U0004, opened by
 * U0005, then looked up again by U0004 in the feedback. Both members use the same window; the test
 * changes sides by replacing the stored login and going back to the inbox. The steps build on each
 * other, since the feedback can report the mail as read only after the receiver has opened it.
 */
#include "MailTest.h"

#include "office/mail/MessageDetailViewController.h"
#include "office/mail/ReceiveFeedbackViewController.h"
#include "office/mail/SendMessageViewController.h"
#include "model/JsonValue.h"

#include <QLabel>

using testsupport::ScreenDriver;
using testsupport::waitFor;
namespace ep = devserver::MailEndpoints;

namespace {

class MailRoadTest : public MailTest {
protected:
    // Overwrites the entry that storeLogin also writes, here with organisation and role codes;
    // requests made afterwards carry the new user code.
    static void logIn(const QString &code, const QString &name)
    {
        auto &d = platform::UserDefaults::standardUserDefaults();
        d.setObject(QVariantMap{{"userCode", code}, {"userRealName", name}, {"orgCode", "ORG0111"}, {"roleCode", "R02"}},
                    QStringLiteral("OAUserDic"));
        d.synchronize();
    }
    // Pops without animation, so no slide has to be stepped through on the manual clock.
    void backToInbox()
    {
        inboxNav()->popToRootViewControllerAnimated(false);
        ScreenDriver::settle();
    }
};

// member01 writes to member02, member02 finds and opens it, member01 sees it received and read.
TEST_F(MailRoadTest, OneMailFromComposeToTheSendersFeedback)
{
    // The quotation marks make the subject prove its escaping too, as it is compared whole on both
    // sides.
    const QString subject = QStringLiteral("周五消防演练 \"请准时\"");
    logIn("U0004", "张老师");
    openOffice();
    ASSERT_TRUE(waitFor([&] { return !inbox->messageModelArr().isEmpty(); }));
    inbox->menuViewDidSelectRowAtIndex(0); // "写邮件"
    ScreenDriver::settle();
    auto *compose = qobject_cast<SendMessageViewController *>(topScreen());
    ASSERT_TRUE(compose);
    // The category menu tapped further down needs its entries, so they must have arrived first.
    ASSERT_TRUE(waitFor([&] { return !compose->typearr().isEmpty(); }));
    ScreenDriver::tap(compose->addContactsButton());
    ScreenDriver::settle();
    pickMember("ORG0111", "U0005");
    // A failed ASSERT inside pickMember ends only that helper; this check stops the test if the
    // picker did not return to the compose screen.
    ASSERT_EQ(topScreen(), compose);
    compose->titleTF()->setText(subject);
    compose->contents()->setText(QStringLiteral("请各位老师周五下午三点到操场集合。"));
    ScreenDriver::tap(compose->typeBtn());
    ScreenDriver::settle();
    // Row 2 is the category the receiver is expected to see on the mail below.
    ScreenDriver::tapRow(compose->menu(), {0, 2});
    ScreenDriver::settle();
    ScreenDriver::tap(compose->navigationItem()->rightBarButtonItem()->button());
    ASSERT_TRUE(waitFor([&] { return toasts().contains("发送成功"); }));
    passToasts();

    // member02 finds it at the top of the inbox and opens it.
    logIn("U0005", "王老师");
    // The login is switched before this, so that what the inbox loads next is asked for as U0005.
    backToInbox();
    // Waits for the subject and not just for rows, because the array may still hold those loaded
    // for the first member.
    ASSERT_TRUE(waitFor([&] {
        return !inbox->messageModelArr().isEmpty() && JsonValue::text(inbox->messageModelArr()[0]->fileTitle()) == subject;
    }));
    const auto received = inbox->messageModelArr()[0];
    EXPECT_EQ(JsonValue::text(received->senderName()), "张老师");
    EXPECT_EQ(JsonValue::text(received->categoryName()), "会议");
    // Still unread in the list; the feedback at the end expects "1" for the same mail.
    EXPECT_EQ(JsonValue::text(received->isreaded()), "0");
    ScreenDriver::tapRow(inbox->messageTableView(), {0, 0});
    ScreenDriver::settle();
    auto *detail = qobject_cast<MessageDetailViewController *>(topScreen());
    ASSERT_TRUE(detail);
    ASSERT_TRUE(waitFor([&] { return detail->detailModel() != nullptr; }));
    EXPECT_EQ(mailRequests(ep::kDetail).last().query.value("userCode"), "U0005");

    // member01 opens the sent mail and its feedback: received and read.
    logIn("U0004", "张老师");
    backToInbox();
    QVariant sentReply;
    MailRequests::getFileList(MailRequests::sentFilter(), 1, [&](const QVariant &r) { sentReply = r; });
    ASSERT_TRUE(waitFor([&] { return sentReply.isValid(); }));
    // value(0) gives a null pointer for an empty list, which the next line turns into a plain
    // failure.
    const auto sent = MailRequests::rows(sentReply).value(0);
    ASSERT_TRUE(sent);
    ASSERT_EQ(JsonValue::text(sent->fileTitle()), subject);
    auto *sentDetail = new MessageDetailViewController;
    // Model and type are set before the push, so they are in place when the screen opens.
    sentDetail->setFileModel(sent);
    sentDetail->setFileType(QStringLiteral("S"));
    inboxNav()->pushViewController(sentDetail, false);
    ScreenDriver::settle();
    ASSERT_TRUE(waitFor([&] { return sentDetail->detailModel() != nullptr; }));
    ScreenDriver::tap(sentDetail->feedBackButton());
    ScreenDriver::settle();
    auto *feedback = qobject_cast<ReceiveFeedbackViewController *>(topScreen());
    ASSERT_TRUE(feedback);
    // The mail had one receiver, so exactly one feedback row is due.
    ASSERT_TRUE(waitFor([&] { return feedback->feedbackModelArray().size() == 1; }));
    const auto row = feedback->feedbackModelArray()[0];
    EXPECT_EQ(JsonValue::text(row->receiverCode()), "U0005");
    EXPECT_EQ(JsonValue::text(row->receiverName()), "王老师");
    EXPECT_EQ(JsonValue::text(row->isreceived()), "1");
    EXPECT_EQ(JsonValue::text(row->isreaded()), "1");
}

} // namespace
