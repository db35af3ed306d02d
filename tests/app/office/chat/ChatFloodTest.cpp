#include "ChatTest.h"

#include "office/chat/ChatMessageBody.h"
#include "office/chat/ChatMessageCell.h"

#include "platform/app/ApplicationHome.h"
#include "platform/xmpp/XmppOutbox.h"
#include "shell/XmppStreamService.h"
#include "support/CommitWatch.h"
#include "support/InterfaceWatch.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>

using testsupport::InterfaceWatch;
using testsupport::ScreenDriver;

namespace {

// The interface thread's longest silence (its own time, without the run-queue wait): a guard
// against a freeze of seconds, like the 13 to 18 s the conversation froze for while it filed
// each message in a commit of its own, or read, decoded and laid out everything at every
// change. The benchmark (bench_ChatFloodBench) holds what a frame takes: tens of ms in
// Release. Under the sanitizers the stream still parses a 2 MB body on the interface thread:
// 644 to 946 ms with six cores at load 16 to 19, and the whole suite running in parallel took
// a test past 1.5 s once; the bound is twice that.
constexpr qint64 kLongestStallMs = 3000;

QByteArray noisyJpeg(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    QRandomGenerator rng(7);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, rng.generate());
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return jpeg;
}

// The application as 王老师 (member02) in an open conversation with 张老师 (member01), who
// plays the peer through the test's prosody.
class ChatFloodTest : public ChatTest {
protected:
    void SetUp() override
    {
        ChatTest::SetUp();
        startChatServer();
        loginBoth();
        auto user = rosterStore()->userForJID(member01(), me());
        ASSERT_TRUE(user);
        chat = new ChatViewController(true);
        chat->setUserObject(*user);
        ScreenDriver::show(new platform::NavigationController(chat));
        ScreenDriver::settle();
    }

    bool lastShown(const QString &body) const
    {
        return !chat->messages().isEmpty() && chat->messages().last().body == body;
    }

    QPointer<ChatViewController> chat;
};

// The peer says 1,000 messages at once; the stream reads them in slices and files each slice in
// one commit, the screen lays them out a few at a time. Before, every message was its own
// commit waiting for the disk on the interface thread: 13.2 s without an answer on a loaded
// debug build.
TEST_F(ChatFloodTest, AThousandMessagesArriveInOrderWhileTheInterfaceKeepsAnswering)
{
    constexpr int n = 1000;
    testsupport::CommitWatch disk(archive());
    for (int i = 0; i < n; ++i)
        peer->say(me(), QStringLiteral("第%1条：请各位老师准时到会").arg(i));
    // From when the peer has said them all (its sending runs on this thread too).
    InterfaceWatch watch;
    const QString last = QStringLiteral("第%1条：请各位老师准时到会").arg(n - 1);
    ASSERT_TRUE(testsupport::waitFor([&] { return lastShown(last); }, testsupport::waitLimitMs() * 10));
    ScreenDriver::settle();
    RecordProperty("longest_stall_ms", int(watch.longestMs()));
    RecordProperty("longest_stall_on_the_clock_ms", int(watch.longestWallMs()));
    RecordProperty("longest_stall_on_a_core_ms", int(watch.longestOnCoreMs()));
    RecordProperty("commits", disk.commits());
    EXPECT_LT(watch.longestMs(), kLongestStallMs);
    // How many slices depends on how the messages come in (17 on a quiet machine, 95 on a
    // loaded sanitizer build); a commit a message was the fault.
    EXPECT_LE(disk.commits(), n / 2) << "filed in slices, not a commit a message";
    EXPECT_EQ(disk.answered(), disk.commits()) << "the interface waited for the archive's commit";

    ASSERT_EQ(chat->messages().size(), n) << "every message filed once";
    for (int i = 0; i < n; ++i)
        ASSERT_EQ(chat->messages().at(i).body, QStringLiteral("第%1条：请各位老师准时到会").arg(i)) << "in order";
    // The screen rests at the end, showing the last message.
    const QList<platform::IndexPath> shown = chat->tableView()->indexPathsForVisibleRows();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last().row, n - 1);
}

// A picture or a voice clip of megabytes arrives: its payload is decoded and written off the
// interface thread, its row shows it once done, and with it on screen the face panel opens
// as quickly as beside text rows. Ten text messages sent right behind it come in after it.
TEST_F(ChatFloodTest, AMegabytesLargeBodyArrivesWhileTheInterfaceKeepsAnswering)
{
    QByteArray clip(1400 * 1024, Qt::Uninitialized);
    QRandomGenerator(11).fillRange(reinterpret_cast<quint32 *>(clip.data()), clip.size() / 4);
    const QString stamp = QStringLiteral("1767225700000");
    struct Case {
        const char *name;
        QString body;
        const char *shows;
    } cases[] = {
        {"a picture", ChatMessageBody::pictureBody(noisyJpeg(1250)), "pictureThumbnail"},
        {"a voice clip", ChatMessageBody::voiceBody(clip, stamp), "voicePlayButton"},
    };
    int sent = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.body.size(), 1800 * 1000) << "a body of about 2 MB";
        peer->say(me(), c.body);
        for (int i = 0; i < 10; ++i)
            peer->say(me(), QStringLiteral("%1 之后第%2条").arg(QLatin1String(c.name)).arg(i));
        InterfaceWatch watch;
        sent += 11;
        ASSERT_TRUE(testsupport::waitFor([&] { return chat->messages().size() == sent; }, testsupport::waitLimitMs() * 5));
        const int row = sent - 11;
        EXPECT_EQ(chat->messages().at(row).body, c.body) << "filed whole, before the texts sent after it";
        // Its row brought into view shows what the body holds.
        chat->tableView()->scrollToRowAtIndexPath({0, row});
        ScreenDriver::settle();
        auto *cell = qobject_cast<ChatMessageCell *>(chat->tableView()->cellForRowAtIndexPath({0, row}));
        ASSERT_NE(cell, nullptr);
        ASSERT_TRUE(testsupport::waitFor([&] {
            auto *thumb = cell->container()->findChild<QLabel *>(QStringLiteral("pictureThumbnail"));
            return cell->container()->findChild<QWidget *>(QLatin1String(c.shows)) && (!thumb || !thumb->pixmap().isNull());
        }));
        const std::string kind = QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('_')).toStdString();
        RecordProperty(kind + "_longest_stall_ms", int(watch.longestMs()));
        RecordProperty(kind + "_longest_stall_on_the_clock_ms", int(watch.longestWallMs()));
        EXPECT_LT(watch.longestMs(), kLongestStallMs);

        // With the large row on screen, the face panel opens and closes without a stall.
        InterfaceWatch panel;
        auto *faces = chat->editorBar()->findChild<QPushButton *>(QStringLiteral("faceButton"));
        ScreenDriver::click(faces);
        ASSERT_TRUE(chat->facePanel()->isVisible());
        ScreenDriver::click(faces);
        ASSERT_TRUE(testsupport::waitFor([&] { return !chat->facePanel()->isVisible(); }));
        ScreenDriver::settle();
        RecordProperty(kind + "_face_panel_stall_ms", int(panel.longestMs()));
        EXPECT_LT(panel.longestMs(), kLongestStallMs);
    }
    const QString clipFile = QDir(platform::ApplicationHome::documents()).filePath(QStringLiteral("voice/%1.spx").arg(stamp));
    EXPECT_TRUE(testsupport::waitFor([&] { return QFile::exists(clipFile); }));
}

// A voice clip of 1.9 MB sent as the voice button sends it, in an open conversation with a
// member who is offline (a peer's stream reading the body would run on the watched thread):
// the outbox keeps it, the archive files it and the stream sends it without the window
// waiting for either disk or working through the body's megabytes beyond what the stream
// itself does with it. Then the member logs in and gets it once. Before, the archive's
// commit of the 2 MB (its flush to the disk) and the outbox's making of the stanza's text
// ran on the interface thread: 263 to 415 ms in Release, 925 ms under the sanitizers (load 15
// to 25); the stream's own making and parsing of the stanza for its library left 596, 668 and
// 743 ms under the sanitizers at load 23 to 30. Now the outbox's thread writes the stanza out
// once and the library gets that text. That work is timed by bench_ChatFloodBench
// (BM_LargeBodySent); here the commit is held until the interface thread answers, and the
// watch guards against a freeze.

TEST_F(ChatFloodTest, AMegabytesLargeBodySentWhileTheInterfaceKeepsAnswering)
{
    const QString absent = QStringLiteral("sign01@") + prosody.domain();
    auto *conversation = new ChatViewController(true);
    platform::XmppRosterUser user;
    user.jidStr = absent;
    user.displayName = QStringLiteral("签到老师");
    conversation->setUserObject(user);
    ScreenDriver::show(new platform::NavigationController(conversation));
    ScreenDriver::settle();

    QByteArray clip(1400 * 1024, Qt::Uninitialized);
    QRandomGenerator(13).fillRange(reinterpret_cast<quint32 *>(clip.data()), clip.size() / 4);
    const QString body = ChatMessageBody::voiceBody(clip, QStringLiteral("1767225800000"));
    ASSERT_GT(body.size(), 1800 * 1000) << "a body of about 2 MB";
    platform::XmlElement message(QStringLiteral("message"));
    message.setAttribute(QStringLiteral("type"), QStringLiteral("chat"));
    message.setAttribute(QStringLiteral("to"), absent);
    message.setAttribute(QStringLiteral("id"), QStringLiteral("clip-sent"));
    platform::XmlElement bodyElement(QStringLiteral("body"));
    bodyElement.setText(body);
    message.addChild(bodyElement);
    XmppStreamService *service = AppDelegate::shared().xmppStreamService();
    platform::XmppOutbox *outbox = service->xmppOutbox();

    testsupport::CommitWatch disk(archive());
    InterfaceWatch watch;
    ASSERT_TRUE(service->sendMessage(message));
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return conversation->tableView()->findChild<QWidget *>(QStringLiteral("voicePlayButton")) != nullptr; },
        testsupport::waitLimitMs() * 5))
        << "the sent clip's row is shown";
    ASSERT_TRUE(testsupport::waitFor([&] { return !outbox->isPending(QStringLiteral("clip-sent")); },
                                     testsupport::waitLimitMs() * 5))
        << "the server confirmed the clip";
    ScreenDriver::settle();
    RecordProperty("sent_longest_stall_ms", int(watch.longestMs()));
    RecordProperty("sent_longest_stall_on_the_clock_ms", int(watch.longestWallMs()));
    EXPECT_LT(watch.longestMs(), kLongestStallMs);
    EXPECT_GE(disk.commits(), 1);
    EXPECT_EQ(disk.answered(), disk.commits()) << "the interface waited for the archive's commit";
    ASSERT_EQ(conversation->messages().size(), 1);
    EXPECT_EQ(conversation->messages().last().body, body) << "filed whole, once";

    // The member logs in and gets it from the server's offline store, once: a text sent after
    // it arrives behind it, so nothing else is still on its way.
    ASSERT_TRUE(service->sendMessage([&] {
        platform::XmlElement after(QStringLiteral("message"));
        after.setAttribute(QStringLiteral("type"), QStringLiteral("chat"));
        after.setAttribute(QStringLiteral("to"), absent);
        platform::XmlElement text(QStringLiteral("body"));
        text.setText(QStringLiteral("语音之后"));
        after.addChild(text);
        return after;
    }()));
    ASSERT_TRUE(testsupport::waitFor([&] { return outbox->pending().isEmpty(); }, testsupport::waitLimitMs() * 3));
    testsupport::ChatPeer member(prosody, QStringLiteral("sign01"), QStringLiteral("123456"));
    ASSERT_TRUE(member.login());
    const auto bodies = [&] {
        QStringList texts;
        for (const platform::XmlElement &m : std::as_const(member.messages))
            texts << m.childText(QStringLiteral("body"));
        return texts;
    };
    ASSERT_TRUE(testsupport::waitFor([&] { return bodies().contains(QStringLiteral("语音之后")); },
                                     testsupport::waitLimitMs() * 3));
    const QStringList got = bodies();
    EXPECT_EQ(got.count(body), 1) << "the clip arrived once";
    EXPECT_EQ(got.indexOf(body), 0) << "before the text sent after it";
}

} // namespace
