#include "office/chat/ChatViewController.h"

#include "office/chat/ChatBubbleText.h"
#include "office/chat/ChatMediaFiles.h"
#include "office/chat/ChatMessageBody.h"
#include "office/chat/ChatMessageCell.h"
#include "office/chat/ChatPictureDecoder.h"
#include "office/chat/ChatRowLayout.h"
#include "office/chat/ShowFullImage.h"
#include "office/chat/text/BubbleTextView.h"
#include "office/chat/text/FacePages.h"
#include "office/chat/text/FaceInput.h"
#include "office/chat/text/FaceTable.h"
#include "office/chat/text/ZBFaceView.h"
#include "Tool/ToolClass.h"
#include "data/ServerConfig.h"
#include "data/YWDataBase.h"
#include "shell/AppDelegate.h"
#include "shell/XmppStreamService.h"

#include "platform/app/NotificationCenter.h"
#include "platform/media/SpeexPlayer.h"
#include "platform/media/SpeexRecorder.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/FrameAnimationView.h"
#include "platform/ui/CapInsetsImageView.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewTag.h"
#include "platform/xmpp/XmlElement.h"
#include "platform/xmpp/XmppStream.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QUuid>

using platform::XmlElement;
using platform::XmppArchivedMessage;

namespace {

constexpr int kChatBarHeight = 40;
constexpr int kChatPanelHeight = 210;
// Archive changes are taken together at most this often, and a take files messages for at
// most this long before the interface answers again.
constexpr int kTakeSpacingMs = 50;
constexpr int kTakeBudgetMs = 8;
const QString kSilentNickname = QStringLiteral("d0bbb504");

QPushButton *toolButton(QWidget *parent, const char *name, const QString &image, const QString &selectedImage, QRect frame)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setFlat(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setGeometry(frame);
    b->setIconSize(frame.size());
    QIcon icon(platform::Images::named(image));
    if (!selectedImage.isEmpty()) {
        b->setCheckable(true);
        icon.addPixmap(platform::Images::named(selectedImage), QIcon::Normal, QIcon::On);
    }
    b->setIcon(icon);
    b->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    return b;
}

} // namespace

ChatViewController::ChatViewController(bool isSingleChat, QObject *parent)
    : PushedMailScreen(parent), m_isSingleChat(isSingleChat)
{
    auto &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, platform::Keyboard::willHideNotification(),
                       [this](const platform::Notification &) { keyboardWillHide(); });
    center.addObserver(this, platform::Keyboard::willChangeFrameNotification(),
                       [this](const platform::Notification &n) { keyboardWillChangeFrame(n.userInfo); });
    m_takeTimer.setSingleShot(true);
    connect(&m_takeTimer, &QTimer::timeout, this, &ChatViewController::takeArchived);
    m_sinceTake.start();
    m_work.setMaxThreadCount(2);
}

ChatViewController::~ChatViewController()
{
    m_work.clear();
    m_work.waitForDone();
    if (auto *recorder = platform::SpeexRecorder::sharedInstanceIfMade(); recorder && recorder->delegate() == this) {
        recorder->cancelRecording();
        recorder->setDelegate(nullptr);
    }
    if (auto *player = platform::SpeexPlayer::sharedInstanceIfMade(); player && player->delegate() == this)
        player->setDelegate(nullptr);
}

QString ChatViewController::peer() const
{
    if (m_fromRecently && m_contactObject)
        return m_contactObject->bareJidStr;
    if (m_roomJID.isValid())
        return m_roomJID.bare();
    return m_userObject ? m_userObject->jidStr : QString();
}

void ChatViewController::viewDidLoad()
{
    PushedMailScreen::viewDidLoad();
    if (!m_fromRecently)
        setTitle(m_isSingleChat ? (m_userObject ? m_userObject->displayName : QString()) : m_roomJID.user());
    else if (m_isSingleChat)
        setTitle(YWDataBase::shareDataBase()->getName(peer()).value_or(QString()));
    else
        setTitle(platform::XmppJID::jidWithString(peer()).user());
    m_imgageStr = QString();
    m_emojiDic = FaceTable::load();
    m_bubbles = ChatBubbleText(m_emojiDic);
    setIsTapAnywhereToDismissKeyBoard(true);
    initViews();
    dataBinding();
    if (XmppStreamService *chat = AppDelegate::shared().xmppStreamService()) {
        connect(chat, &XmppStreamService::messageKept, this, [this](const QString &id) { m_sending.remove(id); });
        connect(chat, &XmppStreamService::messageNotKept, this, &ChatViewController::messageNotKept);
        connect(chat, &XmppStreamService::messageRefused, this,
                [this](const QString &id, const QString &) { messageRefused(id); });
        connect(chat, &XmppStreamService::refusalsRead, this, &ChatViewController::showFailedMarks);
        connect(chat, &XmppStreamService::roomRefused, this, [this](const QString &room, const QString &condition) {
            if (!m_isSingleChat && room == peer())
                showRoomRefusal(condition);
        });
        if (const QString condition = m_isSingleChat ? QString() : chat->roomRefusal(peer()); !condition.isEmpty())
            showRoomRefusal(condition);
    }
}

void ChatViewController::initViews()
{
    const int W = screenWidth();
    const int H = screenHeight();
    m_table = new BaseMJTableView(QRect(0, 0, W, H - 64 - kChatBarHeight), platform::TableView::Style::Plain, view());
    m_table->setObjectName(QStringLiteral("chatTableView"));
    m_table->setBackgroundColor(Qt::transparent);
    m_table->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->show();
    // A tap on the conversation puts the panels and the keyboard away, as a tap anywhere
    // does while typing.
    new platform::TapGestureRecognizer(m_table, [this](QWidget *) {
        if (m_input && m_input->hasFocus())
            m_input->clearFocus();
        hidePanels();
    });
    initEditorBar();
    initPanels();

    m_recordTip = new QLabel(QStringLiteral("手指上滑并松开,取消发送"), view());
    m_recordTip->setObjectName(QStringLiteral("recordTip"));
    m_recordTip->setAlignment(Qt::AlignCenter);
    m_recordTip->setFont(platform::Fonts::system(13));
    m_recordTip->setStyleSheet(QStringLiteral("color:white;border-radius:4px;background-color:rgba(243,42,62,230);"));
    m_recordTip->setGeometry((W - 160) / 2, (H - 64 - 30) / 2, 160, 30);
    m_recordTip->hide();
}

void ChatViewController::initEditorBar()
{
    const int W = screenWidth();
    const int H = screenHeight();
    m_editorBar = new QWidget(view());
    m_editorBar->setObjectName(QStringLiteral("editorBar"));
    m_editorBar->setAttribute(Qt::WA_StyledBackground);
    m_editorBar->setStyleSheet(QStringLiteral("#editorBar{background-color:rgb(235,235,235);border:1px solid grey;}"));
    m_editorBar->setGeometry(0, H - 64 - kChatBarHeight, W, kChatBarHeight);

    m_input = new QPlainTextEdit(m_editorBar);
    m_input->setObjectName(QStringLiteral("inputTextView"));
    m_input->setFont(platform::Fonts::system(16));
    m_input->setStyleSheet(QStringLiteral("QPlainTextEdit{background:white;border-radius:5px;border:none;}"));
    m_input->setGeometry(35, 5, W - 110, 30);
    m_input->setFocusPolicy(Qt::ClickFocus); // the keyboard rises on a touch, not on opening
    // The input shows one line and scrolls by whole lines: without room to scroll past the
    // end, a last line that starts inside the view would stay cut off below it.
    m_input->setCenterOnScroll(true);
    connect(m_input, &QPlainTextEdit::cursorPositionChanged, this, [this] { keepCaretInView(); });
    m_input->installEventFilter(this);

    m_voiceButton = toolButton(m_editorBar, "voiceButton", QStringLiteral("ToolViewInputVoice_ios7.png"),
                               QStringLiteral("ToolViewKeyboard_ios7.png"), QRect(-2, 0, 40, 40));
    connect(m_voiceButton, &QPushButton::clicked, this, [this] { voiceButtonAction(); });
    m_faceButton = toolButton(m_editorBar, "faceButton", QStringLiteral("ToolViewEmotion_ios7.png"),
                              QStringLiteral("ToolViewKeyboard_ios7.png"), QRect(W - 75, 0, 40, 40));
    connect(m_faceButton, &QPushButton::clicked, this, [this] { faceButtonAction(); });
    m_moreButton = toolButton(m_editorBar, "moreButton", QStringLiteral("TypeSelectorBtn_Black_ios7.png"), QString(),
                              QRect(W - 40, 0, 40, 40));
    connect(m_moreButton, &QPushButton::clicked, this, [this] { moreButtonAction(); });

    m_holdButton = new QPushButton(QStringLiteral("按住  说话"), m_editorBar);
    m_holdButton->setObjectName(QStringLiteral("holdToTalkButton"));
    m_holdButton->setFont(platform::Fonts::system(15));
    m_holdButton->setStyleSheet(QStringLiteral("QPushButton{background:white;border-radius:5px;color:grey;}"));
    m_holdButton->setGeometry(m_input->geometry());
    m_holdButton->installEventFilter(this);
    m_holdButton->hide();
}

void ChatViewController::initPanels()
{
    const int W = screenWidth();
    const int H = screenHeight();
    const QString panelStyle = QStringLiteral("#%1{background-color:rgb(248,248,255);}");

    m_morePanel = new QWidget(view());
    m_morePanel->setObjectName(QStringLiteral("morePanel"));
    m_morePanel->setAttribute(Qt::WA_StyledBackground);
    m_morePanel->setStyleSheet(panelStyle.arg(m_morePanel->objectName()));
    m_morePanel->setGeometry(0, H - 64 - kChatPanelHeight, W, kChatPanelHeight);
    auto shareButton = [this](const char *name, const QString &image, const QString &caption, int x,
                              std::function<void()> action) {
        auto *b = toolButton(m_morePanel, name, image, QString(), QRect(x, 10, 40, 40));
        connect(b, &QPushButton::clicked, this, action);
        auto *label = new QLabel(caption, m_morePanel);
        label->setFont(platform::Fonts::system(14));
        label->setAlignment(Qt::AlignCenter);
        label->setGeometry(x, 60, 40, 20);
    };
    shareButton("photoButton", QStringLiteral("sharemore_pic_ios7.png"), QStringLiteral("照片"), 20, [this] { sharePhoto(); });
    shareButton("cameraButton", QStringLiteral("sharemore_video_ios7.png"), QStringLiteral("拍照"), 70,
                [this] { shareCameror(); });
    m_morePanel->hide();

    m_facePanel = new QWidget(view());
    m_facePanel->setObjectName(QStringLiteral("facePanel"));
    m_facePanel->setAttribute(Qt::WA_StyledBackground);
    m_facePanel->setStyleSheet(panelStyle.arg(m_facePanel->objectName()));
    m_facePanel->setGeometry(0, H - 64 - kChatPanelHeight, W, kChatPanelHeight);
    auto *pages = new FacePages(QSize(W, 170), this, m_facePanel);
    pages->setObjectName(QStringLiteral("facePages"));
    pages->move(0, 0);
    auto *bar = new QWidget(m_facePanel);
    bar->setGeometry(0, 170, W, 40);
    auto *send = new QPushButton(bar);
    send->setObjectName(QStringLiteral("faceSendButton"));
    send->setGeometry(W - 70, 2, 60, 36);
    send->setFocusPolicy(Qt::NoFocus); // sending goes on typing: the input keeps the focus
    send->setStyleSheet(QStringLiteral("QPushButton{border:none;border-image:url(%1);}")
                            .arg(platform::Images::resourcePath(QStringLiteral("sendFace.png"))));
    connect(send, &QPushButton::clicked, this, [this] { sendMessage(); });
    auto *classic = new QPushButton(bar);
    classic->setObjectName(QStringLiteral("classicFaceButton"));
    classic->setGeometry(10, 2, 60, 36);
    classic->setFocusPolicy(Qt::NoFocus);
    classic->setStyleSheet(QStringLiteral("QPushButton{border:none;border-image:url(%1);}")
                               .arg(platform::Images::resourcePath(QStringLiteral("jingdianFace.png"))));
    m_facePanel->hide();
}

void ChatViewController::dataBinding()
{
    m_storage = AppDelegate::shared().xmppMessageArchivingCoreDataStorage();
    if (m_storage) {
        connect(m_storage, &platform::XmppMessageArchivingStorage::changed, this,
                &ChatViewController::controllerDidChangeContent, Qt::UniqueConnection);
        // Places renumbered no longer compare with the ones read: read the conversation again.
        connect(m_storage, &platform::XmppMessageArchivingStorage::reordered, this,
                &ChatViewController::readAgain, Qt::UniqueConnection);
    }
    m_messages = m_storage ? m_storage->lastMessages(peer(), streamJid(), kPageSize) : QList<XmppArchivedMessage>();
    m_hasOlder = m_messages.size() == kPageSize;
    for (const XmppArchivedMessage &m : std::as_const(m_messages))
        m_lastPk = qMax(m_lastPk, m.pk);
    creatLabelArray();
    if (m_table)
        m_table->reloadData();
    scrollToLastRow();
    loadOlderNearTop();
}

void ChatViewController::readAgain()
{
    m_incoming.clear();
    dataBinding();
}

QString ChatViewController::streamJid()
{
    platform::XmppStream *stream = AppDelegate::shared().xmppStream();
    return stream ? stream->myJID().bare() : QString();
}

void ChatViewController::controllerDidChangeContent()
{
    // Changes come as fast as messages are filed: they are taken together, at most one take
    // every kTakeSpacingMs, so a flood costs a few reads and refreshes, not one of each per
    // message.
    if (!m_takeTimer.isActive())
        m_takeTimer.start(int(qBound(qint64(0), kTakeSpacingMs - m_sinceTake.elapsed(), qint64(kTakeSpacingMs))));
}

void ChatViewController::takeArchived()
{
    m_sinceTake.restart();
    // Only what was archived since the last look is read; a change of another conversation
    // changes nothing here.
    const QList<XmppArchivedMessage> fresh =
        m_storage ? m_storage->messagesArchivedAfter(peer(), streamJid(), m_lastPk) : QList<XmppArchivedMessage>();
    for (const XmppArchivedMessage &m : fresh)
        m_lastPk = qMax(m_lastPk, m.pk);
    m_incoming += fresh;
    if (m_incoming.isEmpty())
        return;
    // In the store's order: the place the message has in its conversation (the order the
    // server passed the messages on), not its stamp.
    const auto before = [](const XmppArchivedMessage &a, const XmppArchivedMessage &b) {
        return a.order != b.order ? a.order < b.order : a.pk < b.pk;
    };
    QElapsedTimer budget;
    budget.start();
    qsizetype taken = 0;
    while (taken < m_incoming.size() && (taken == 0 || budget.elapsed() < kTakeBudgetMs)) {
        const XmppArchivedMessage &m = m_incoming.at(taken++);
        const auto at = std::upper_bound(m_messages.cbegin(), m_messages.cend(), m, before);
        const int i = int(at - m_messages.cbegin());
        // One that goes before every message read, while older ones are still unread, is
        // read with them when the person scrolls up.
        if (i == 0 && m_hasOlder)
            continue;
        m_messages.insert(i, m);
        m_layouts.insert(i, rowLayout(m));
        m_rowHeights.insert(i, m_layouts.at(i).rowHeight);
    }
    m_incoming.remove(0, taken);
    // The rest after the interface has answered.
    if (!m_incoming.isEmpty())
        m_takeTimer.start(0);
    if (m_table)
        m_table->reloadData();
    scrollToLastRow();
}

ChatRowLayout ChatViewController::rowLayout(const XmppArchivedMessage &m)
{
    const ChatRowLayout::Kind kind = kindOf(m);
    // Media rows have fixed places: only text is measured.
    const QSize textSize = kind == ChatRowLayout::Kind::Text ? m_bubbles.sizeFor(m.body) : QSize();
    return ChatRowLayout::make(m.body, kind, m.outgoing, screenWidth(), textSize);
}

void ChatViewController::creatLabelArray()
{
    m_rowHeights.clear();
    m_layouts.clear();
    m_rowHeights.reserve(m_messages.size());
    m_layouts.reserve(m_messages.size());
    for (const XmppArchivedMessage &m : std::as_const(m_messages)) {
        m_layouts.append(rowLayout(m));
        m_rowHeights.append(m_layouts.last().rowHeight);
    }
}

void ChatViewController::loadOlderNearTop()
{
    if (!m_table || !m_storage || m_loadingOlder || m_messages.isEmpty())
        return;
    m_loadingOlder = true;
    // Two screens above the top of the screen: a drag, never longer than the screen, stays
    // within rows already read, and the next read happens when it comes to rest.
    const int wanted = 2 * m_table->height();
    int above = m_table->contentOffset().y();
    int added = 0;
    while (m_hasOlder && above + added < wanted) {
        const QList<XmppArchivedMessage> older =
            m_storage->messagesBefore(peer(), streamJid(), m_messages.first(), kPageSize);
        m_hasOlder = older.size() == kPageSize;
        for (int i = int(older.size()) - 1; i >= 0; --i) {
            const XmppArchivedMessage &m = older.at(i);
            m_lastPk = qMax(m_lastPk, m.pk);
            m_messages.prepend(m);
            m_layouts.prepend(rowLayout(m));
            m_rowHeights.prepend(m_layouts.first().rowHeight);
            added += m_layouts.first().rowHeight;
        }
    }
    if (added > 0) {
        // The rows on screen stay where they were: the offset grows by what came above.
        const QPoint offset = m_table->contentOffset();
        m_table->reloadData();
        m_table->setContentOffset(QPoint(offset.x(), offset.y() + added));
    }
    m_loadingOlder = false;
}

void ChatViewController::scrollViewDidEndDragging(platform::ScrollView *, bool decelerate)
{
    if (!decelerate)
        loadOlderNearTop();
}

void ChatViewController::scrollViewDidEndDecelerating(platform::ScrollView *) { loadOlderNearTop(); }

ChatRowLayout::Kind ChatViewController::kindOf(const XmppArchivedMessage &message)
{
    const QString &body = message.body;
    if (!body.startsWith(ChatMessageBody::imagePrefix()) && !body.startsWith(ChatMessageBody::audioPrefix()))
        return ChatRowLayout::Kind::Text; // most bodies: no decoding, nothing kept
    const auto known = m_kinds.constFind(message.pk);
    if (known != m_kinds.constEnd())
        return *known;
    const ChatRowLayout::Kind kind = ChatRowLayout::kindOf(body);
    m_kinds.insert(message.pk, kind);
    return kind;
}

void ChatViewController::decodeMedia(const XmppArchivedMessage &message, ChatRowLayout::Kind kind)
{
    const qint64 pk = message.pk;
    if (m_decoding.contains(pk))
        return;
    m_decoding.insert(pk);
    // Never larger than full screen, where a picture is shown at most.
    const QSize bound = QSize(screenWidth(), screenHeight()) * 2;
    m_work.start([this, pk, kind, bound, stamp = message.timestampMs, body = message.body] {
        QImage picture;
        if (kind == ChatRowLayout::Kind::Picture) {
            if (const auto jpeg = ChatMessageBody::picturePayload(body)) {
                ChatMediaFiles::writeOnce(
                    ChatMediaFiles::picturePath(stamp, ChatMessageBody::picturePayloadText(body).value_or(QString())), *jpeg);
                picture = ChatPictureDecoder::decode(*jpeg, bound);
            }
        } else if (const auto voice = ChatMessageBody::voicePayload(body)) {
            ChatMediaFiles::writeOnce(ChatMediaFiles::getAudioFilePathWithDateTime(voice->stamp), voice->clip);
        }
        QMetaObject::invokeMethod(this, [this, pk, picture] { mediaDecoded(pk, picture); }, Qt::QueuedConnection);
    });
}

void ChatViewController::mediaDecoded(qint64 pk, const QImage &picture)
{
    m_decoding.remove(pk);
    if (picture.isNull()) {
        m_mediaDone.insert(pk); // a clip written, or a picture refused: never decoded again
        return;
    }
    m_pictures.insert(pk, new QPixmap(QPixmap::fromImage(picture)), int(picture.sizeInBytes()));
    if (!m_table)
        return;
    for (const platform::IndexPath &ip : m_table->indexPathsForVisibleRows()) {
        if (m_messages.value(ip.row).pk != pk)
            continue;
        if (auto *cell = qobject_cast<ChatMessageCell *>(m_table->cellForRowAtIndexPath(ip)))
            if (auto *thumb = cell->container()->findChild<QLabel *>(QStringLiteral("pictureThumbnail")))
                showPicture(thumb, pk);
    }
}

void ChatViewController::showPicture(QLabel *thumb, qint64 pk)
{
    if (const QPixmap *picture = m_pictures.object(pk))
        thumb->setPixmap(*picture);
}

void ChatViewController::scrollToLastRow()
{
    if (m_table && !m_messages.isEmpty())
        m_table->scrollToRowAtIndexPath(platform::IndexPath{0, int(m_messages.size()) - 1}, true);
}

int ChatViewController::heightForRowAtIndexPath(platform::TableView *, platform::IndexPath ip)
{
    return m_rowHeights.value(ip.row, 50);
}

QString ChatViewController::senderName(const XmppArchivedMessage &message) const
{
    if (m_isSingleChat)
        return !m_fromRecently && m_userObject ? m_userObject->displayName : QString();
    QString resource = message.resource;
    if (resource.isEmpty())
        if (auto stanza = XmlElement::parse(message.messageStr))
            resource = platform::XmppJID::jidWithString(stanza->attribute(QStringLiteral("from"))).resource();
    const std::optional<QString> name =
        YWDataBase::shareDataBase()->getName(resource + QLatin1Char('@') + ServerConfig::chatDomain());
    if (!name)
        return QString();
    if (!name->isEmpty())
        return *name;
    return resource == kSilentNickname ? QString() : resource;
}

platform::TableViewCell *ChatViewController::cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    auto *cell = qobject_cast<ChatMessageCell *>(table->dequeueReusableCellWithIdentifier(ChatMessageCell::identifier()));
    if (!cell)
        cell = new ChatMessageCell;
    cell->clearContent();
    const XmppArchivedMessage message = m_messages.value(ip.row);
    const bool out = message.outgoing;
    const int W = screenWidth();
    const QString &body = message.body;
    const ChatRowLayout layout = ip.row < m_layouts.size()
                                     ? m_layouts.at(ip.row)
                                     : rowLayout(message);

    cell->timeLabel()->setGeometry((W - 70) / 2, 2, 70, 15);
    cell->timeLabel()->setText(
        ToolClass::stringFromDate(QDateTime::fromMSecsSinceEpoch(message.timestampMs), QStringLiteral("MM-dd HH:mm")));
    // Both sides show the avatar picture alone: a coloured ground behind it shows through
    // the picture's rounded corners. A style sheet is parsed and polished anew each time it
    // is set, so it is set once per cell.
    const QString avatarStyle = QStringLiteral("QPushButton{border:none;border-image:url(%1);}")
                                    .arg(platform::Images::resourcePath(QStringLiteral("boy.png")));
    if (cell->avatar()->styleSheet() != avatarStyle)
        cell->avatar()->setStyleSheet(avatarStyle);
    cell->avatar()->setGeometry(layout.avatar);
    cell->nameLabel()->setVisible(!out);
    cell->nameLabel()->setGeometry(50, 15, 50, 10);
    cell->nameLabel()->setText(out ? QString() : senderName(message));

    QWidget *container = cell->container();
    container->setGeometry(layout.container);
    // Only a text row makes its text: a media body is megabytes of letters nobody reads.
    if (layout.kind == ChatRowLayout::Kind::Text)
        m_bubbles.make(body, container)->move(layout.text);
    cell->bubble()->setImage(platform::Images::named(out ? QStringLiteral("SenderTextNodeBkg.png")
                                                         : QStringLiteral("ReceiverTextNodeBkg.png")),
                             out ? QMargins(20, 30, 20, 20) : QMargins(20, 30, 20, 30));
    cell->bubble()->setGeometry(layout.bubble);
    // A message the server refused was never delivered: its row says so.
    XmppStreamService *chat = AppDelegate::shared().xmppStreamService();
    cell->showFailed(out && chat && chat->wasRefused(sentId(message)), layout.bubble.translated(layout.container.topLeft()));

    const bool decoded = m_mediaDone.contains(message.pk) || m_pictures.contains(message.pk);
    if (layout.kind != ChatRowLayout::Kind::Text && !decoded)
        decodeMedia(message, layout.kind);
    if (layout.kind == ChatRowLayout::Kind::Picture) {
        // The whole picture in its own proportions: the full-screen view opens from it.
        auto *thumb = new platform::ImageView(container);
        thumb->setObjectName(QStringLiteral("pictureThumbnail"));
        thumb->setContentMode(platform::ImageView::ContentMode::ScaleAspectFit);
        showPicture(thumb, message.pk);
        thumb->setGeometry(layout.picture);
        new platform::TapGestureRecognizer(thumb, [this, thumb](QWidget *) { seeImage(thumb); });
        thumb->show();
    } else if (layout.kind == ChatRowLayout::Kind::Voice) {
        auto *play = new QPushButton(container);
        play->setObjectName(QStringLiteral("voicePlayButton"));
        play->setFlat(true);
        play->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
        platform::ViewTag::setTag(play, ip.row);
        play->setGeometry(layout.playButton);
        auto *icon = new platform::FrameAnimationView(play);
        icon->setObjectName(QStringLiteral("voiceIcon"));
        icon->setScaledContents(true);
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        platform::ViewTag::setTag(icon, ip.row);
        icon->setGeometry(0, 0, 25, 25);
        static const QStringList senderFrames{
            QStringLiteral("SenderVoiceNodePlaying000_ios7.png"), QStringLiteral("SenderVoiceNodePlaying001_ios7.png"),
            QStringLiteral("SenderVoiceNodePlaying002_ios7.png"), QStringLiteral("SenderVoiceNodePlaying003_ios7.png")};
        static const QStringList receiverFrames{
            QStringLiteral("ReceiverVoiceNodePlaying000_ios7.png"), QStringLiteral("ReceiverVoiceNodePlaying001_ios7.png"),
            QStringLiteral("ReceiverVoiceNodePlaying002_ios7.png"), QStringLiteral("ReceiverVoiceNodePlaying003_ios7.png")};
        icon->setStillImage(platform::Images::named(out ? QStringLiteral("SenderVoiceNodePlaying_ios7.png")
                                                        : QStringLiteral("ReceiverVoiceNodePlaying_ios7.png")));
        QList<QPixmap> frames;
        for (const QString &name : out ? senderFrames : receiverFrames) {
            const QPixmap frame = platform::Images::named(name);
            if (!frame.isNull()) // frames that are missing are skipped
                frames.append(frame);
        }
        icon->setAnimationImages(frames);
        icon->setAnimationDuration(1000);
        connect(play, &QPushButton::clicked, this, [this, play] { playBtnClick(play); });
        play->show();
    }
    return cell;
}

std::optional<QString> ChatViewController::sendBody(const QString &to, const QString &type, const QString &body)
{
    XmlElement message(QStringLiteral("message"));
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    message.setAttribute(QStringLiteral("id"), id);
    message.setAttribute(QStringLiteral("type"), type);
    message.setAttribute(QStringLiteral("to"), to);
    XmlElement bodyElement(QStringLiteral("body"));
    bodyElement.setText(body);
    message.addChild(bodyElement);
    // Kept until the server has it, and shown as sent once it is on disk, connected or not.
    XmppStreamService *chat = AppDelegate::shared().xmppStreamService();
    if (!chat || !chat->sendMessage(message)) {
        showTextMessage(QStringLiteral("消息发送失败"));
        return std::nullopt;
    }
    m_sending.insert(id, QString());
    return id;
}

void ChatViewController::sendMessage()
{
    const QString text = m_input ? m_input->toPlainText() : QString();
    // Nothing to say (nothing typed, or only blanks) sends nothing: no empty message, no
    // empty bubble on either side. Text with something in it goes as typed.
    if (text.trimmed().isEmpty())
        return;
    const std::optional<QString> id =
        m_isSingleChat
            ? sendBody(m_contactObject ? m_contactObject->bareJidStr : (m_userObject ? m_userObject->jidStr : QString()),
                       QStringLiteral("chat"), text)
            : sendBody(m_contactObject ? m_contactObject->bareJidStr : m_roomJID.bare(), QStringLiteral("groupchat"),
                       text);
    // What was not taken stays in the input; what was is cleared, and comes back should the
    // outbox fail to keep it.
    if (!id)
        return;
    m_sending.insert(*id, text);
    if (m_input)
        m_input->clear();
}

void ChatViewController::messageNotKept(const QString &id)
{
    const auto it = m_sending.constFind(id);
    if (it == m_sending.constEnd())
        return;
    const QString typed = it.value();
    m_sending.erase(it);
    // Nothing of it was shown or sent: the person gets the text back to send again, ahead of
    // whatever was typed since.
    if (!typed.isEmpty() && m_input) {
        const QString now = m_input->toPlainText();
        m_input->setPlainText(now.isEmpty() ? typed : typed + QLatin1Char('\n') + now);
        m_input->moveCursor(QTextCursor::End);
    }
    showTextMessage(QStringLiteral("消息未能保存，未发送"));
}

QString ChatViewController::sentId(const XmppArchivedMessage &message)
{
    // An outgoing filing key is ">", the id, a space and the body's digest.
    if (!message.outgoing || !message.filingKey.startsWith(QLatin1Char('>')))
        return QString();
    const qsizetype space = message.filingKey.indexOf(QLatin1Char(' '));
    return space < 0 ? QString() : message.filingKey.mid(1, space - 1);
}

void ChatViewController::messageRefused(const QString &id)
{
    m_sending.remove(id);
    showFailedMarks();
}

void ChatViewController::showRoomRefusal(const QString &condition)
{
    // A nickname in use is the person's to mend (another device or person holds it); any
    // other refusal is the room's.
    showTextMessage(condition == QLatin1String("conflict") ? QStringLiteral("昵称已被占用，无法进入群聊，消息未送达")
                                                           : QStringLiteral("无法进入群聊，消息未送达"));
}

void ChatViewController::showFailedMarks()
{
    XmppStreamService *chat = AppDelegate::shared().xmppStreamService();
    if (!m_table || !chat)
        return;
    for (const platform::IndexPath &ip : m_table->indexPathsForVisibleRows()) {
        auto *cell = qobject_cast<ChatMessageCell *>(m_table->cellForRowAtIndexPath(ip));
        if (!cell || ip.row >= m_messages.size())
            continue;
        const XmppArchivedMessage &message = m_messages.at(ip.row);
        const ChatRowLayout layout = ip.row < m_layouts.size() ? m_layouts.at(ip.row) : rowLayout(message);
        cell->showFailed(message.outgoing && chat->wasRefused(sentId(message)),
                         layout.bubble.translated(layout.container.topLeft()));
    }
}

QImage ChatViewController::imageWithImage(const QImage &image, QSize size)
{
    // Inside the box with the picture's own shape: stretched to the box, a landscape photo
    // arrives squeezed. A picture already inside the box keeps its pixels; enlarging it
    // would add bytes and no detail.
    if (image.isNull() || (image.width() <= size.width() && image.height() <= size.height()))
        return image;
    return image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void ChatViewController::sendPicture(const QImage &picture)
{
    const QString trimmed = m_input ? m_input->toPlainText().trimmed() : QString();
    if (trimmed.isEmpty() && m_imgageStr.isEmpty()) {
        auto *alert = new platform::AlertView(QStringLiteral("提示"), QStringLiteral("请输入内容!"), nullptr,
                                              QStringLiteral("确定"), {});
        alert->show();
        return;
    }
    const QString to = peer();
    const QString type = platform::XmppJID::jidWithString(to).domain() == ServerConfig::conferenceDomain()
                             ? QStringLiteral("groupchat")
                             : QStringLiteral("chat");
    // The picture's file is written when its archived row is drawn, named by the archive
    // time and the payload, so it is written once and never shared with another picture.
    Q_UNUSED(picture);
    if (!m_imgageStr.isEmpty()) {
        sendBody(to, type, m_imgageStr);
        m_imgageStr.clear(); // the typed text stays for its own send
    } else if (const std::optional<QString> id = sendBody(to, type, trimmed)) {
        m_sending.insert(*id, trimmed);
        if (m_input)
            m_input->clear();
    }
}

void ChatViewController::sharePhoto()
{
    if (!m_picker) {
        m_picker = new platform::ImagePickerController(this);
        m_picker->setDelegate(this);
    }
    m_picker->setSourceType(platform::ImagePickerController::SourceType::SavedPhotosAlbum);
    m_picker->setAllowsEditing(true);
    m_picker->present(view());
}

void ChatViewController::shareCameror()
{
    sharePhoto();
    m_picker->setSourceType(platform::ImagePickerController::SourceType::Camera);
}

void ChatViewController::imagePickerDidFinishPickingMedia(platform::ImagePickerController *picker, const QImage &original)
{
    picker->dismiss();
    const QImage fitted = imageWithImage(original, QSize(kPictureWidth, kPictureHeight));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    fitted.save(&buffer, "JPG", kPictureQuality);
    m_imgageStr = ChatMessageBody::pictureBody(jpeg);
    sendPicture(fitted);
    hidePanels();
}

void ChatViewController::imagePickerDidCancel(platform::ImagePickerController *picker)
{
    picker->dismiss();
    if (!picker->errorString().isEmpty())
        showTextMessage(QStringLiteral("图片无法读取"));
    hidePanels();
}

void ChatViewController::recordStart()
{
    auto &recorder = platform::SpeexRecorder::sharedInstance();
    recorder.setDelegate(this);
    if (!recorder.startRecording()) {
        // No input to record from: say so, as the other recorders do; the release that
        // follows finds nothing to send.
        (new platform::AlertView(QStringLiteral("提示"), QStringLiteral("没有可用的麦克风，无法录音"), nullptr,
                                 QStringLiteral("确定"), {}))
            ->show();
        return;
    }
    m_recordTip->show();
    m_recordTip->raise();
}

void ChatViewController::recordStop()
{
    platform::SpeexRecorder::sharedInstance().stopRecording();
    m_recordTip->hide();
}

void ChatViewController::recordCancel()
{
    platform::SpeexRecorder::sharedInstance().cancelRecording();
    m_recordTip->hide();
}

void ChatViewController::recordingFinished(platform::SpeexRecorder *, const QString &path, double)
{
    m_audiofilePath = path;
    sendAudio();
}

void ChatViewController::sendAudio()
{
    QFile file(m_audiofilePath);
    const int dot = int(m_audiofilePath.lastIndexOf(QStringLiteral(".spx")));
    const QString stamp = dot >= ChatMessageBody::kStampLength ? m_audiofilePath.mid(dot - ChatMessageBody::kStampLength, ChatMessageBody::kStampLength)
                                                               : QString();
    if (file.open(QIODevice::ReadOnly) && !stamp.isEmpty()) {
        const QString to = peer();
        const QString type = platform::XmppJID::jidWithString(to).domain() == ServerConfig::conferenceDomain()
                                 ? QStringLiteral("groupchat")
                                 : QStringLiteral("chat");
        sendBody(to, type, ChatMessageBody::voiceBody(file.readAll(), stamp));
    }
    hidePanels();
}

void ChatViewController::stopAnimatingIcon()
{
    if (m_objImgView)
        m_objImgView->stopAnimating();
    m_objImgView = nullptr;
}

void ChatViewController::playBtnClick(QPushButton *button)
{
    stopAnimatingIcon();
    const int row = platform::ViewTag::tag(button);
    for (auto *icon : button->findChildren<platform::FrameAnimationView *>()) {
        if (platform::ViewTag::tag(icon) == row)
            m_objImgView = icon;
    }
    if (m_objImgView)
        m_objImgView->startAnimating();
    if (row < 0 || row >= m_messages.size())
        return;
    m_audiofilePath = ChatMediaFiles::getAudioFilePathWithDateTime(m_messages.at(row).body.right(ChatMessageBody::kStampLength));
    auto &player = platform::SpeexPlayer::sharedInstance();
    player.setDelegate(nullptr);
    if (!player.playAudioWithFilePath(m_audiofilePath, this))
        showTextMessage(QStringLiteral("语音无法播放"));
}

void ChatViewController::playingFinished(platform::SpeexPlayer *, const QString &)
{
    stopAnimatingIcon();
}

void ChatViewController::didSelecteFace(const QString &faceCode, bool isSelecteDelete)
{
    if (!m_input)
        return;
    m_input->setPlainText(FaceInput::edited(m_input->toPlainText(), faceCode, isSelecteDelete));
    // Faces go on (and come off) the end: the caret follows them there and the input scrolls
    // to it, so what was just inserted stays in view however many lines the faces take.
    m_input->moveCursor(QTextCursor::End);
    if (!platform::Keyboard::isOnScreen() && !m_input->hasFocus())
        m_input->setFocus(Qt::OtherFocusReason);
    keepCaretInView();
}

void ChatViewController::keepCaretInView()
{
    if (!m_input)
        return;
    // Line by line until the caret's line lies whole in the view (the view's own scrolling
    // would leave a line that starts inside it cut off).
    QScrollBar *bar = m_input->verticalScrollBar();
    const int height = m_input->viewport()->height();
    while (m_input->cursorRect().bottom() >= height && bar->value() < bar->maximum())
        bar->setValue(bar->value() + 1);
    while (m_input->cursorRect().top() < 0 && bar->value() > bar->minimum())
        bar->setValue(bar->value() - 1);
}

void ChatViewController::seeImage(QLabel *imageView) { ShowFullImage::showImage(imageView); }

int ChatViewController::occupiedBottom() const
{
    if (m_keyboardHeight > 0)
        return m_keyboardHeight;
    const bool panel = (m_facePanel && !m_facePanel->isHidden()) || (m_morePanel && !m_morePanel->isHidden());
    return panel ? kChatPanelHeight : 0;
}

void ChatViewController::layoutForBottom(int ms)
{
    if (!m_editorBar)
        return;
    // The face button shows the keyboard's picture exactly while the faces take the
    // keyboard's place; whatever put them away (the + panel, the keyboard, a tap on the
    // list) brings its own picture back.
    if (m_faceButton && m_facePanel)
        m_faceButton->setChecked(!m_facePanel->isHidden());
    const int H = screenHeight();
    const int W = screenWidth();
    const int occupied = occupiedBottom();
    QList<platform::Animation::Step> steps{
        {m_editorBar, "geometry", QRect(0, H - 64 - occupied - kChatBarHeight, W, kChatBarHeight)},
        {m_table, "geometry", QRect(0, 0, W, H - 64 - occupied - kChatBarHeight)}};
    // The bar follows the latest change of the bottom, from wherever it is now.
    platform::Animation::stop(this);
    QPointer<ChatViewController> self(this);
    platform::Animation::run(steps, ms, this, [self] {
        if (self)
            self->scrollToLastRow();
    });
}

void ChatViewController::faceButtonAction()
{
    if (!m_facePanel->isHidden()) {
        // The keyboard's picture: back to typing, the faces go.
        m_facePanel->hide();
        if (m_input)
            m_input->setFocus(Qt::OtherFocusReason);
        layoutForBottom(0);
        return;
    }
    if (m_voiceButton->isChecked()) {
        // Faces are typed into the input: it comes back in place of hold-to-talk.
        m_voiceButton->setChecked(false);
        voiceButtonAction();
    }
    // An on-screen keyboard goes down for the faces to take its place; without one (the keys
    // are on the table) the input keeps the focus and its caret, so typing goes on between
    // faces.
    if (m_input && platform::Keyboard::isOnScreen())
        m_input->clearFocus();
    m_facePanel->show();
    m_facePanel->raise();
    m_morePanel->hide();
    layoutForBottom(0);
}

void ChatViewController::moreButtonAction()
{
    if (m_input)
        m_input->clearFocus();
    m_morePanel->show();
    m_morePanel->raise();
    m_facePanel->hide();
    layoutForBottom(0);
}

void ChatViewController::voiceButtonAction()
{
    const bool talk = m_voiceButton->isChecked();
    m_holdButton->setVisible(talk);
    m_input->setVisible(!talk);
    if (talk)
        m_input->clearFocus();
}

void ChatViewController::hidePanels()
{
    if (m_facePanel)
        m_facePanel->hide();
    if (m_morePanel)
        m_morePanel->hide();
    layoutForBottom(0);
}

void ChatViewController::keyboardWillChangeFrame(const QVariantMap &info)
{
    // The part of the keyboard's frame inside the screen: none once it has gone down.
    const QRect frame = info.value(platform::Keyboard::frameEndKey()).toRect();
    m_keyboardHeight = qBound(0, screenHeight() - frame.top(), frame.height());
    if (m_keyboardHeight > 0) {
        // The keyboard takes the bottom: a panel left open would come back under the bar
        // when it goes.
        if (m_facePanel)
            m_facePanel->hide();
        if (m_morePanel)
            m_morePanel->hide();
    }
    layoutForBottom(350);
}

void ChatViewController::keyboardWillHide()
{
    m_keyboardHeight = 0;
    layoutForBottom(200);
}

bool ChatViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched == m_input) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            sendMessage();
            return true; // a line break is never inserted
        }
    }
    const bool mouse = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease;
    if (mouse && watched == m_holdButton) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_holdButton->setText(QStringLiteral("松开  结束"));
            recordStart();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            m_holdButton->setText(QStringLiteral("按住  说话"));
            const auto *release = static_cast<QMouseEvent *>(event);
            if (m_holdButton->rect().contains(release->position().toPoint()))
                recordStop();
            else
                recordCancel();
        }
    }
    return PushedMailScreen::eventFilter(watched, event);
}
