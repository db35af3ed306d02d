/*
 * Lets a logged-in reader type a comment on an article and post it. Loading the view builds the
 * text box and a send button in the navigation bar, which calls commentAction to check login and
 * text and post the comment. The reply goes to afterComment, which takes the progress display
 * down, tells the result and leaves the page on success.
 */
#include "news/ReviewNewsViewController.h"

#include "account/OAAcountTool.h"
#include "core/CustomTextView.h"
#include "data/DOVDataService.h"
#include "data/OrderedParams.h"
#include "model/JsonValue.h"
#include "news/NewsBarActions.h"
#include "news/NewsPaths.h"

#include "platform/app/Scheduler.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

#include <QPushButton>

ReviewNewsViewController::ReviewNewsViewController(QObject *parent) : BaseViewController(parent) {}

void ReviewNewsViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    initViews();
}

void ReviewNewsViewController::initViews()
{
    setTitle(QStringLiteral("发表评论"));
    m_textView = new CustomTextView(QRect(20, 20, screenWidth() - 40, 150), view());
    m_textView->setObjectName(QStringLiteral("commentText"));
    m_textView->setPlaceholder(QStringLiteral("请文明发言，遵守法律法规"));
    QFont font;
    font.setPixelSize(16);
    m_textView->setFont(font);
    // Pasted formatting is dropped on entry, so what the reader sees matches the plain text that
    // is posted.
    m_textView->setAcceptRichText(false);
    m_textView->setStyleSheet(QStringLiteral("CustomTextView { border: 1px solid lightgray; border-radius: 5px; }"));
    m_textView->show();
    auto *send = platform::BarButtonItem::withTitle(QStringLiteral("发送"), [this] { commentAction(); }, this);
    if (QPushButton *button = send->button()) {
        button->setObjectName(QStringLiteral("sendButton"));
        button->setFixedSize(40, 20);
        button->setStyleSheet(QStringLiteral("color: white; font-size: 16px;"));
    }
    navigationItem()->setRightBarButtonItem(send);
}

// Login is checked before the text, so a reader who is not logged in gets the login message even
// with an empty box.
void ReviewNewsViewController::commentAction()
{
    endEditing();
    const QString user = NewsBarActions::userId();
    if (user.isNull()) {
        showTextMessage(QStringLiteral("请登录后操作"));
        return;
    }
    const QString text = m_textView->toPlainText();
    if (text.isEmpty()) {
        showTextMessage(QStringLiteral("请输入评论内容"));
        return;
    }
    // Shown after both checks, since the early returns do not hide it; afterComment does once the
    // reply is in.
    showHUD(QStringLiteral("发表评论"));
    // An empty real name is sent as a null QString, so a missing and an empty name look the same
    // in the parameters.
    const QString realName = OAAcountTool::getOAUserRealName();
    OrderedParams params{{QStringLiteral("content"), text},
                         {QStringLiteral("anonymousType"), QStringLiteral("0")},
                         {QStringLiteral("articleId"), m_articleId},
                         {QStringLiteral("userId"), user},
                         {QStringLiteral("userName"), realName.isEmpty() ? QString() : realName}};
    // The reader may leave before the reply comes; the guarded pointer then drops it instead of
    // calling into a deleted controller.
    QPointer<ReviewNewsViewController> self(this);
    DOVDataService::requestWithURL(QString::fromLatin1(NewsPaths::kWriteComment), params, QStringLiteral("POST"),
                                   [self](const QVariant &reply) {
                                       if (self)
                                           self->afterComment(reply);
                                   });
}

// The progress display is hidden before the result is looked at, so it goes away whatever the
// reply holds, even none.
void ReviewNewsViewController::afterComment(const QVariant &reply)
{
    hideHUD();
    const QString result = reply.typeId() == QMetaType::QVariantMap
                               ? JsonValue::text(reply.toMap().value(QStringLiteral("result")))
                               : QString();
    if (result == QLatin1String("success")) {
        showTextMessage(QStringLiteral("评论成功"));
        // The page stays for 1.5 seconds with the success message before going back. The
        // navigation controller is looked up when the time is over, not before, as the page may
        // have left its stack by then.
        platform::Scheduler::instance().after(1500, this, [this] {
            if (auto *nav = navigationController())
                nav->popViewControllerAnimated(true);
        });
    } else if (result == QLatin1String("fail")) {
        showTextMessage(QStringLiteral("评论失败"));
    } else if (result == QLatin1String("word_error")) {
        showTextMessage(QStringLiteral("评论内容非法"));
    }
}
