/*
 * Shows one mail and carries out the actions on it. The widgets are built first and filled from
 * the list's record, then a request for the full record replaces body, receivers, collected mark
 * and attachments, and the page is laid out again because text heights and row counts have
 * changed. The two records stay separate: requests identify the mail by the list's record, while
 * the collect and delete states are read from the detailed one. Replies arrive later through
 * callbacks that hold a guarded pointer, so one that comes after the screen is gone does not touch
 * it.
 */
#include "office/mail/MessageDetailViewController.h"

#include "office/mail/AttachDetailViewController.h"
#include "office/mail/AttachmentCell.h"
#include "office/mail/AttachmentFiles.h"
#include "office/mail/MailLogin.h"
#include "office/mail/MailRequests.h"
#include "office/mail/ReceiveFeedbackViewController.h"
#include "office/mail/SendMessageViewController.h"
#include "Tool/ToolClass.h"
#include "data/ServerConfig.h"
#include "model/JsonValue.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WebView.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>

namespace {

constexpr int kToolbarHeight = 44;
constexpr int kMargin = 10;
constexpr int kDetailCaptionWidth = 52;

QLabel *caption(QWidget *parent, const QString &title)
{
    auto *l = new QLabel(title, parent);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, QColor(130, 130, 130));
    l->setPalette(pal);
    return l;
}

// Plain text format makes angle brackets in a subject or name show as typed instead of being read
// as markup. Word wrap goes with wrappedHeight, which measures the text on the same assumption.
QLabel *value(QWidget *parent, const QString &name)
{
    auto *l = new platform::Label(parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

// The height a word-wrapped label needs at its width.
int wrappedHeight(QLabel *label, int width, int minimum)
{
    // The rectangle is far taller than a label's text needs, so the width alone decides where
    // lines break. WrapAnywhere lets a long word without spaces break too.
    const QRect r = label->fontMetrics().boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap | Qt::TextWrapAnywhere,
                                                      label->text());
    // Four pixels of slack are added before the minimum applies. With a minimum of 20, text
    // measuring 15 gives 19 and is raised to 20, while text measuring 34 gives 38.
    return qMax(minimum, r.height() + 4);
}

} // namespace

MessageDetailViewController::MessageDetailViewController(QObject *parent) : PushedMailScreen(parent) {}

// The order matters: the widgets must exist before they are filled, the texts must be set before
// layoutContent measures them, and the request comes last because its reply writes into the same
// widgets. Without a list record the labels stay empty and loadFileDetail returns at once.
void MessageDetailViewController::viewDidLoad()
{
    PushedMailScreen::viewDidLoad();
    setTitle(QStringLiteral("邮件详情"));
    m_attachmentModelArr.clear();
    m_iscollection = QString();
    m_isdeleted = QString();
    buildViews();
    if (m_fileModel) {
        m_titleLabel->setText(JsonValue::text(m_fileModel->fileTitle()));
        m_contentTextView->setPlainText(JsonValue::text(m_fileModel->fileContent()));
        m_receiverLabel->setText(JsonValue::text(m_fileModel->receiverName()));
        m_senderLabel->setText(JsonValue::text(m_fileModel->senderName()));
        m_timeLabel->setText(ToolClass::formateDateStringWithMInterval(JsonValue::intValue(m_fileModel->createTime()),
                                                                       QStringLiteral("yyyy年MM月dd日 HH:mm")));
        // The count in the list's record decides whether the table shows, before its rows are
        // known. A count of 2 shows the table, but it has no height until the detail reply fills
        // the array and layoutContent runs again.
        const qint64 count = JsonValue::intValue(m_fileModel->attachmentCount());
        if (count < 1) {
            m_attachmentLabel->setText(QStringLiteral("无"));
            m_attachmentTableView->hide();
        } else {
            m_attachmentLabel->setText(QStringLiteral("%1个附件").arg(count));
            m_attachmentTableView->show();
        }
        // A type other than these two leaves the button as buildViews made it.
        const QString type = JsonValue::text(m_fileModel->fileType());
        if (type == QStringLiteral("R"))
            m_feedBackButton->hide();
        else if (type == QStringLiteral("S"))
            m_feedBackButton->show();
    }
    layoutContent();
    loadFileDetail();
}

void MessageDetailViewController::buildViews()
{
    const int w = screenWidth();
    m_scrollView = new platform::ScrollView(view());
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    // The page ends exactly where the toolbar begins, because both use the same expression. With a
    // screen height of 480 the page is 372 high and the toolbar starts at 372.
    m_scrollView->setGeometry(0, 0, w, screenHeight() - 64 - kToolbarHeight);
    m_scrollView->setAlwaysBounceVertical(true);
    m_page = m_scrollView->contentView();
    m_page->setObjectName(QStringLiteral("detailPage"));
    m_page->setAutoFillBackground(true);

    m_titleLabel = value(m_page, QStringLiteral("titleLabel"));
    m_titleLabel->setFont(platform::Fonts::bold(15));
    m_isCollectImageView = new QLabel(m_page);
    m_isCollectImageView->setObjectName(QStringLiteral("isCollectImageView"));
    m_isCollectImageView->setPixmap(platform::Images::named(QStringLiteral("收藏.png")));
    m_isCollectImageView->setScaledContents(true);
    // Hidden until the detail reply gives the collected state, since setCollectedMark changes
    // nothing for a value other than "0" or "1".
    m_isCollectImageView->hide();
    // No pointer to a caption is kept. layoutContent finds it by this object name, so a name
    // changed here must be changed there too, or the caption is never placed.
    caption(m_page, QStringLiteral("发件人："))->setObjectName(QStringLiteral("senderCaption"));
    m_senderLabel = value(m_page, QStringLiteral("senderLabel"));
    caption(m_page, QStringLiteral("收件人："))->setObjectName(QStringLiteral("receiverCaption"));
    m_receiverLabel = value(m_page, QStringLiteral("receiverLabel"));
    caption(m_page, QStringLiteral("时    间："))->setObjectName(QStringLiteral("timeCaption"));
    m_timeLabel = value(m_page, QStringLiteral("timeLabel"));
    caption(m_page, QStringLiteral("附    件："))->setObjectName(QStringLiteral("attachmentCaption"));
    m_attachmentLabel = value(m_page, QStringLiteral("attachmentLabel"));
    m_feedBackButton = new QPushButton(QStringLiteral("接收反馈"), m_page);
    m_feedBackButton->setObjectName(QStringLiteral("feedBackButton"));
    connect(m_feedBackButton, &QPushButton::clicked, this, [this] { receiveFeedBack(); });
    m_attachmentTableView = new platform::TableView(m_page);
    m_attachmentTableView->setObjectName(QStringLiteral("attachmentTableView"));
    // The table does not scroll itself: layoutContent gives it the full height of its rows, and
    // the page around it scrolls.
    m_attachmentTableView->setScrollEnabled(false);
    m_attachmentTableView->setDataSource(this);
    m_attachmentTableView->setDelegate(this);
    // An attachment is one tap away, once the list of them is on show.
    platform::WebView::prepareEngineAhead(m_attachmentTableView);
    m_contentTextView = new QTextBrowser(m_page);
    m_contentTextView->setObjectName(QStringLiteral("contentTextView"));
    m_contentTextView->setFrameShape(QFrame::NoFrame);
    // The browser must not follow a link by itself, which would replace the mail's text with the
    // link's target.
    m_contentTextView->setOpenLinks(false);
    // A drag on the body moves the page, as on the phone.
    m_contentTextView->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto *toolbar = new QWidget(view());
    toolbar->setObjectName(QStringLiteral("detailToolbar"));
    toolbar->setGeometry(0, screenHeight() - 64 - kToolbarHeight, w, kToolbarHeight);
    toolbar->setAutoFillBackground(true);
    QPalette pal = toolbar->palette();
    pal.setColor(QPalette::Window, QColor(245, 245, 245));
    toolbar->setPalette(pal);
    // One entry per toolbar button: object name, title and the method a click runs. The loop below
    // and the division of the width by 4 both rely on there being four entries.
    const struct {
        const char *name;
        QString title;
        void (MessageDetailViewController::*action)();
    } buttons[] = {{"collectButton", QStringLiteral("收藏"), &MessageDetailViewController::collect},
                   {"deleteButton", QStringLiteral("删除"), &MessageDetailViewController::deleteMail},
                   {"replyButton", QStringLiteral("回复"), &MessageDetailViewController::reply},
                   {"forwardButton", QStringLiteral("转发"), &MessageDetailViewController::forward}};
    // Whole-number division: a width of 320 gives four buttons of 80, and 375 gives 93 each with 3
    // pixels left at the right edge.
    const int bw = w / 4;
    for (int i = 0; i < 4; ++i) {
        auto *b = new QPushButton(buttons[i].title, toolbar);
        b->setObjectName(QString::fromLatin1(buttons[i].name));
        b->setFlat(true);
        b->setGeometry(i * bw, 0, bw, kToolbarHeight);
        // The method pointer is copied because the table of buttons is local to this method, while
        // the click handler lives as long as the button.
        const auto action = buttons[i].action;
        connect(b, &QPushButton::clicked, this, [this, action] { (this->*action)(); });
    }
    m_scrollView->show();
    toolbar->show();
}

// Stacks the page from top to bottom, with y as the top of the next free line. It can be run again
// at any time, and must be after a text, the attachment array or the table's visibility changes,
// because nothing here follows such changes by itself.
void MessageDetailViewController::layoutContent()
{
    const int w = screenWidth();
    const int valueX = kMargin + kDetailCaptionWidth;
    // At a width of 320 the values start at 62 and are 248 wide, which leaves the margin of 10 at
    // the right.
    const int valueW = w - valueX - kMargin;
    int y = kMargin;
    // The 30 pixels taken off the title's width keep it clear of the collected mark. At a width of
    // 320 the title ends at 280 and the mark covers 286 to 310.
    const int titleH = wrappedHeight(m_titleLabel, w - 2 * kMargin - 30, 24);
    m_titleLabel->setGeometry(kMargin, y, w - 2 * kMargin - 30, titleH);
    m_isCollectImageView->setGeometry(w - kMargin - 24, y, 24, 24);
    y += titleH + 6;
    // Places a caption and its value side by side, then moves y down by the value's height plus 4.
    // The caption keeps its height of 20, so it stays level with the first line of a value that
    // wraps.
    auto row = [&](const char *captionName, QLabel *label) {
        const int h = wrappedHeight(label, valueW, 20);
        if (auto *c = m_page->findChild<QLabel *>(QString::fromLatin1(captionName)))
            c->setGeometry(kMargin, y, kDetailCaptionWidth, 20);
        label->setGeometry(valueX, y, valueW, h);
        y += h + 4;
    };
    row("senderCaption", m_senderLabel);
    row("receiverCaption", m_receiverLabel);
    row("timeCaption", m_timeLabel);
    // Kept because row() moves y on, and the feedback button belongs beside this row. Being 24
    // high and starting 2 above, it is centred on a row of 20.
    const int attachmentY = y;
    row("attachmentCaption", m_attachmentLabel);
    m_feedBackButton->setGeometry(w - kMargin - 80, attachmentY - 2, 80, 24);
    // Asks whether the table would show if the page did, so the answer is right even while the
    // screen itself is not yet on display. A hidden table takes no space.
    if (m_attachmentTableView->isVisibleTo(m_page)) {
        const int h = int(m_attachmentModelArr.size()) * AttachmentCell::kRowHeight;
        m_attachmentTableView->setGeometry(0, y, w, h);
        y += h;
    }
    y += 6;
    // The text width must be set before the size is read, since the document's height depends on
    // where its lines break. A document 40 high gives 52, raised to 60; one 300 high gives 312.
    m_contentTextView->document()->setTextWidth(w - 2 * kMargin);
    const int contentH = qMax(60, int(m_contentTextView->document()->size().height()) + 12);
    m_contentTextView->setGeometry(kMargin, y, w - 2 * kMargin, contentH);
    y += contentH + kMargin;
    m_scrollView->setContentSize(QSize(w, y));
}

void MessageDetailViewController::loadFileDetail()
{
    // The login check comes before the busy sign, so a refusal leaves no sign standing.
    if (!m_fileModel || !MailLogin::ensure(this))
        return;
    showHUD(QStringLiteral("正在加载"));
    QPointer<MessageDetailViewController> self(this);
    MailRequests::getFileInfo(m_fileModel->fileCode(), m_fileModel->fileType(), [self](const QVariant &reply) {
        if (!self)
            return;
        // Hidden before the reply is examined, so a failed request also ends the busy sign. The
        // list's data then stays on the page.
        self->hideHUD();
        if (reply.isValid())
            self->afterLoadFileDetail(reply);
    });
}

void MessageDetailViewController::afterLoadFileDetail(const QVariant &reply)
{
    const QVariant result = reply.toMap().value(QStringLiteral("result"));
    // A result that is not a map is dropped, which leaves the list's record on show and no detail
    // record for collecting or deleting.
    if (result.typeId() != QMetaType::QVariantMap)
        return;
    m_detailModel = BaseModel::create<FileModel>(result);
    if (result.toMap().contains(QStringLiteral("attachmentArr"))) {
        m_attachmentModelArr = AttachmentFiles::parse(m_detailModel->attachmentArr(), ServerConfig::OABaseURL());
        // The parsed models replace the raw array in the record, so the compose screens receive
        // the same objects as the table. The variants hold plain QObject pointers and own nothing;
        // m_attachmentModelArr holds the shared ownership on this screen.
        QVariantList list;
        for (const auto &m : m_attachmentModelArr)
            list.append(QVariant::fromValue(static_cast<QObject *>(m.get())));
        m_detailModel->setAttachmentArr(list);
    }
    m_contentTextView->setPlainText(JsonValue::text(m_detailModel->content()));
    m_receiverLabel->setText(JsonValue::text(m_detailModel->receiverNames()));
    setCollectedMark(JsonValue::text(m_detailModel->iscollection()));
    // Reload and layout both depend on the array filled above: the first for the rows, the second
    // for the table's height.
    m_attachmentTableView->reloadData();
    layoutContent();
}

void MessageDetailViewController::setCollectedMark(const QString &value)
{
    if (value == QStringLiteral("1"))
        m_isCollectImageView->show();
    else if (value == QStringLiteral("0"))
        m_isCollectImageView->hide();
}

// Works out the opposite of the recorded state and requests it: from "0" it sends "1", and once
// that has succeeded the next tap sends "0". A refused change leaves the record alone, so another
// tap asks for the same value again.
void MessageDetailViewController::collect()
{
    const QString current = m_detailModel ? JsonValue::text(m_detailModel->iscollection()) : QString();
    if (current == QStringLiteral("0"))
        m_iscollection = QStringLiteral("1");
    else if (current == QStringLiteral("1"))
        m_iscollection = QStringLiteral("0");
    if (m_iscollection.isEmpty()) {
        // No detail yet: there is no state to change.
        showTextMessage(QStringLiteral("操作失败"));
        return;
    }
    if (!m_fileModel || !MailLogin::ensure(this))
        return;
    // A copy goes with the request, so the reply is applied with the value that was really sent,
    // even if m_iscollection has changed meanwhile.
    const QString sent = m_iscollection;
    QPointer<MessageDetailViewController> self(this);
    MailRequests::updateFileState({m_fileModel}, QStringLiteral("iscollection"), sent, [self, sent](const QVariant &reply) {
        if (self && reply.isValid())
            self->afterCollection(reply, sent);
    });
}

void MessageDetailViewController::afterCollection(const QVariant &reply, const QString &sent)
{
    if (!MailRequests::changeSucceeded(reply)) {
        showTextMessage(QStringLiteral("操作失败"));
        return;
    }
    // Must be read before the record is updated below, since the message depends on the state
    // before the change.
    const bool wasCollected = m_detailModel && JsonValue::text(m_detailModel->iscollection()) == QStringLiteral("1");
    showTextMessage(wasCollected ? QStringLiteral("取消收藏成功") : QStringLiteral("收藏成功"));
    // The record and the mark follow the change, so the next tap reverses it.
    if (m_detailModel)
        m_detailModel->setIscollection(sent);
    setCollectedMark(sent);
}

// The recorded state picks the path: "0" sends "1" at once, and "1" asks first and sends "2" from
// clickedButtonAtIndex. Without a detail record, or with another state, nothing happens.
void MessageDetailViewController::deleteMail()
{
    const QString state = m_detailModel ? JsonValue::text(m_detailModel->isdeleted()) : QString();
    if (state == QStringLiteral("0")) {
        m_isdeleted = QStringLiteral("1");
        deleteFile();
    } else if (state == QStringLiteral("1")) {
        auto *alert = new platform::AlertView(QStringLiteral("提示"), QStringLiteral("彻底删除将无法恢复，确定删除吗？"), this,
                                              QStringLiteral("取消"), {QStringLiteral("确定")});
        alert->setTag(kDeleteAlertTag);
        alert->show();
    }
}

void MessageDetailViewController::clickedButtonAtIndex(platform::AlertView *alert, int buttonIndex)
{
    // The tag ties the answer to the delete question, and index 1 is the confirming button;
    // another index leaves the mail unchanged.
    if (alert->tag() == kDeleteAlertTag && buttonIndex == 1) {
        m_isdeleted = QStringLiteral("2");
        deleteFile();
    }
}

// Sends whatever m_isdeleted holds, so the caller must set it first.
void MessageDetailViewController::deleteFile()
{
    if (!m_fileModel || !MailLogin::ensure(this))
        return;
    QPointer<MessageDetailViewController> self(this);
    MailRequests::updateFileState({m_fileModel}, QStringLiteral("isdeleted"), m_isdeleted, [self](const QVariant &reply) {
        if (self && reply.isValid())
            self->afterDelete(reply);
    });
}

void MessageDetailViewController::afterDelete(const QVariant &reply)
{
    const QString message = MailRequests::changeSucceeded(reply) ? QStringLiteral("删除成功") : QStringLiteral("删除失败");
    // Fetched before the pop, and after the pop only local variables are used, because this screen
    // may no longer be in the stack or even exist by then.
    platform::NavigationController *nav = navigationController();
    if (!nav) {
        showTextMessage(message);
        return;
    }
    nav->popViewControllerAnimated(true);
    // The toast shows on the screen the person returns to.
    if (auto *below = qobject_cast<BaseViewController *>(nav->topViewController()))
        below->showTextMessage(message);
}

// Reply and forward hand over the same detail record and differ only in the flag.
void MessageDetailViewController::reply()
{
    auto *compose = new SendMessageViewController;
    compose->setFilemodel(m_detailModel);
    compose->setIsReply(true);
    navigationController()->pushViewController(compose, true);
}

void MessageDetailViewController::forward()
{
    auto *compose = new SendMessageViewController;
    compose->setFilemodel(m_detailModel);
    compose->setIsReply(false);
    navigationController()->pushViewController(compose, true);
}

void MessageDetailViewController::receiveFeedBack()
{
    auto *feedback = new ReceiveFeedbackViewController;
    // Takes the list's record, so this does not have to wait for the detail reply.
    feedback->setFileModel(m_fileModel);
    navigationController()->pushViewController(feedback, true);
}

platform::TableViewCell *MessageDetailViewController::cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    // A reused cell still carries its former row, so model, delegate and title are set again on
    // every call. The cell hands its model back through the delegate methods below, which
    // therefore need no row index.
    auto *cell = qobject_cast<AttachmentCell *>(table->dequeueReusableCellWithIdentifier(AttachmentCell::identifier()));
    if (!cell)
        cell = AttachmentCell::cell();
    const auto model = m_attachmentModelArr.at(ip.row);
    cell->setAttachModel(model);
    cell->setDelegate(this);
    cell->titleLabel()->setText(JsonValue::text(model->attachmentName()));
    return cell;
}

int MessageDetailViewController::heightForRowAtIndexPath(platform::TableView *, platform::IndexPath)
{
    return AttachmentCell::kRowHeight;
}

void MessageDetailViewController::didSelectRowAtIndexPath(platform::TableView *, platform::IndexPath ip)
{
    if (ip.row < 0 || ip.row >= m_attachmentModelArr.size())
        return;
    const auto model = m_attachmentModelArr.at(ip.row);
    // The viewer opens a local copy, so the row must have been downloaded first.
    if (!AttachmentFiles::isDownloaded(*model)) {
        showTextMessage(QStringLiteral("请先下载"));
        return;
    }
    auto *viewer = new AttachDetailViewController;
    viewer->setModel(model);
    navigationController()->pushViewController(viewer, true);
}

void MessageDetailViewController::downloadAttachWithModel(const std::shared_ptr<AttachMentModel> &model, AttachmentCell *)
{
    if (!model)
        return;
    const QString path = AttachmentFiles::localPath(*model);
    // An existing file at the path counts as downloaded, so no second request is sent.
    if (ToolClass::isFileExistAtFilePath(path)) {
        showTextMessage(QStringLiteral("已下载"));
        return;
    }
    QPointer<MessageDetailViewController> self(this);
    ToolClass::downLoadFileWithURLString(
        JsonValue::text(model->relativePath()), path,
        [self, path] {
            // Done outside the check on self: the file has been saved and needs its mark even if
            // the screen was closed during the download.
            ToolClass::addSkipBackupAttributeToItemAtURL(QUrl::fromLocalFile(path));
            if (self)
                self->showTextMessage(QStringLiteral("下载完成"));
        },
        [self] {
            // Nothing was kept: the row stays without a copy and can be tried again.
            if (self)
                self->showTextMessage(QStringLiteral("下载失败，请重试"));
        });
}

void MessageDetailViewController::deleteAttachWithModel(const std::shared_ptr<AttachMentModel> &model, AttachmentCell *)
{
    if (!model)
        return;
    // This removes the local copy alone. The row and its model stay, so the attachment can be
    // downloaded again.
    const QString path = AttachmentFiles::localPath(*model);
    if (!ToolClass::isFileExistAtFilePath(path)) {
        showTextMessage(QStringLiteral("请先下载"));
        return;
    }
    showTextMessage(ToolClass::removeFileAtFilePath(path) ? QStringLiteral("删除成功") : QStringLiteral("删除失败"));
}
