#include "ChatTest.h"
#include "SentStanzas.h"

#include "office/chat/ChatMessageBody.h"
#include "office/chat/ChatMessageCell.h"
#include "office/chat/RosterCell.h"
#include "office/mail/ContactCell.h"
#include "office/mail/OrganizationCell.h"
#include "office/chat/text/BubbleBuilder.h"
#include "office/chat/text/BubbleTextView.h"

#include "platform/media/OggSpeexReader.h"
#include "platform/media/SpeexRecorder.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/CapInsetsImageView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/xmpp/XmppJID.h"
#include "platform/app/SharedInstances.h"
#include "platform/xmpp/XmppOutbox.h"
#include "shell/XmppStreamService.h"

#include "support/ChatServer.h"
#include "support/LayoutCheck.h"
#include "support/ShownTexts.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QtEndian>
#include <cmath>

using testsupport::ScreenDriver;

namespace {

// Two members chat through the test's prosody: the application as 王老师 (member02), the
// peer as 张老师 (member01).
class ChatRoadTest : public ChatTest {
protected:
    void SetUp() override
    {
        ChatTest::SetUp();
        if (const QString why = testsupport::chatServerMissing(serverKind()); !why.isEmpty())
            GTEST_SKIP() << qPrintable(why);
        startChatServer(QString::fromUtf8(kGroups), serverKind());
        // Only prosody's fixture shares the groups' roster.
        loginBoth(serverKind() == testsupport::ChatServerKind::Prosody);
        sent = std::make_unique<SentStanzas>(AppDelegate::shared().xmppStream());
    }
    virtual testsupport::ChatServerKind serverKind() const { return testsupport::ChatServerKind::Prosody; }
    void TearDown() override
    {
        sent.reset();
        platform::ImagePickerController::setFixture(std::nullopt);
        ChatTest::TearDown();
    }

    // From the address book, as a person does: opens the group "教师" and taps 张老师.
    ChatViewController *openChatWithMember01()
    {
        AdderssBookViewController *book = openAddressBook();
        const int section = sectionNamed(book, QStringLiteral("教师"));
        EXPECT_GE(section, 0);
        auto *header = qobject_cast<OrganizationCell *>(book->addressbookTableView()->headerViewForSection(section));
        EXPECT_NE(header, nullptr);
        if (!header)
            return nullptr;
        ScreenDriver::tap(header->arrowImageBtn());
        ScreenDriver::settle();
        const int row = rowNamed(book, section, QStringLiteral("张老师"));
        EXPECT_GE(row, 0);
        ScreenDriver::tapRow(book->addressbookTableView(), {section, row});
        // The push slides in: touches by place need the screen where it comes to rest.
        EXPECT_TRUE(testsupport::waitFor([] { return platform::Animation::running() == 0; }));
        ScreenDriver::settle();
        return qobject_cast<ChatViewController *>(top(book));
    }
    static int sectionNamed(AdderssBookViewController *book, const QString &name)
    {
        for (int i = 0; i < book->friends().size(); ++i)
            if (book->friends().at(i).name == name)
                return i;
        return -1;
    }
    static int rowNamed(AdderssBookViewController *book, int section, const QString &name)
    {
        const auto users = book->groupUsers().value(section);
        for (int i = 0; i < users.size(); ++i)
            if (users.at(i).displayName == name)
                return i;
        return -1;
    }
    // The messages with a body among stanzas.
    static QList<platform::XmlElement> withBody(const QList<platform::XmlElement> &stanzas)
    {
        QList<platform::XmlElement> out;
        for (const auto &m : stanzas)
            if (m.hasChild(QStringLiteral("body")))
                out << m;
        return out;
    }
    // What the peer received, and what the application handed to its stream.
    QList<platform::XmlElement> peerChats() const { return withBody(peer->messages); }
    QStringList peerBodies() const
    {
        QStringList bodies;
        for (const auto &m : peerChats())
            bodies << m.childText(QStringLiteral("body"));
        return bodies;
    }
    // Sends one more message as the person does and waits until the peer has it: the server
    // passes messages on in the order they came, so anything sent before it has arrived too.
    bool sendALastOne(ChatViewController *chat)
    {
        type(chat, QStringLiteral("最后一条"));
        ScreenDriver::pressKey(Qt::Key_Return);
        return waitChat([&] { return peerBodies().contains(QStringLiteral("最后一条")); });
    }
    QList<platform::XmlElement> sentBodies() const { return withBody(sent->messages); }
    static void type(ChatViewController *chat, const QString &text)
    {
        chat->inputTextView()->setFocus();
        ScreenDriver::typeKeys(text);
    }
    // The red of the "not delivered" mark as the window draws the row: pixels of it between
    // the row's start and its bubble (where an outgoing row shows nothing else).
    static int markPixels(ChatViewController *chat, int row)
    {
        chat->tableView()->scrollToRowAtIndexPath({0, row});
        ScreenDriver::settle();
        auto *cell = qobject_cast<ChatMessageCell *>(chat->tableView()->cellForRowAtIndexPath({0, row}));
        if (!cell || !cell->isVisible())
            return -1;
        QWidget *top = cell->window();
        const QPoint at = cell->mapTo(top, QPoint(0, 0));
        const int bubbleLeft = cell->bubble()->mapTo(cell, QPoint(0, 0)).x();
        const QImage shot = top->grab(QRect(at, QSize(bubbleLeft, cell->height()))).toImage();
        int red = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                red += c.red() > 200 && c.green() < 100 && c.blue() < 120;
            }
        return red;
    }
    // Shows a conversation at the root of its own navigation stack.
    static ChatViewController *show(ChatViewController *chat)
    {
        ScreenDriver::show(new platform::NavigationController(chat));
        ScreenDriver::settle();
        return chat;
    }
    // A conversation with an address the server has no account for: what goes there is refused.
    ChatViewController *showChatWithNobody()
    {
        platform::XmppRosterUser nobody;
        nobody.jidStr = QStringLiteral("nobody@") + prosody.domain();
        nobody.displayName = QStringLiteral("无此人");
        auto *lost = new ChatViewController(true);
        lost->setUserObject(nobody);
        return show(lost);
    }
    // The application ends (its screens closed, every shared part of it gone, the home kept)
    // and starts again as member02, this time without a chat server.
    void restartOffline()
    {
        ScreenDriver::show(nullptr);
        ScreenDriver::settle();
        sent.reset();
        platform::SharedInstances::resetAll();
        storeMemberWithoutServer();
    }

    std::unique_ptr<SentStanzas> sent;
};

TEST_F(ChatRoadTest, TextGoesBothWaysAndTheRecentChatsFollowLive)
{
    ChatViewController *chat = openChatWithMember01();
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->title(), QStringLiteral("张老师"));

    peer->say(me(), QStringLiteral("你好"));
    ASSERT_TRUE(waitChat([&] { return chat->messages().size() == 1; }));
    ScreenDriver::settle();
    auto *cell = qobject_cast<ChatMessageCell *>(chat->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->nameLabel()->text(), QStringLiteral("张老师"));
    EXPECT_FALSE(chat->messages().first().outgoing);

    type(chat, QStringLiteral("hi"));
    ScreenDriver::pressKey(Qt::Key_Return);
    EXPECT_TRUE(chat->inputTextView()->toPlainText().isEmpty());
    // Sent once the outbox has it on disk.
    ASSERT_TRUE(waitChat([&] { return !sent->messages.isEmpty(); }));
    const platform::XmlElement stanza = sent->messages.last();
    EXPECT_EQ(stanza.name(), QStringLiteral("message"));
    EXPECT_EQ(stanza.attribute(QStringLiteral("type")), QStringLiteral("chat"));
    EXPECT_EQ(stanza.attribute(QStringLiteral("to")), member01());
    // The body, and the id every copy of the message carries.
    ASSERT_EQ(stanza.children().size(), 2);
    EXPECT_EQ(stanza.child(QStringLiteral("origin-id"), QStringLiteral("urn:xmpp:sid:0")).attribute(QStringLiteral("id")),
              stanza.attribute(QStringLiteral("id")));
    EXPECT_EQ(stanza.childText(QStringLiteral("body")), QStringLiteral("hi")) << "no line break";
    ASSERT_TRUE(waitChat([&] { return peerChats().size() == 1; }));
    EXPECT_EQ(peerChats().first().childText(QStringLiteral("body")), QStringLiteral("hi"));
    ASSERT_TRUE(waitChat([&] { return chat->messages().size() == 2; }));
    EXPECT_TRUE(chat->messages().last().outgoing);

    // Return on an empty input sends nothing (the faces' 发送 is checked on its own below).
    const qsizetype sentBefore = sentBodies().size();
    ScreenDriver::pressKey(Qt::Key_Return);
    EXPECT_EQ(sentBodies().size(), sentBefore);

    // The recent chats: the conversation, named by the roster, marked unread after a reply.
    chat->navigationController()->popViewControllerAnimated(false);
    tabs->setSelectedIndex(1);
    ScreenDriver::settle();
    auto *recent = qobject_cast<RosterViewController *>(tabs->viewCtrls().value(1));
    ASSERT_NE(recent, nullptr);
    ASSERT_TRUE(waitChat([&] { return recent->contacts().size() == 1; }));
    ScreenDriver::settle();
    auto *row = qobject_cast<RosterCell *>(recent->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->nameLabel()->text(), QStringLiteral("张老师"));
    EXPECT_TRUE(row->unreadView()->isHidden()) << "the user spoke last";
    peer->say(me(), QStringLiteral("再见"));
    ASSERT_TRUE(waitChat([&] {
        auto *r = qobject_cast<RosterCell *>(recent->tableView()->cellForRowAtIndexPath({0, 0}));
        return r && r->talkinglistLabel()->text() == QStringLiteral("再见") && !r->unreadView()->isHidden();
    }));
}

// With nothing to send in the input (nothing typed, or only blanks) neither the face
// keyboard's 发送 nor return sends anything: the peer gets no empty message and no empty
// bubble is drawn. What is typed next goes as the only message.
TEST_F(ChatRoadTest, WithNothingInTheInputTheFacesSendAndReturnSendNothing)
{
    ChatViewController *chat = openChatWithMember01();
    ASSERT_NE(chat, nullptr);
    ScreenDriver::click(chat->editorBar()->findChild<QPushButton *>(QStringLiteral("faceButton")));
    auto *faceSend = chat->facePanel()->findChild<QPushButton *>(QStringLiteral("faceSendButton"));
    ASSERT_NE(faceSend, nullptr);
    ASSERT_TRUE(faceSend->isVisible());
    const struct {
        const char *name;
        const char *typed;
    } cases[] = {{"nothing typed", ""}, {"blanks only", "   "}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        type(chat, QString::fromUtf8(c.typed));
        ScreenDriver::click(faceSend);
        ScreenDriver::pressKey(Qt::Key_Return);
        EXPECT_TRUE(sentBodies().isEmpty()) << "handed to the stream: " << qPrintable(sentBodies().value(0).toString());
        chat->inputTextView()->clear();
    }

    type(chat, QStringLiteral("在吗"));
    ScreenDriver::click(faceSend);
    ASSERT_TRUE(waitChat([&] { return chat->messages().size() == 1; }));
    ASSERT_TRUE(sendALastOne(chat));
    EXPECT_EQ(peerBodies().join(" | ").toStdString(), "在吗 | 最后一条");
    EXPECT_EQ(chat->messages().size(), 2) << "no empty bubble";
}

// Holding 按住说话 on a machine without a microphone says so, as the other recorders do,
// and sends nothing: no recording tip, no message to the peer.
TEST_F(ChatRoadTest, HoldingToTalkWithoutAMicrophoneSaysSoAndSendsNothing)
{
    platform::SpeexRecorder::sharedInstance().setSampleFile(QString()); // the machine's input: none here
    ChatViewController *chat = openChatWithMember01();
    ASSERT_NE(chat, nullptr);
    auto *voice = chat->editorBar()->findChild<QPushButton *>(QStringLiteral("voiceButton"));
    ScreenDriver::click(voice, QPoint(30, 20));
    QPushButton *hold = chat->holdToTalkButton();
    ASSERT_TRUE(hold->isVisible());

    ScreenDriver::pressAt(hold);
    EXPECT_FALSE(chat->recordTip()->isVisible());
    EXPECT_FALSE(platform::SpeexRecorder::sharedInstance().isRecording());
    ASSERT_EQ(platform::AlertView::visibleAlerts().size(), 1) << "nothing said";
    platform::AlertView *told = platform::AlertView::visibleAlerts().first();
    EXPECT_EQ(told->title(), QStringLiteral("提示"));
    EXPECT_EQ(told->message(), QStringLiteral("没有可用的麦克风，无法录音"));
    EXPECT_EQ(told->buttonTitles(), QStringList{QStringLiteral("确定")});
    ScreenDriver::releaseAt(hold);
    EXPECT_EQ(hold->text(), QStringLiteral("按住  说话"));
    ScreenDriver::tap(told->findChild<QWidget *>(QStringLiteral("alertButton0")));
    EXPECT_TRUE(testsupport::waitFor([] { return platform::AlertView::visibleAlerts().isEmpty(); }));

    // Back to typing: what is typed is the only message the peer gets.
    ScreenDriver::click(voice, QPoint(30, 20));
    type(chat, QStringLiteral("打字吧"));
    ScreenDriver::pressKey(Qt::Key_Return);
    ASSERT_TRUE(sendALastOne(chat));
    EXPECT_EQ(peerBodies().join(" | ").toStdString(), "打字吧 | 最后一条");
    EXPECT_EQ(sentBodies().size(), 2) << "one message handed to the stream before the last";
}

TEST_F(ChatRoadTest, APickedPictureTravelsAsAJpegInside423By626AndTheTypedTextStays)
{
    QImage source(800, 600, QImage::Format_RGB32);
    source.fill(QColor(20, 160, 60));
    const QString fixture = QDir(home()).filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(source.save(fixture));
    platform::ImagePickerController::setFixture(fixture);

    ChatViewController *chat = openChatWithMember01();
    ASSERT_NE(chat, nullptr);
    type(chat, QStringLiteral("稍后再说"));
    ScreenDriver::tap(chat->editorBar()->findChild<QPushButton *>(QStringLiteral("moreButton")));
    EXPECT_TRUE(chat->morePanel()->isVisible());
    ScreenDriver::tap(chat->morePanel()->findChild<QPushButton *>(QStringLiteral("photoButton")));
    ASSERT_TRUE(waitChat([&] { return peerChats().size() == 1; }));
    const QString body = peerChats().first().childText(QStringLiteral("body"));
    EXPECT_TRUE(body.startsWith(QStringLiteral("<!--image>")));
    EXPECT_TRUE(body.endsWith(QStringLiteral("<-->")));
    const auto jpeg = ChatMessageBody::picturePayload(body);
    ASSERT_TRUE(jpeg);
    EXPECT_TRUE(jpeg->startsWith("\xff\xd8")) << "a JPEG";
    const QImage got = QImage::fromData(*jpeg);
    EXPECT_EQ(got.size(), QSize(423, 317)) << "an 800 x 600 picture fitted inside 423 x 626";
    EXPECT_EQ(chat->inputTextView()->toPlainText(), QStringLiteral("稍后再说")) << "sending a picture keeps the text";
    EXPECT_TRUE(chat->imgageStr().isEmpty());
    EXPECT_FALSE(chat->morePanel()->isVisible());

    // The sent picture is drawn from the archive; a picture from the peer is drawn too.
    peer->say(me(), body);
    ASSERT_TRUE(waitChat([&] { return chat->messages().size() == 2; }));
    ScreenDriver::settle();
    for (int r = 0; r < 2; ++r) {
        SCOPED_TRACE(r);
        chat->tableView()->scrollToRowAtIndexPath({0, r});
        ScreenDriver::settle();
        auto *cell = qobject_cast<ChatMessageCell *>(chat->tableView()->cellForRowAtIndexPath({0, r}));
        ASSERT_NE(cell, nullptr);
        EXPECT_NE(cell->container()->findChild<QLabel *>(QStringLiteral("pictureThumbnail")), nullptr);
    }

    // A cancelled pick sends nothing; with nothing typed and no picture, the screen asks for content.
    platform::ImagePickerController::setFixture(QString());
    ScreenDriver::tap(chat->editorBar()->findChild<QPushButton *>(QStringLiteral("moreButton")));
    ScreenDriver::tap(chat->morePanel()->findChild<QPushButton *>(QStringLiteral("photoButton")));
    ScreenDriver::settle();
    EXPECT_FALSE(chat->morePanel()->isVisible());
    chat->inputTextView()->clear();
    const int before = int(sent->messages.size());
    chat->sendPicture(QImage());
    ASSERT_FALSE(platform::AlertView::visibleAlerts().isEmpty());
    EXPECT_EQ(platform::AlertView::visibleAlerts().last()->message(), QStringLiteral("请输入内容!"));
    EXPECT_EQ(sent->messages.size(), before);
}

// Avatars as the window paints them: the picture on the list's ground on both sides, with no
// colour showing through its rounded corners.
TEST_F(ChatRoadTest, AvatarsOnBothSidesShowNothingRedAtTheirCorners)
{
    ChatViewController *chat = openChatWithMember01();
    ASSERT_NE(chat, nullptr);
    peer->say(me(), QStringLiteral("你好"));
    ASSERT_TRUE(waitChat([&] { return chat->messages().size() == 1; }));
    type(chat, QStringLiteral("在"));
    ScreenDriver::pressKey(Qt::Key_Return);
    ASSERT_TRUE(waitChat([&] { return chat->messages().size() == 2; }));
    ScreenDriver::settle();
    for (int r = 0; r < 2; ++r) {
        SCOPED_TRACE(r == 0 ? "incoming" : "outgoing");
        chat->tableView()->scrollToRowAtIndexPath({0, r});
        ScreenDriver::settle();
        auto *cell = qobject_cast<ChatMessageCell *>(chat->tableView()->cellForRowAtIndexPath({0, r}));
        ASSERT_NE(cell, nullptr);
        QWidget *avatar = cell->avatar();
        ASSERT_TRUE(avatar->isVisible());
        QWidget *top = avatar->window();
        const QImage shot = top->grab(QRect(avatar->mapTo(top, QPoint(0, 0)), avatar->size())).toImage();
        int red = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                red += c.red() > 150 && c.green() < 100 && c.blue() < 100;
            }
        EXPECT_EQ(red, 0) << "red pixels in a " << shot.width() << " x " << shot.height() << " avatar";
    }
}

// A photo as the peer decodes it: a round thing on a smooth sky arrives round, at the size
// that fits inside 423 x 626, and the sky arrives smooth, not in bands of flat blocks.
TEST_F(ChatRoadTest, APickedPhotoArrivesWithItsShapeAndWithoutBands)
{
    struct Case {
        const char *name;
        QSize source;
        QSize sent;
    };
    const Case cases[] = {
        {"landscape", {1600, 1200}, {423, 317}},
        {"portrait", {900, 1800}, {313, 626}},
        {"wider than the box's shape", {2000, 500}, {423, 105}},
        {"already inside the box", {300, 200}, {300, 200}},
    };
    ChatViewController *chat = openChatWithMember01();
    ASSERT_NE(chat, nullptr);
    int received = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A sky from deep to pale blue, and a red disc a third of the short side across.
        QImage photo(c.source, QImage::Format_RGB32);
        {
            QPainter p(&photo);
            QLinearGradient sky(0, 0, c.source.width(), c.source.height());
            sky.setColorAt(0, QColor(20, 60, 140));
            sky.setColorAt(1, QColor(170, 210, 240));
            p.fillRect(photo.rect(), sky);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(220, 30, 30));
            const int d = std::min(c.source.width(), c.source.height()) / 3;
            p.drawEllipse(QRect(QPoint(0, 0), QSize(d, d)).translated(photo.rect().center() - QPoint(d / 2, d / 2)));
        }
        const QString fixture = QDir(home()).filePath(QStringLiteral("photo-%1.png").arg(received));
        ASSERT_TRUE(photo.save(fixture));
        platform::ImagePickerController::setFixture(fixture);
        ScreenDriver::tap(chat->editorBar()->findChild<QPushButton *>(QStringLiteral("moreButton")));
        ScreenDriver::tap(chat->morePanel()->findChild<QPushButton *>(QStringLiteral("photoButton")));
        ++received;
        ASSERT_TRUE(waitChat([&] { return peerChats().size() == received; }));
        const auto jpeg = ChatMessageBody::picturePayload(peerChats().last().childText(QStringLiteral("body")));
        ASSERT_TRUE(jpeg);
        const QImage got = QImage::fromData(*jpeg).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(got.size(), c.sent);

        // The disc's box, from the red pixels: as wide as it is tall.
        QRect disc;
        for (int y = 0; y < got.height(); ++y)
            for (int x = 0; x < got.width(); ++x) {
                const QColor px = got.pixelColor(x, y);
                if (px.red() > 150 && px.green() < 110 && px.blue() < 110)
                    disc |= QRect(x, y, 1, 1);
            }
        ASSERT_FALSE(disc.isEmpty());
        EXPECT_LE(std::abs(disc.width() - disc.height()), 2) << "the disc arrives " << disc.width() << " x " << disc.height();

        // The sky against the photo scaled smoothly to the same size: the mean difference of
        // a colour channel, outside the disc and its edge.
        const QImage expected = photo.scaled(got.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QRect skipped = disc.adjusted(-4, -4, 4, 4);
        double sum = 0;
        int count = 0;
        for (int y = 0; y < got.height(); ++y)
            for (int x = 0; x < got.width(); ++x) {
                if (skipped.contains(x, y))
                    continue;
                const QColor a = got.pixelColor(x, y), b = expected.pixelColor(x, y);
                sum += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
                count += 3;
            }
        const double meanError = sum / count;
        EXPECT_LT(meanError, 3.0) << "the sky arrives in bands";
    }
}

TEST_F(ChatRoadTest, HoldToTalkSendsAnOggSpeexClipOfTheTonesLengthAndReleasingOutsideSendsNothing)
{
    QByteArray pcm(12000 * 2, Qt::Uninitialized);
    for (int i = 0; i < 12000; ++i)
        qToLittleEndian<qint16>(qint16(8000 * std::sin(2 * M_PI * 440 * i / 8000.0)), pcm.data() + 2 * i);
    const QString tone = QDir(home()).filePath(QStringLiteral("tone.raw"));
    QFile file(tone);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pcm);
    file.close();
    platform::SpeexRecorder::sharedInstance().setSampleFile(tone);

    ChatViewController *chat = openChatWithMember01();
    ASSERT_NE(chat, nullptr);
    // Any point of the button takes a still touch, also under the edge strips.
    ScreenDriver::click(chat->editorBar()->findChild<QPushButton *>(QStringLiteral("voiceButton")), QPoint(30, 20));
    QPushButton *hold = chat->holdToTalkButton();
    ASSERT_TRUE(hold->isVisible());
    EXPECT_FALSE(chat->inputTextView()->isVisible());

    // Released outside the button: cancelled.
    ScreenDriver::pressAt(hold);
    EXPECT_TRUE(chat->recordTip()->isVisible());
    ScreenDriver::releaseAt(hold, QPoint(-30, -200));
    EXPECT_FALSE(chat->recordTip()->isVisible());

    // Held to its end: the peer gets this clip, and the cancelled one, had it gone, would
    // have reached the peer before it.
    ScreenDriver::pressAt(hold);
    ScreenDriver::releaseAt(hold);
    ASSERT_TRUE(waitChat([&] {
        for (const auto &m : peerChats()) {
            const auto payload = ChatMessageBody::voicePayload(m.childText(QStringLiteral("body")));
            if (payload && chat->audiofilePath() == QDir(home()).filePath(QStringLiteral("Documents/voice/%1.spx").arg(payload->stamp)))
                return true;
        }
        return false;
    }));
    ASSERT_EQ(peerChats().size(), 1) << "the cancelled clip went too";
    const QString body = peerChats().first().childText(QStringLiteral("body"));
    const auto voice = ChatMessageBody::voicePayload(body);
    ASSERT_TRUE(voice);
    QString why;
    const auto clip = platform::OggSpeexReader::decode(voice->clip, &why);
    ASSERT_TRUE(clip) << qPrintable(why);
    EXPECT_EQ(clip->rate, 8000);
    EXPECT_EQ(clip->channels, 1);
    EXPECT_EQ(clip->mode, 0);
    EXPECT_TRUE(clip->vbr);
    EXPECT_NEAR(double(clip->samples()), 12000.0, 160.0);
}

TEST_F(ChatRoadTest, ARestartOfTheServerLosesNoArchivedMessageAndTheConversationGoesOn)
{
    ChatViewController *chat = openChatWithMember01();
    ASSERT_NE(chat, nullptr);
    peer->say(me(), QStringLiteral("重启之前"));
    ASSERT_TRUE(waitChat([&] { return chat->messages().size() == 1; }));

    prosody.stop();
    ASSERT_TRUE(prosody.start()) << qPrintable(prosody.errorText());
    ServerConfig::setChat(prosody.host(), prosody.domain(), prosody.port(), prosody.conferenceDomain());
    ServerConfig::setChatCertificate(prosody.certificateFile());
    AppDelegate::shared().xmppStream()->setHostPort(prosody.port());
    ASSERT_TRUE(testsupport::waitFor([] { return AppDelegate::shared().xmppStream()->isAuthenticated(); },
                                     testsupport::waitLimitMs() * 10));
    peer = std::make_unique<testsupport::ChatPeer>(prosody, QStringLiteral("member01"), QStringLiteral("123456"));
    ASSERT_TRUE(peer->login());

    peer->say(me(), QStringLiteral("重启之后"));
    ASSERT_TRUE(waitChat([&] { return chat->messages().size() == 2; }));
    type(chat, QStringLiteral("收到"));
    ScreenDriver::pressKey(Qt::Key_Return);
    ASSERT_TRUE(waitChat([&] { return peerChats().size() == 1; }));
    ASSERT_TRUE(waitChat([&] { return chat->messages().size() == 3; }));
    QStringList bodies;
    for (const auto &m : chat->messages())
        bodies << m.body;
    EXPECT_EQ(bodies, (QStringList{QStringLiteral("重启之前"), QStringLiteral("重启之后"), QStringLiteral("收到")}));
}

// A message of 5,000 characters arrives whole and its bubble shows it to its last line,
// reached by wheeling down to the end of the conversation.
TEST_F(ChatRoadTest, AFiveThousandCharacterMessageIsShownToItsLastLine)
{
    ChatViewController *chat = openChatWithMember01();
    ASSERT_NE(chat, nullptr);
    QString body;
    for (int i = 0; body.size() < 4990; ++i)
        body += QStringLiteral("第%1段：放学路上注意交通安全。").arg(i);
    body = body.left(4990) + QStringLiteral("这是全文最后一句话");
    body += QString(5000 - body.size(), QChar(u'。'));
    ASSERT_EQ(body.size(), 5000);
    peer->say(me(), body);
    ASSERT_TRUE(waitChat([&] { return chat->messages().size() == 1; }));
    ScreenDriver::settle();
    platform::TableView *table = chat->tableView();
    for (int i = 0; i < 100 && table->contentOffset() != table->maximumOffset(); ++i)
        ScreenDriver::wheelAt(table, table->rect().center(), -120 * 5);
    EXPECT_EQ(table->contentOffset(), table->maximumOffset());

    BubbleTextView *text = bubbleTextOf(table->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->attributedText().string().trimmed(), body);
    EXPECT_GE(text->height(), int(text->sizeThatFits(QSizeF(BubbleBuilder::kWidth, 1e7)).height()))
        << "every line fits in the bubble";
    // The bubble's end is on screen.
    const int end = text->mapTo(table, QPoint(0, text->height())).y();
    EXPECT_GT(end, 0);
    EXPECT_LE(end, table->height());
}

// A peer whose clock runs a day ahead stamps its message for tomorrow: it is filed at its
// arrival, so the next message lands below it and the conversation's latest is the next
// one. A message kept in the server's offline store keeps the server's stamp.
TEST_F(ChatRoadTest, AStampLaterThanTheArrivalIsFiledAtTheArrivalAndAnOfflineMessageKeepsItsStamp)
{
    RosterViewController *recent = openRecentChats();
    ASSERT_NE(recent, nullptr);

    // Offline: the server keeps the message and stamps it when it is delivered. The peer says
    // it once the server has ended the session (it tells the peer, who shares a roster group):
    // said while the server still delivers to the closing session, the message would be kept
    // in the server's archive alone, not in its offline store.
    auto goneCount = [&] {
        int gone = 0;
        for (const platform::XmlElement &p : peer->presences)
            gone += p.attribute(QStringLiteral("type")) == QLatin1String("unavailable")
                    && platform::XmppJID::jidWithString(p.attribute(QStringLiteral("from"))).bare() == me();
        return gone;
    };
    const int goneBefore = goneCount();
    AppDelegate::shared().disconnect();
    ASSERT_TRUE(waitChat([] { return AppDelegate::shared().xmppStream()->isDisconnected(); }));
    ASSERT_TRUE(waitChat([&] { return goneCount() > goneBefore; })) << "the server never said the session ended";
    peer->say(me(), QStringLiteral("离线时发的"));
    ASSERT_TRUE(waitChat([&] {
        for (QDirIterator it(prosody.dataPath(), {QStringLiteral("member02.*")}, QDir::Files,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            if (it.next().contains(QStringLiteral("/offline/")))
                return true;
        return false;
    })) << "the server stored the message offline";
    const qint64 beforeDelivery = QDateTime::currentMSecsSinceEpoch();
    ASSERT_TRUE(AppDelegate::shared().connect());
    ASSERT_TRUE(waitChat([&] { return archive()->messages(member01()).size() == 1; }));
    const platform::XmppArchivedMessage offline = archive()->messages(member01()).first();
    const auto stanza = platform::XmlElement::parse(offline.messageStr);
    ASSERT_TRUE(stanza);
    const platform::XmlElement delay = stanza->child(QStringLiteral("delay"), QStringLiteral("urn:xmpp:delay"));
    ASSERT_FALSE(delay.isNull()) << qPrintable(offline.messageStr);
    const QDateTime stamp = QDateTime::fromString(delay.attribute(QStringLiteral("stamp")), Qt::ISODateWithMs);
    ASSERT_TRUE(stamp.isValid());
    EXPECT_EQ(offline.timestampMs, stamp.toMSecsSinceEpoch());
    EXPECT_LE(offline.timestampMs, beforeDelivery);

    // Live, from a clock a day ahead, then from a right one.
    platform::XmlElement ahead(QStringLiteral("message"));
    ahead.setAttribute(QStringLiteral("to"), me());
    ahead.setAttribute(QStringLiteral("type"), QStringLiteral("chat"));
    platform::XmlElement body(QStringLiteral("body"));
    body.setText(QStringLiteral("时钟快一天"));
    ahead.addChild(body);
    platform::XmlElement tomorrow(QStringLiteral("delay"), QStringLiteral("urn:xmpp:delay"));
    tomorrow.setAttribute(QStringLiteral("stamp"),
                          QDateTime::currentDateTimeUtc().addDays(1).toString(Qt::ISODate));
    ahead.addChild(tomorrow);
    const qint64 beforeAhead = QDateTime::currentMSecsSinceEpoch();
    peer->stream.sendElement(ahead);
    ASSERT_TRUE(waitChat([&] { return archive()->messages(member01()).size() == 2; }));
    EXPECT_LE(archive()->messages(member01()).last().timestampMs, QDateTime::currentMSecsSinceEpoch());
    EXPECT_GE(archive()->messages(member01()).last().timestampMs, beforeAhead - 1000);
    peer->say(me(), QStringLiteral("时钟准的"));
    ASSERT_TRUE(waitChat([&] { return archive()->messages(member01()).size() == 3; }));

    // Another conversation after them is the most recently active.
    testsupport::ChatPeer sign01(prosody, QStringLiteral("sign01"), QStringLiteral("123456"));
    ASSERT_TRUE(sign01.login());
    sign01.say(me(), QStringLiteral("另一个会话"));
    ASSERT_TRUE(waitChat([&] { return recent->contacts().size() == 2; }));
    ScreenDriver::settle();
    auto *first = qobject_cast<RosterCell *>(recent->tableView()->cellForRowAtIndexPath({0, 0}));
    auto *second = qobject_cast<RosterCell *>(recent->tableView()->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->talkinglistLabel()->text(), QStringLiteral("时钟准的")) << "the latest of member01's conversation";
    EXPECT_EQ(second->talkinglistLabel()->text(), QStringLiteral("另一个会话"))
        << "listed by latest message, the most recent last";

    ScreenDriver::tapRow(recent->tableView(), {0, 0});
    EXPECT_TRUE(testsupport::waitFor([] { return platform::Animation::running() == 0; }));
    auto *chat = qobject_cast<ChatViewController *>(top(recent));
    ASSERT_NE(chat, nullptr);
    QStringList bodies;
    for (const auto &m : chat->messages())
        bodies << m.body;
    EXPECT_EQ(bodies, (QStringList{QStringLiteral("离线时发的"), QStringLiteral("时钟快一天"), QStringLiteral("时钟准的")}));
}

// A message the server refuses (its recipient does not exist) keeps its row, marked as not
// delivered beside its bubble; a delivered one carries no mark.
TEST_F(ChatRoadTest, AMessageTheServerRefusesIsMarkedNotDeliveredInItsRow)
{
    const auto markOf = [](ChatViewController *chat, int row) -> QWidget * {
        ScreenDriver::settle();
        auto *cell = qobject_cast<ChatMessageCell *>(chat->tableView()->cellForRowAtIndexPath({0, row}));
        return cell ? cell->failedMark() : nullptr;
    };
    ChatViewController *chat = openChatWithMember01();
    ASSERT_NE(chat, nullptr);
    type(chat, QStringLiteral("收到请回复"));
    ScreenDriver::pressKey(Qt::Key_Return);
    ASSERT_TRUE(waitChat([&] { return peerBodies().contains(QStringLiteral("收到请回复")); }));
    ASSERT_TRUE(waitChat([&] { return AppDelegate::shared().xmppStreamService()->xmppOutbox()->pending().isEmpty(); }));
    ASSERT_EQ(chat->messages().size(), 1);
    ASSERT_NE(markOf(chat, 0), nullptr);
    EXPECT_TRUE(markOf(chat, 0)->isHidden()) << "delivered";
    chat->navigationController()->popViewControllerAnimated(false);

    ChatViewController *lost = showChatWithNobody();
    QSignalSpy refused(AppDelegate::shared().xmppStreamService(), &XmppStreamService::messageRefused);
    type(lost, QStringLiteral("你在吗"));
    ScreenDriver::pressKey(Qt::Key_Return);
    ASSERT_TRUE(waitChat([&] { return refused.size() == 1; }));
    EXPECT_EQ(refused.first().at(1).toString(), QStringLiteral("service-unavailable"));
    ASSERT_TRUE(waitChat([&] { return lost->messages().size() == 1; }));
    ASSERT_TRUE(waitChat([&] {
        QWidget *mark = markOf(lost, 0);
        return mark && !mark->isHidden();
    }));
    QWidget *mark = markOf(lost, 0);
    auto *cell = qobject_cast<ChatMessageCell *>(lost->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(texts(mark, QStringLiteral("failedText")).contains(QStringLiteral("未送达")));
    // Beside the bubble, within the row.
    const QRect bubble(cell->bubble()->mapTo(cell, QPoint(0, 0)), cell->bubble()->size());
    const QRect at(mark->mapTo(cell, QPoint(0, 0)), mark->size());
    EXPECT_LE(at.right(), bubble.left()) << "left of the bubble";
    EXPECT_GE(at.left(), 0);
    EXPECT_LE(at.bottom(), cell->height());
    EXPECT_TRUE(at.top() <= bubble.center().y() && bubble.center().y() <= at.bottom()) << "level with it";

    // Drawn again (the row leaves the screen and comes back), it still says so.
    lost->tableView()->reloadData();
    EXPECT_FALSE(markOf(lost, 0)->isHidden());
    EXPECT_GT(markPixels(lost, 0), 0) << "drawn";

    // And after the application started again.
    restartOffline();
    ChatViewController *again = showChatWithNobody();
    ASSERT_TRUE(waitChat([&] { return again->messages().size() == 1; }));
    EXPECT_TRUE(waitChat([&] { return markPixels(again, 0) > 0; })) << "not marked after the restart";
}

// The road's cases that must hold against every chat server, prosody and ejabberd.
class ChatRoadServersTest : public ChatRoadTest, public testing::WithParamInterface<testsupport::ChatServerKind> {
protected:
    testsupport::ChatServerKind serverKind() const override { return GetParam(); }
};

// A room that refuses the join (someone holds the nickname the application joins with): the
// room's conversation says so, and the message typed for the room is marked not delivered
// instead of waiting for ever.
TEST_P(ChatRoadServersTest, ARoomThatRefusesTheJoinSaysSoAndMarksWhatWaitedForIt)
{
    const QString room = QStringLiteral("staff@") + chatServer().conferenceDomain();
    const QString seat = room + QStringLiteral("/member02");
    platform::XmlElement join(QStringLiteral("presence"));
    join.setAttribute(QStringLiteral("to"), seat);
    join.addChild(platform::XmlElement(QStringLiteral("x"), QStringLiteral("http://jabber.org/protocol/muc")));
    peer->stream.sendElement(join);
    ASSERT_TRUE(waitChat([&] {
        for (const platform::XmlElement &p : peer->presences)
            if (p.attribute(QStringLiteral("from")) == seat && p.attribute(QStringLiteral("type")).isEmpty())
                return true;
        return false;
    })) << "member01 sits in the room as member02";
    // An instant room: open to others at once.
    platform::XmlElement form(QStringLiteral("x"), QStringLiteral("jabber:x:data"));
    form.setAttribute(QStringLiteral("type"), QStringLiteral("submit"));
    platform::XmlElement query(QStringLiteral("query"), QStringLiteral("http://jabber.org/protocol/muc#owner"));
    query.addChild(form);
    platform::XmlElement configure(QStringLiteral("iq"));
    configure.setAttribute(QStringLiteral("type"), QStringLiteral("set"));
    configure.setAttribute(QStringLiteral("id"), QStringLiteral("configure-1"));
    configure.setAttribute(QStringLiteral("to"), room);
    configure.addChild(query);
    peer->stream.sendElement(configure);
    ASSERT_TRUE(waitChat([&] {
        for (const platform::XmlElement &iq : peer->iqs)
            if (iq.attribute(QStringLiteral("id")) == QStringLiteral("configure-1"))
                return iq.attribute(QStringLiteral("type")) == QStringLiteral("result");
        return false;
    }));

    auto *chat = new ChatViewController(false);
    chat->setRoomJID(platform::XmppJID::jidWithString(room));
    show(chat);
    type(chat, QStringLiteral("全体注意"));
    ScreenDriver::pressKey(Qt::Key_Return);
    ASSERT_TRUE(waitChat([&] { return chat->messages().size() == 1; }));
    EXPECT_EQ(markPixels(chat, 0), 0) << "waiting, not refused";

    testsupport::ShownTexts shown;
    AppDelegate::shared().xmppStreamService()->joinRoom(room); // as the application does at each login
    EXPECT_TRUE(shown.waitForOverlay(QStringLiteral("昵称已被占用，无法进入群聊，消息未送达")))
        << qPrintable(shown.overlayTexts().join(QStringLiteral(" | ")));
    EXPECT_TRUE(waitChat([&] { return markPixels(chat, 0) > 0; })) << "marked not delivered";
    EXPECT_TRUE(AppDelegate::shared().xmppStreamService()->xmppOutbox()->pending().isEmpty()) << "not waiting";

    // Opened again later, the room's conversation still says so.
    shown.mark();
    auto *later = new ChatViewController(false);
    later->setRoomJID(platform::XmppJID::jidWithString(room));
    show(later);
    EXPECT_TRUE(shown.waitForOverlay(QStringLiteral("昵称已被占用，无法进入群聊，消息未送达")));
    EXPECT_TRUE(waitChat([&] { return markPixels(later, 0) > 0; }));
}

INSTANTIATE_TEST_SUITE_P(Servers, ChatRoadServersTest, testing::ValuesIn(testsupport::everyChatServer()),
                         testsupport::chatServerTestName);

// The not-delivered mark stands whole beside the bubble of every width, up to the widest the
// row allows, as the window draws it: its words' strokes all drawn, and nothing of the bubble
// within them.
TEST_F(ChatRoadTest, TheNotDeliveredMarkStandsWholeBesideBubblesOfEveryWidth)
{
    struct Bubble {
        const char *name;
        QString body;
    };
    const QList<Bubble> bubbles{
        {"one word", QStringLiteral("在")},
        {"half the row", QStringLiteral("明天开会")},
        {"nearly the widest", QStringLiteral("明天上午九点开会")},
        {"lines of words", QStringLiteral("请各位老师在本周五下午四点之前把学生的安全教育作业收齐交到教务处")},
        // Letters without a space break anywhere: their lines fill the width bubble text may take.
        {"the widest", QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0123456789")},
    };
    ChatViewController *lost = showChatWithNobody();
    QSignalSpy refused(AppDelegate::shared().xmppStreamService(), &XmppStreamService::messageRefused);
    for (const Bubble &b : bubbles) {
        type(lost, b.body);
        ScreenDriver::pressKey(Qt::Key_Return);
    }
    ASSERT_TRUE(waitChat([&] { return refused.size() == bubbles.size() && lost->messages().size() == bubbles.size(); }));

    platform::TableView *table = lost->tableView();
    QWidget *window = table->window();
    int widest = 0;
    for (int row = 0; row < bubbles.size(); ++row) {
        const char *name = bubbles.at(row).name;
        table->scrollToRowAtIndexPath({0, row});
        ASSERT_TRUE(waitChat([&] {
            auto *cell = qobject_cast<ChatMessageCell *>(table->cellForRowAtIndexPath({0, row}));
            return cell && !cell->failedMark()->isHidden();
        })) << name;
        ScreenDriver::settle();
        auto *cell = qobject_cast<ChatMessageCell *>(table->cellForRowAtIndexPath({0, row}));
        auto *words = cell->failedMark()->findChild<QLabel *>(QStringLiteral("failedText"));
        ASSERT_NE(words, nullptr) << name;
        widest = std::max(widest, cell->bubble()->width());
        const QRect list(table->mapTo(window, QPoint(0, 0)), table->size());
        const testsupport::LayoutCheck::Words drawn = testsupport::LayoutCheck::wordsDrawn(words, list);
        EXPECT_GE(drawn.strokes, testsupport::LayoutCheck::kInkedPixels) << name;
        EXPECT_GE(drawn.drawn * 10, drawn.strokes * 9) << name << ": " << drawn.drawn << " of " << drawn.strokes << " strokes drawn";
        EXPECT_LE(drawn.foreign * 10, drawn.strokes)
            << name << ": " << drawn.foreign << " pixels of something else (the bubble) among the words' "
            << drawn.strokes << " strokes";
    }
    // The widest bubble of all: its text runs the whole width bubble text may take, but for
    // less than a letter.
    EXPECT_GE(widest, BubbleBuilder::kWidth + 40 - 10);
}

} // namespace
