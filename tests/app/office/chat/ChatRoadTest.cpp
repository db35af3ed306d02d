#include "ChatTest.h"
#include "SentStanzas.h"

#include "office/chat/ChatMessageBody.h"
#include "office/chat/ChatMessageCell.h"
#include "office/chat/RosterCell.h"
#include "office/mail/ContactCell.h"
#include "office/mail/OrganizationCell.h"

#include "platform/media/OggSpeexReader.h"
#include "platform/media/SpeexRecorder.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImagePickerController.h"

#include <QDir>
#include <QImage>
#include <QPlainTextEdit>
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
        startChatServer();
        loginBoth();
        sent = std::make_unique<SentStanzas>(AppDelegate::shared().xmppStream());
    }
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
    QList<platform::XmlElement> peerChats() const
    {
        QList<platform::XmlElement> out;
        for (const auto &m : peer->messages)
            if (m.hasChild(QStringLiteral("body")))
                out << m;
        return out;
    }
    static void type(ChatViewController *chat, const QString &text)
    {
        chat->inputTextView()->setFocus();
        ScreenDriver::typeKeys(text);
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
    ASSERT_FALSE(sent->messages.isEmpty());
    const platform::XmlElement stanza = sent->messages.last();
    EXPECT_EQ(stanza.name(), QStringLiteral("message"));
    EXPECT_EQ(stanza.attribute(QStringLiteral("type")), QStringLiteral("chat"));
    EXPECT_EQ(stanza.attribute(QStringLiteral("to")), member01());
    ASSERT_EQ(stanza.children().size(), 1);
    EXPECT_EQ(stanza.childText(QStringLiteral("body")), QStringLiteral("hi")) << "no line break";
    ASSERT_TRUE(waitChat([&] { return peerChats().size() == 1; }));
    EXPECT_EQ(peerChats().first().childText(QStringLiteral("body")), QStringLiteral("hi"));
    ASSERT_TRUE(waitChat([&] { return chat->messages().size() == 2; }));
    EXPECT_TRUE(chat->messages().last().outgoing);

    // Return on an empty input sends an empty body.
    ScreenDriver::pressKey(Qt::Key_Return);
    EXPECT_EQ(sent->messages.last().childText(QStringLiteral("body")), QString());
    EXPECT_TRUE(chat->inputTextView()->toPlainText().isEmpty());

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

TEST_F(ChatRoadTest, APickedPictureTravelsAsA423By626JpegAndTheTypedTextStays)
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
    EXPECT_EQ(got.size(), QSize(423, 626));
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
    testsupport::settle(500);
    EXPECT_TRUE(peerChats().isEmpty());

    ScreenDriver::pressAt(hold);
    ScreenDriver::releaseAt(hold);
    ASSERT_TRUE(waitChat([&] { return peerChats().size() == 1; }));
    const QString body = peerChats().first().childText(QStringLiteral("body"));
    const auto voice = ChatMessageBody::voicePayload(body);
    ASSERT_TRUE(voice);
    EXPECT_EQ(chat->audiofilePath(), QDir(home()).filePath(QStringLiteral("Documents/voice/%1.spx").arg(voice->stamp)));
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

} // namespace
