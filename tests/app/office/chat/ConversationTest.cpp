#include "ChatTest.h"

#include "office/chat/ChatMediaFiles.h"
#include "office/chat/ChatMessageBody.h"
#include "office/chat/ChatMessageCell.h"
#include "office/chat/ChatPictureDecoder.h"
#include "office/chat/text/BubbleBuilder.h"
#include "office/chat/text/BubbleLayout.h"
#include "office/chat/text/BubbleTextView.h"
#include "office/chat/text/FacePages.h"
#include "office/chat/text/FaceTable.h"
#include "office/chat/text/ZBFaceView.h"

#include "platform/app/Application.h"
#include "platform/app/ApplicationHome.h"
#include "platform/app/Scheduler.h"
#include "platform/app/SharedInstances.h"
#include "platform/media/OggSpeexWriter.h"
#include "platform/media/SpeexPlayer.h"
#include "platform/media/SpeexRecorder.h"
#include "platform/ui/AnimatedImageView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/CapInsetsImageView.h"
#include "platform/ui/DrawerController.h"
#include "platform/ui/EdgeSwipeArea.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"
#include "platform/db/SqliteConnection.h"
#include "platform/xmpp/ChatStoreSchema.h"
#include "platform/xmpp/XmppMessageArchiving.h"
#include "platform/xmpp/XmppOutbox.h"
#include "shell/XmppStreamService.h"

#include "support/LoopHome.h"
#include "support/ShownTexts.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QtEndian>
#include <cmath>
#include <functional>

using testsupport::ScreenDriver;

namespace {

QByteArray jpegOf(QColor color, QSize size = QSize(60, 40))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// A JPEG whose header the image reader reads (it has a size) and whose picture it refuses:
// a frame of two components, which no picture format holds.
QByteArray refusedJpeg()
{
    QImage gray(30, 20, QImage::Format_Grayscale8);
    gray.fill(128);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    gray.save(&buffer, "JPG");
    const qsizetype sof = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    if (sof < 0)
        return {};
    // Length (2 bytes), precision, height, width, then the number of components and 3 bytes
    // for each: one more component, sampled as the first, with the first's table.
    const int length = (uchar(bytes.at(sof + 2)) << 8) | uchar(bytes.at(sof + 3));
    bytes[sof + 3] = char(length + 3);
    bytes[sof + 9] = 2;
    bytes.insert(sof + 2 + length, QByteArray("\x02\x11\x00", 3));
    return bytes;
}

QByteArray toneClip(qint64 samples)
{
    QByteArray pcm(samples * 2, Qt::Uninitialized);
    for (qint64 i = 0; i < samples; ++i)
        qToLittleEndian<qint16>(qint16(8000 * std::sin(2 * M_PI * 440 * double(i) / 8000)), pcm.data() + 2 * i);
    return platform::OggSpeexWriter::encode(pcm);
}

// The conversation over the real archive and roster stores, without a chat server.
class ConversationTest : public ChatTest {
protected:
    void SetUp() override
    {
        ChatTest::SetUp();
        storeMemberWithoutServer();
        storeRoster();
    }
    // 张老师 and 钱签约 in member02's roster, as the server gave them.
    void storeRoster()
    {
        QList<platform::XmlElement> items;
        for (const auto &[jid, name] : {std::pair{QStringLiteral("member01@anlan.local"), QStringLiteral("张老师")},
                                        std::pair{QStringLiteral("sign01@anlan.local"), QStringLiteral("钱签约")}})
            items << *platform::XmlElement::parse(
                QStringLiteral("<item jid='%1' name='%2' subscription='both'><group>教师</group></item>").arg(jid, name));
        ASSERT_TRUE(rosterStore()->replaceRoster(me(), items));
    }
    platform::XmppRosterUser user01() const
    {
        return *rosterStore()->userForJID(QStringLiteral("member01@anlan.local"), me());
    }
    platform::XmppArchivedContact contactOf(const QString &jid) const
    {
        for (const auto &c : archive()->contacts(me()))
            if (c.bareJidStr == jid)
                return c;
        platform::XmppArchivedContact c;
        c.bareJidStr = jid;
        return c;
    }
    // Shows a conversation at the root of its own navigation stack.
    ChatViewController *show(ChatViewController *chat)
    {
        ScreenDriver::show(new platform::NavigationController(chat));
        ScreenDriver::settle();
        return chat;
    }
    ChatViewController *withUser01()
    {
        auto *chat = new ChatViewController(true);
        chat->setUserObject(user01());
        return show(chat);
    }
    ChatViewController *inRoom(const QString &room = QStringLiteral("team"))
    {
        auto *chat = new ChatViewController(false);
        chat->setRoomJID(platform::XmppJID::jidWithUser(room, ServerConfig::conferenceDomain()));
        return show(chat);
    }
    static ChatMessageCell *row(ChatViewController *chat, int r)
    {
        chat->tableView()->scrollToRowAtIndexPath({0, r});
        ScreenDriver::settle();
        return qobject_cast<ChatMessageCell *>(chat->tableView()->cellForRowAtIndexPath({0, r}));
    }
    static bool showsText(ChatMessageCell *cell)
    {
        QWidget *text = cell->container()->findChild<QWidget *>(QStringLiteral("bubbleText"));
        return text && !text->isHidden();
    }
    static qint64 at(const char *time) { return QDateTime::fromString(QLatin1String(time), Qt::ISODate).toMSecsSinceEpoch(); }
    // Archives n messages "第i条" from member01 a second apart, in one transaction beside
    // the archive's own connection (as fast as a long history can be made).
    void archiveMany(int n, qint64 from)
    {
        (void)archive()->contacts(me()); // the store makes its file
        auto db = platform::SqliteConnection::open(platform::ChatStoreSchema::archivePath());
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->executeScript(QStringLiteral("BEGIN")));
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(db->execute(QStringLiteral("INSERT INTO %1 (Z_ENT, Z_OPT, ZOUTGOING, ZTIMESTAMP, ZBAREJIDSTR, "
                                                   "ZBODY, ZSTREAMBAREJIDSTR, ZSORTKEY) VALUES (?, 1, ?, ?, ?, ?, ?, ?)")
                                        .arg(platform::ChatStoreSchema::archiveMessageTable()),
                                    {int(platform::ChatStoreSchema::MessageEntity), i % 2, from + i * 1000LL,
                                     QStringLiteral("member01@anlan.local"), QStringLiteral("第%1条").arg(i), me(),
                                     qint64(i) << 32}));
        ASSERT_TRUE(db->executeScript(QStringLiteral("COMMIT")));
    }
    static QString shownText(platform::TableViewCell *cell)
    {
        BubbleTextView *text = bubbleTextOf(cell);
        return text ? text->attributedText().string().trimmed() : QString();
    }
    // The rows on screen, top to bottom, by what their bubbles show.
    static QStringList shownRows(ChatViewController *chat)
    {
        QStringList out;
        for (const platform::IndexPath &ip : chat->tableView()->indexPathsForVisibleRows())
            out << shownText(chat->tableView()->cellForRowAtIndexPath(ip));
        return out;
    }
};

TEST_F(ConversationTest, EachOpenerTitlesTheScreenAndReadsItsPeersHistory)
{
    archiveMessage(QStringLiteral("member01@anlan.local"), QStringLiteral("一对一"), at("2026-03-02T10:00:00"), false);
    archiveMessage(QStringLiteral("team@conference.anlan.local"), QStringLiteral("房间"), at("2026-03-02T10:01:00"), false,
                   QStringLiteral("member01"));
    struct Case {
        const char *name;
        std::function<ChatViewController *()> open;
        QString title;
        QString body;
    } cases[] = {
        {"address book, one to one", [&] { return withUser01(); }, QStringLiteral("张老师"), QStringLiteral("一对一")},
        {"room just created", [&] { return inRoom(); }, QStringLiteral("team"), QStringLiteral("房间")},
        {"recent chats, one to one",
         [&] {
             auto *c = new ChatViewController(true);
             c->setFromRecently(true);
             c->setContactObject(contactOf(QStringLiteral("member01@anlan.local")));
             return show(c);
         },
         QStringLiteral("张老师"), QStringLiteral("一对一")},
        {"recent chats, room",
         [&] {
             auto *c = new ChatViewController(false);
             c->setFromRecently(true);
             c->setContactObject(contactOf(QStringLiteral("team@conference.anlan.local")));
             return show(c);
         },
         QStringLiteral("team"), QStringLiteral("房间")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ChatViewController *chat = c.open();
        EXPECT_EQ(chat->title(), c.title);
        ASSERT_EQ(chat->messages().size(), 1);
        EXPECT_EQ(chat->messages().first().body, c.body);
    }
}

TEST_F(ConversationTest, IncomingRowsNameTheirSenderByTheOpenerAndTheRoomNicknameRule)
{
    const QString room = QStringLiteral("team@conference.anlan.local");
    struct Nick {
        const char *name;
        QString resource;
        QString shown;
    } nicks[] = {
        {"a roster user's account: the roster nickname", QStringLiteral("member01"), QStringLiteral("张老师")},
        {"a nickname the roster does not know: as it is", QStringLiteral("王老师"), QStringLiteral("王老师")},
        {"the silent nickname: nothing", QStringLiteral("d0bbb504"), QString()},
    };
    qint64 t = at("2026-03-02T10:00:00");
    for (const Nick &n : nicks)
        archiveMessage(room, QStringLiteral("hello from %1").arg(n.resource), t += 1000, false, n.resource);
    ChatViewController *chat = inRoom();
    ASSERT_EQ(chat->messages().size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(nicks[i].name);
        ChatMessageCell *cell = row(chat, i);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->nameLabel()->text(), nicks[i].shown);
    }

    archiveMessage(QStringLiteral("member01@anlan.local"), QStringLiteral("你好"), t += 1000, false);
    EXPECT_EQ(row(withUser01(), 0)->nameLabel()->text(), QStringLiteral("张老师")) << "from the address book";
    auto *recent = new ChatViewController(true);
    recent->setFromRecently(true);
    recent->setContactObject(contactOf(QStringLiteral("member01@anlan.local")));
    EXPECT_EQ(row(show(recent), 0)->nameLabel()->text(), QString()) << "from the recent chats: no name";
}

TEST_F(ConversationTest, RowHeightsFollowTheKindOfBodyAndTheDirection)
{
    const QString peer = QStringLiteral("member01@anlan.local");
    const QString picture = ChatMessageBody::pictureBody(jpegOf(Qt::red));
    const QString voice = ChatMessageBody::voiceBody(toneClip(800), QStringLiteral("1700000000001"));
    struct Case {
        const char *name;
        QString body;
        bool outgoing;
        int height; // -1: the text's own height plus the direction's margin
    } cases[] = {
        {"text out", QStringLiteral("short"), true, -1},
        {"text in", QStringLiteral("short"), false, -1},
        {"text ending in .jpg is sized as a picture", QStringLiteral("see photo.jpg"), false, 30 + 50},
        {"picture out", picture, true, 30 + 40},
        {"voice in", voice, false, 35 + 50},
    };
    qint64 t = at("2026-03-02T10:00:00");
    for (const Case &c : cases)
        archiveMessage(peer, c.body, t += 1000, c.outgoing);
    ChatViewController *chat = withUser01();
    ASSERT_EQ(chat->rowHeights().size(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(cases[i].name);
        const std::unique_ptr<BubbleTextView> text(BubbleBuilder::build(cases[i].body, chat->emojiDic()));
        const int expected = cases[i].height >= 0 ? cases[i].height : text->height() + (cases[i].outgoing ? 40 : 50);
        EXPECT_EQ(chat->rowHeights().at(i), expected);
    }
}

// What a row shows lies within its row: the table clips a row at its height, so a bubble,
// thumbnail, play button or text reaching past it would be cut off.
TEST_F(ConversationTest, EveryRowShowsItsBubbleAndContentWithinItsRow)
{
    const QString peer = QStringLiteral("member01@anlan.local");
    const QString picture = ChatMessageBody::pictureBody(jpegOf(Qt::red));
    const QString voice = ChatMessageBody::voiceBody(toneClip(800), QStringLiteral("1700000000001"));
    const QString lines = QStringLiteral("这是一段要折成好几行的消息,").repeated(6);
    struct Case {
        const char *name;
        QString body;
        bool outgoing;
        const char *shows; // the object name of what stands in the bubble
    } cases[] = {
        {"text in", QStringLiteral("short"), false, "bubbleText"},
        {"text out", QStringLiteral("short"), true, "bubbleText"},
        {"text of many lines in", lines, false, "bubbleText"},
        {"text of many lines out", lines, true, "bubbleText"},
        {"picture in", picture, false, "pictureThumbnail"},
        {"picture out", picture, true, "pictureThumbnail"},
        {"voice in", voice, false, "voicePlayButton"},
        {"voice out", voice, true, "voicePlayButton"},
        {"text of many lines ending in .jpg", lines + QStringLiteral("photo.jpg"), false, "bubbleText"},
        {"picture body whose payload is long text", ChatMessageBody::pictureBody(lines.toUtf8()), false, "bubbleText"},
    };
    qint64 t = at("2026-03-02T10:00:00");
    for (const Case &c : cases)
        archiveMessage(peer, c.body, t += 1000, c.outgoing);
    ChatViewController *chat = withUser01();
    ASSERT_EQ(chat->rowHeights().size(), int(std::size(cases)));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].name);
        ChatMessageCell *cell = row(chat, i);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->height(), chat->rowHeights().at(i));
        const QRect inRow = cell->rect();
        auto frameInRow = [cell](QWidget *w) { return QRect(w->mapTo(cell, QPoint(0, 0)), w->size()); };
        QWidget *content = cell->container()->findChild<QWidget *>(QLatin1String(cases[i].shows));
        ASSERT_NE(content, nullptr);
        ASSERT_FALSE(content->isHidden());
        const QRect bubble = frameInRow(cell->bubble());
        for (QWidget *w : {static_cast<QWidget *>(cell->bubble()), content, static_cast<QWidget *>(cell->avatar())}) {
            SCOPED_TRACE(qPrintable(w->objectName()));
            EXPECT_TRUE(inRow.contains(frameInRow(w))) << "row " << inRow.height() << " high, the frame reaches "
                                                       << frameInRow(w).bottom() + 1;
            if (w != cell->avatar()) {
                EXPECT_TRUE(cell->container()->geometry().contains(frameInRow(w))) << "the container clips what it holds";
            }
        }
        if (QLatin1String(cases[i].shows) != QLatin1String("bubbleText")) {
            EXPECT_TRUE(bubble.contains(frameInRow(content))) << "the bubble wraps what it shows";
        }
    }
}

// The edge strips (the drawer's and the swipe-back strip of a pushed screen) lie over the
// left half of the conversation's voice button. A still touch there is the button's; a
// sideways swipe from the edge is still the strips'.
TEST_F(ConversationTest, TheVoiceButtonUnderTheEdgeStripsTakesAStillTouchAndAnEdgeSwipeStillOpensTheDrawer)
{
    // The recorder reads a short tone in place of a microphone.
    const QString tone = QDir(home()).filePath(QStringLiteral("tone.raw"));
    QFile file(tone);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(8000 * 2, '\0'));
    file.close();
    platform::SpeexRecorder::sharedInstance().setSampleFile(tone);
    const auto rest = [] {
        ASSERT_TRUE(testsupport::waitFor([] { return platform::Animation::running() == 0; }));
        ScreenDriver::settle();
    };

    auto *root = new platform::ViewController;
    auto *nav = new platform::NavigationController(root);
    auto *drawer = new platform::DrawerController(nav, new platform::ViewController, nullptr);
    drawer->setOpenDrawerGestureModeMask(platform::DrawerController::OpenBezelPanningCenterView);
    ScreenDriver::show(drawer);
    ScreenDriver::settle();

    auto *chat = new ChatViewController(true);
    chat->setUserObject(user01());
    nav->pushViewController(chat, false);
    rest();
    auto *voice = chat->editorBar()->findChild<QPushButton *>(QStringLiteral("voiceButton"));
    ASSERT_NE(voice, nullptr);
    const QPoint leftHalf(6, voice->height() / 2);
    ASSERT_NE(qobject_cast<platform::EdgeSwipeArea *>(voice->window()->childAt(voice->mapTo(voice->window(), leftHalf))),
              nullptr)
        << "the fixture shows the strip over the button's left half";

    // A still press and release on the left half switches to hold-to-talk.
    ScreenDriver::pressAt(voice, leftHalf);
    ScreenDriver::releaseAt(voice, leftHalf);
    QPushButton *hold = chat->holdToTalkButton();
    ASSERT_TRUE(hold->isVisible());
    EXPECT_FALSE(chat->inputTextView()->isVisible());

    // Holding the hold-to-talk button at its left edge records until the finger leaves.
    ScreenDriver::pressAt(hold, QPoint(2, hold->height() / 2));
    EXPECT_TRUE(platform::SpeexRecorder::sharedInstance().isRecording());
    EXPECT_TRUE(chat->recordTip()->isVisible());
    ScreenDriver::releaseAt(hold, QPoint(2, -200));
    EXPECT_FALSE(platform::SpeexRecorder::sharedInstance().isRecording());
    EXPECT_FALSE(chat->recordTip()->isVisible());

    // A sideways swipe from the edge over the button opens the drawer and leaves the button
    // as it was.
    ScreenDriver::swipe(voice, leftHalf, leftHalf + QPoint(150, 0));
    rest();
    EXPECT_EQ(drawer->openSide(), platform::DrawerController::Side::Left);
    EXPECT_TRUE(hold->isVisible()) << "the swipe did not click the voice button";
    EXPECT_FALSE(voice->isDown());
    drawer->closeDrawerAnimated(false);
    rest();

    // Back on the root screen, where a person opens the drawer, the edge swipe opens it.
    nav->popViewControllerAnimated(false);
    rest();
    ASSERT_EQ(nav->topViewController(), root);
    ScreenDriver::swipe(root->view(), QPoint(3, 200), QPoint(150, 200));
    EXPECT_EQ(drawer->openSide(), platform::DrawerController::Side::Left);
}

TEST_F(ConversationTest, TheFacePanelTypesFaceCodesAndAFaceInABodyIsDrawnAsAPicture)
{
    archiveMessage(QStringLiteral("member01@anlan.local"), QStringLiteral("你好[微笑]"), at("2026-03-02T10:00:00"), false);
    ChatViewController *chat = withUser01();
    ASSERT_FALSE(chat->emojiDic().isEmpty());
    auto *text = row(chat, 0)->container()->findChild<BubbleTextView *>(QStringLiteral("bubbleText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->imageInfoArr().size(), 1) << "the face has its place in the bubble";

    ScreenDriver::click(chat->editorBar()->findChild<QPushButton *>(QStringLiteral("faceButton")));
    EXPECT_TRUE(chat->facePanel()->isVisible());
    EXPECT_EQ(chat->editorBar()->geometry().bottom() + 1, chat->facePanel()->geometry().top());
    auto *page = chat->facePanel()->findChild<ZBFaceView *>(QStringLiteral("facePage0"));
    ASSERT_NE(page, nullptr);
    page->faceClick(page->buttons().first());
    const QString code = chat->inputTextView()->toPlainText().trimmed();
    EXPECT_TRUE(code.startsWith(QLatin1Char('[')) && code.endsWith(QLatin1Char(']'))) << qPrintable(code);
    EXPECT_TRUE(chat->emojiDic().contains(code));
    page->faceClick(page->buttons().last()); // the delete key takes the whole face
    EXPECT_TRUE(chat->inputTextView()->toPlainText().isEmpty());
}

// Faces go on the end of the input; once they need more lines than the input shows, it
// scrolls: after every tap the caret and the face just inserted are in view, and so is
// what the delete key leaves.
TEST_F(ConversationTest, FacesBeyondTheInputsFirstLineKeepTheCaretAndTheNewFaceInView)
{
    ChatViewController *chat = withUser01();
    QPlainTextEdit *input = chat->inputTextView();
    ScreenDriver::click(chat->editorBar()->findChild<QPushButton *>(QStringLiteral("faceButton")));
    auto *page = chat->facePanel()->findChild<ZBFaceView *>(QStringLiteral("facePage0"));
    ASSERT_NE(page, nullptr);
    const auto inView = [input](int position) {
        QTextCursor at(input->document());
        at.setPosition(position);
        return input->viewport()->rect().contains(input->cursorRect(at));
    };
    const auto expectCaretAndLastFaceInView = [&](const QString &step, bool faceLast = true) {
        SCOPED_TRACE(qPrintable(step));
        ScreenDriver::settle();
        const QString text = input->toPlainText();
        EXPECT_EQ(input->textCursor().position(), text.size()) << "the caret at the end";
        EXPECT_TRUE(input->viewport()->rect().contains(input->cursorRect()))
            << "caret at " << input->cursorRect().y() << " in a view " << input->viewport()->height() << " high";
        const qsizetype lastFace = text.lastIndexOf(QLatin1Char('['));
        if (faceLast && lastFace >= 0) {
            EXPECT_TRUE(inView(int(lastFace))) << "the last face's start";
        }
    };
    for (int i = 0; i < 10; ++i) {
        ScreenDriver::click(page->buttons().at(i));
        expectCaretAndLastFaceInView(QStringLiteral("face %1").arg(i + 1));
    }
    EXPECT_GT(input->verticalScrollBar()->maximum(), 0) << "the faces take more lines than the input shows";
    EXPECT_GT(input->verticalScrollBar()->value(), 0) << "scrolled down to them";
    ScreenDriver::click(page->buttons().last()); // the delete key
    expectCaretAndLastFaceInView(QStringLiteral("a face deleted"));

    // Typed on after the faces, the text keeps its caret in view as well.
    ScreenDriver::click(input);
    input->moveCursor(QTextCursor::End);
    ScreenDriver::typeKeys(QStringLiteral("明天上午九点在三楼会议室开安全工作会议请准时参加"));
    expectCaretAndLastFaceInView(QStringLiteral("typed after the faces"), false);
}

// The face button shows the keyboard's picture exactly while the faces are up (a tap on it
// then goes back to typing); whatever else takes their place, the + panel, the keyboard or
// hold-to-talk, or a tap on the list that puts them away, brings the faces' picture back.
TEST_F(ConversationTest, TheFaceButtonShowsTheKeyboardsPictureOnlyWhileTheFacesAreUp)
{
    ChatViewController *chat = withUser01();
    const auto button = [&](const char *name) { return chat->editorBar()->findChild<QPushButton *>(QLatin1String(name)); };
    const auto picture = [](QPushButton *b) { return b->grab().toImage(); };
    const auto rest = [] {
        ASSERT_TRUE(testsupport::waitFor([] { return platform::Animation::running() == 0; }));
        ScreenDriver::settle();
    };
    QPushButton *face = button("faceButton");
    QPushButton *voice = button("voiceButton");
    const QImage facesPicture = picture(face);
    // The keyboard's picture as the voice button shows it while hold-to-talk is on.
    ScreenDriver::click(voice, QPoint(30, 20));
    ASSERT_TRUE(chat->holdToTalkButton()->isVisible());
    const QImage keyboardPicture = picture(voice);
    ScreenDriver::click(voice, QPoint(30, 20));
    ASSERT_TRUE(chat->inputTextView()->isVisible());
    ASSERT_NE(facesPicture, keyboardPicture);
    const auto expectFaceButton = [&](bool keyboard, const char *step) {
        SCOPED_TRACE(step);
        rest();
        EXPECT_EQ(chat->facePanel()->isVisible(), keyboard);
        EXPECT_TRUE(picture(face) == (keyboard ? keyboardPicture : facesPicture))
            << (keyboard ? "the keyboard's picture expected" : "the faces' picture expected");
    };
    const auto tapList = [&] { ScreenDriver::click(chat->tableView(), QPoint(chat->tableView()->width() / 2, 30)); };

    ScreenDriver::click(face);
    expectFaceButton(true, "faces up");
    ScreenDriver::click(button("moreButton"));
    EXPECT_TRUE(chat->morePanel()->isVisible());
    expectFaceButton(false, "the + panel in their place");
    tapList();
    expectFaceButton(false, "the + panel closed");

    ScreenDriver::click(face);
    expectFaceButton(true, "faces up again");
    tapList();
    expectFaceButton(false, "a tap on the list put them away");

    ScreenDriver::click(face);
    ScreenDriver::click(face);
    expectFaceButton(false, "the keyboard's picture tapped");
    EXPECT_TRUE(chat->inputTextView()->hasFocus()) << "back to typing";
    tapList();

    ScreenDriver::click(voice, QPoint(30, 20));
    ScreenDriver::click(face);
    expectFaceButton(true, "faces from hold-to-talk");
    EXPECT_TRUE(chat->inputTextView()->isVisible()) << "the faces go into the input";
    EXPECT_FALSE(chat->holdToTalkButton()->isVisible());
    EXPECT_TRUE(picture(voice) != keyboardPicture) << "the voice button no longer shows the keyboard";

    platform::Keyboard::setOnScreen(true);
    ScreenDriver::click(chat->inputTextView());
    expectFaceButton(false, "an on-screen keyboard rose in their place");
}

TEST_F(ConversationTest, TheEditorBarSitsRightAboveWhatOccupiesTheBottomAndATapOnTheListPutsThePanelsAway)
{
    qint64 t = at("2026-03-02T10:00:00");
    for (int i = 0; i < 12; ++i)
        archiveMessage(QStringLiteral("member01@anlan.local"), QStringLiteral("第%1条").arg(i), t += 1000, i % 2);
    const QSize screen = platform::Application::sharedApplication().screenSize();
    const int W = screen.width();
    const int bottom = screen.height() - 64;
    struct Case {
        const char *name;
        bool onScreenKeyboard;
        int whileTyping;       // what occupies the bottom while the input has the focus
        bool facePanelTyping;  // the face panel stays open while typing
        const char *sendWith;  // the face panel's send button, or the return key
    } cases[] = {
        {"desktop: no on-screen keyboard", false, 210, true, "faceSendButton"},
        {"device with an on-screen keyboard", true, platform::Keyboard::kHeight, false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        platform::Keyboard::setOnScreen(c.onScreenKeyboard);
        ChatViewController *chat = withUser01();
        QWidget *bar = chat->editorBar();
        const auto button = [&](const char *name) { return chat->view()->findChild<QPushButton *>(QLatin1String(name)); };
        // After each step: the bar lies right above the keyboard, else the open panel, else
        // the bottom; the list reaches down to it; no panel lies over it.
        const auto expectBarAbove = [&](int occupied, const char *step) {
            SCOPED_TRACE(step);
            ASSERT_TRUE(testsupport::waitFor([] { return platform::Animation::running() == 0; }));
            ScreenDriver::settle();
            EXPECT_EQ(bar->geometry(), QRect(0, bottom - occupied - 40, W, 40));
            EXPECT_EQ(chat->tableView()->geometry(), QRect(0, 0, W, bottom - occupied - 40));
            for (QWidget *panel : {chat->facePanel(), chat->morePanel()}) {
                if (panel->isVisible()) {
                    EXPECT_GE(panel->geometry().top(), bar->geometry().bottom() + 1) << qPrintable(panel->objectName());
                }
            }
        };
        const auto tapList = [&] { ScreenDriver::click(chat->tableView(), QPoint(W / 2, 30)); };

        ScreenDriver::click(button("faceButton"));
        EXPECT_TRUE(chat->facePanel()->isVisible());
        expectBarAbove(210, "face panel open");

        ScreenDriver::click(chat->inputTextView());
        ASSERT_TRUE(chat->inputTextView()->hasFocus());
        expectBarAbove(c.whileTyping, "typing");
        EXPECT_EQ(chat->facePanel()->isVisible(), c.facePanelTyping);
        ScreenDriver::typeKeys(QStringLiteral("你好"));
        if (c.sendWith)
            ScreenDriver::click(button(c.sendWith));
        else
            ScreenDriver::pressKey(Qt::Key_Return);
        EXPECT_TRUE(chat->inputTextView()->toPlainText().isEmpty()) << "sent";
        EXPECT_TRUE(chat->inputTextView()->hasFocus()) << "typing goes on";
        expectBarAbove(c.whileTyping, "sent, still typing");

        tapList();
        EXPECT_FALSE(chat->inputTextView()->hasFocus());
        EXPECT_FALSE(chat->facePanel()->isVisible());
        expectBarAbove(0, "a tap on the list while typing");

        ScreenDriver::click(button("faceButton"));
        expectBarAbove(210, "face panel open again");
        tapList();
        EXPECT_FALSE(chat->facePanel()->isVisible());
        expectBarAbove(0, "a tap on the list with the face panel open");

        ScreenDriver::click(button("moreButton"));
        EXPECT_TRUE(chat->morePanel()->isVisible());
        expectBarAbove(210, "more panel open");
        tapList();
        EXPECT_FALSE(chat->morePanel()->isVisible());
        expectBarAbove(0, "a tap on the list with the more panel open");
    }
}

TEST_F(ConversationTest, AnEmptyConversationHasNoRowsAndANewMessageScrollsToTheEnd)
{
    ChatViewController *chat = withUser01();
    EXPECT_EQ(chat->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(chat->tableView()->contentOffset().y(), 0);
    qint64 t = at("2026-03-02T10:00:00");
    for (int i = 0; i < 30; ++i)
        archiveMessage(QStringLiteral("member01@anlan.local"), QStringLiteral("第%1条").arg(i), t += 1000, i % 2);
    ScreenDriver::settle();
    ASSERT_TRUE(testsupport::waitFor([&] { return chat->tableView()->cellForRowAtIndexPath({0, 29}) != nullptr; })) << "DEBUG stored " << archive()->messages(QStringLiteral("member01@anlan.local"), me()).size() << " shown " << chat->messages().size() << " rows " << chat->tableView()->numberOfRowsInSection(0);
    EXPECT_EQ(chat->tableView()->numberOfRowsInSection(0), 30);
}

// A long history opens at its end having read only what shows and a few screens above it;
// wheel turns and drags towards the top read the rest, and the first message is reached
// with every message in order.
TEST_F(ConversationTest, ALongConversationOpensAtItsEndAndScrollingUpReachesItsFirstMessageInOrder)
{
    constexpr int n = 5000;
    archiveMany(n, at("2026-01-01T08:00:00"));
    ChatViewController *chat = withUser01();
    platform::TableView *table = chat->tableView();
    EXPECT_LT(chat->messages().size(), 200) << "only the end is read on opening";
    EXPECT_TRUE(chat->hasOlderMessages());
    EXPECT_EQ(table->contentOffset(), table->maximumOffset());
    ASSERT_FALSE(shownRows(chat).isEmpty());
    EXPECT_EQ(shownRows(chat).last(), QStringLiteral("第4999条"));

    const QPoint centre = table->rect().center();
    for (int turn = 0; turn < 2000 && (chat->hasOlderMessages() || table->contentOffset().y() > 0); ++turn) {
        // Drags move at most a screen; the wheel spins fast.
        if (turn % 4 == 0)
            ScreenDriver::swipe(table, QPoint(centre.x(), 20), QPoint(centre.x(), table->height() - 20));
        else
            ScreenDriver::wheelAt(table, centre, 120 * 40);
        // What shows is always a run of consecutive messages.
        const QStringList rows = shownRows(chat);
        ASSERT_FALSE(rows.isEmpty());
        const int first = rows.first().mid(1).chopped(1).toInt();
        for (int i = 0; i < rows.size(); ++i)
            ASSERT_EQ(rows[i], QStringLiteral("第%1条").arg(first + i)) << "turn " << turn;
    }
    EXPECT_EQ(table->contentOffset().y(), 0);
    EXPECT_EQ(shownRows(chat).first(), QStringLiteral("第0条"));
    ASSERT_EQ(chat->messages().size(), n);
    for (int i = 0; i < n; ++i)
        ASSERT_EQ(chat->messages().at(i).body, QStringLiteral("第%1条").arg(i));

    // A message arriving now still lands at the end and is scrolled to.
    archiveMessage(QStringLiteral("member01@anlan.local"), QStringLiteral("最新的"), at("2026-03-01T08:00:00"), false);
    ASSERT_TRUE(testsupport::waitFor([&] { return chat->messages().size() == n + 1; }));
    ScreenDriver::settle();
    EXPECT_EQ(chat->messages().last().body, QStringLiteral("最新的"));
    EXPECT_EQ(shownRows(chat).last(), QStringLiteral("最新的"));
}

// Killed while a peer's messages poured in, the application is started again: the server's
// offline store hands over the last ones (stamped in whole seconds) before the archive's
// results bring all of them (whole seconds too), some of which never arrived live. The
// conversation shows them in the order the peer sent them, open while they come and opened
// afterwards, though the first ones were stamped in milliseconds at their arrival.
TEST_F(ConversationTest, MessagesBroughtByLiveDeliveryTheOfflineStoreAndTheArchiveShowInTheSendersOrder)
{
    constexpr int n = 20;
    constexpr int liveUpTo = 8;     // arrived before the kill
    constexpr int offlineFrom = 14; // kept in the offline store after it
    const QString peerJid = QStringLiteral("member01@anlan.local");
    const auto text = [](int i) { return QStringLiteral("第%1条").arg(i); };
    // The peer sends one every 60 ms; the server stamps whole seconds.
    const qint64 start = platform::Scheduler::instance().nowMs() - 1500;
    const auto stamp = [&](int i) {
        return QDateTime::fromMSecsSinceEpoch((start + i * 60) / 1000 * 1000, Qt::UTC).toString(Qt::ISODate);
    };
    const auto stanza = [&](int i, const QString &to, const QString &extra) {
        return QStringLiteral("<message xmlns='jabber:client' from='%1/phone' to='%2' type='chat' id='m%3'>"
                              "<body>%4</body>%5</message>")
            .arg(peerJid, to, QString::number(i), text(i), extra);
    };
    const auto stream = [] { return AppDelegate::shared().xmppStream(); };
    for (int i = 1; i <= liveUpTo; ++i)
        stream()->injectElement(stanza(i, me() + QStringLiteral("/desk"), QString()));

    // The restart: a new chat stack on the same files; the person opens the conversation.
    storeMemberWithoutServer();
    ChatViewController *chat = withUser01();
    for (int i = offlineFrom; i <= n; ++i)
        stream()->injectElement(stanza(
            i, me(), QStringLiteral("<delay xmlns='urn:xmpp:delay' from='anlan.local' stamp='%1'/>").arg(stamp(i))));
    platform::XmppMessageArchiving *archiving = AppDelegate::shared().xmppStreamService()->xmppMessageArchivingModule();
    ASSERT_TRUE(archiving);
    archiving->beginArchiveRun();
    for (int i = 1; i <= n; ++i) {
        platform::XmlElement forwarded(QStringLiteral("forwarded"), QStringLiteral("urn:xmpp:forward:0"));
        platform::XmlElement delay(QStringLiteral("delay"), QStringLiteral("urn:xmpp:delay"));
        delay.setAttribute(QStringLiteral("stamp"), stamp(i));
        forwarded.addChild(delay);
        forwarded.addChild(*platform::XmlElement::parse(stanza(i, me(), QString())));
        ASSERT_TRUE(archiving->fileForwarded(stream(), forwarded, QStringLiteral("a%1").arg(i)));
    }
    archiving->xmppStreamWillAcknowledge(stream());

    QStringList sent;
    for (int i = 1; i <= n; ++i)
        sent << text(i);
    const auto rows = [](ChatViewController *c) {
        QStringList out;
        for (const platform::XmppArchivedMessage &m : c->messages())
            out << m.body;
        return out;
    };
    ASSERT_TRUE(testsupport::waitFor([&] { return chat->messages().size() == n; }));
    EXPECT_EQ(rows(chat), sent) << "open while they came";
    ScreenDriver::settle();
    EXPECT_EQ(shownRows(chat).last(), text(n));

    ChatViewController *again = withUser01();
    EXPECT_EQ(rows(again), sent) << "opened afterwards";
}

TEST_F(ConversationTest, BodiesThatOnlyLookLikeMediaAreDrawnAsText)
{
    const QString peer = QStringLiteral("member01@anlan.local");
    struct Case {
        const char *name;
        QString body;
    } cases[] = {
        {"picture body too short", QStringLiteral("<!--image>AB<-->")},
        {"picture payload of no alphabet characters", QStringLiteral("<!--image>!!!!!!!!<-->")},
        {"picture payload that is not a picture", ChatMessageBody::pictureBody("not a jpeg at all")},
        {"voice body under 28 characters", QStringLiteral("<!--audio>AAAA<-->12345678")},
        {"voice stamp that could name another folder", QStringLiteral("<!--audio>T2dnUw==<-->/../../../xx")},
        {"voice payload of no alphabet characters", QStringLiteral("<!--audio>!!!!!!<-->1700000000000")},
    };
    qint64 t = at("2026-03-02T10:00:00");
    for (const Case &c : cases)
        archiveMessage(peer, c.body, t += 1000, false);
    ChatViewController *chat = withUser01();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].name);
        ChatMessageCell *cell = row(chat, i);
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(showsText(cell));
        EXPECT_EQ(cell->container()->findChild<QLabel *>(QStringLiteral("pictureThumbnail")), nullptr);
        EXPECT_EQ(cell->container()->findChild<QPushButton *>(QStringLiteral("voicePlayButton")), nullptr);
    }
    EXPECT_FALSE(QFile::exists(QDir(platform::ApplicationHome::path()).filePath(QStringLiteral("xx.spx"))));
    EXPECT_TRUE(QDir(QDir(platform::ApplicationHome::documents()).filePath(QStringLiteral("voice"))).entryList(QDir::Files).isEmpty());
}

TEST_F(ConversationTest, TwoPicturesInOneSecondKeepTheirOwnFilesWrittenOnceAndOpenFullScreen)
{
    const QString peer = QStringLiteral("member01@anlan.local");
    const QByteArray red = jpegOf(Qt::red);
    const QByteArray blue = jpegOf(Qt::blue);
    const qint64 second = at("2026-03-02T10:00:00");
    archiveMessage(peer, ChatMessageBody::pictureBody(red), second + 100, false);
    archiveMessage(peer, ChatMessageBody::pictureBody(blue), second + 900, true);
    ChatViewController *chat = withUser01();

    QList<QColor> shown;
    for (int r = 0; r < 2; ++r) {
        ChatMessageCell *cell = row(chat, r);
        ASSERT_NE(cell, nullptr);
        EXPECT_FALSE(showsText(cell));
        auto *thumb = cell->container()->findChild<QLabel *>(QStringLiteral("pictureThumbnail"));
        ASSERT_NE(thumb, nullptr);
        // Decoded off the interface thread: the row shows it when done.
        ASSERT_TRUE(testsupport::waitFor([&] { return !thumb->pixmap().isNull(); }));
        shown << QColor(thumb->pixmap().toImage().pixel(5, 5));
    }
    EXPECT_GT(shown[0].red(), 200);
    EXPECT_GT(shown[1].blue(), 200) << "the later picture shows its own picture, not the earlier one's";

    const QStringList files = QDir(platform::ApplicationHome::documents()).entryList({QStringLiteral("*.jpg")}, QDir::Files);
    EXPECT_EQ(files.size(), 2);
    const QString redFile = ChatMediaFiles::picturePath(second + 100, ChatMessageBody::picturePayloadText(ChatMessageBody::pictureBody(red)).value());
    ASSERT_TRUE(QFile::exists(redFile));
    const QDateTime written = QFileInfo(redFile).lastModified();
    // Drawing the rows again reads the files and writes nothing.
    chat->tableView()->reloadData();
    ScreenDriver::settle();
    EXPECT_EQ(QFileInfo(redFile).lastModified(), written);

    auto *thumb = row(chat, 0)->container()->findChild<QLabel *>(QStringLiteral("pictureThumbnail"));
    ScreenDriver::tap(thumb);
    ScreenDriver::settle();
    QWidget *full = ScreenDriver::window()->findChild<QWidget *>(QStringLiteral("fullImageBackground"));
    ASSERT_NE(full, nullptr);
    auto *image = full->findChild<QLabel *>(QStringLiteral("fullImage"));
    ASSERT_NE(image, nullptr);
    const int W = ScreenDriver::window()->width();
    ASSERT_TRUE(testsupport::waitFor([] { return platform::Animation::running() == 0; }));
    EXPECT_EQ(image->width(), W);
    EXPECT_EQ(image->height(), 40 * W / 60);
    ScreenDriver::tap(full);
    ASSERT_TRUE(testsupport::waitFor([] { return !ScreenDriver::window()->findChild<QWidget *>(QStringLiteral("fullImageBackground")); }));
}

// A picture keeps its own proportions in its bubble's 40 × 40 view, as large as fits and
// centred, on both sides: read from the drawn row.
TEST_F(ConversationTest, APictureInItsBubbleKeepsItsProportionsOnBothSides)
{
    struct Case {
        const char *name;
        QSize picture;
        bool outgoing;
        QSize shown; // the picture's drawn size inside the 40 × 40 view
    } cases[] = {
        {"wide, received", {423, 211}, false, {40, 20}},
        {"wide, sent", {423, 211}, true, {40, 20}},
        {"tall, received", {208, 626}, false, {13, 40}},
        {"tall, sent", {208, 626}, true, {13, 40}},
    };
    qint64 t = at("2026-03-02T10:00:00");
    for (const Case &c : cases)
        archiveMessage(QStringLiteral("member01@anlan.local"), ChatMessageBody::pictureBody(jpegOf(Qt::red, c.picture)),
                       t += 1000, c.outgoing);
    ChatViewController *chat = withUser01();
    for (int r = 0; r < int(std::size(cases)); ++r) {
        const Case &c = cases[r];
        SCOPED_TRACE(c.name);
        ChatMessageCell *cell = row(chat, r);
        ASSERT_NE(cell, nullptr);
        auto *thumb = cell->container()->findChild<QLabel *>(QStringLiteral("pictureThumbnail"));
        ASSERT_NE(thumb, nullptr);
        ASSERT_TRUE(testsupport::waitFor([&] { return !thumb->pixmap().isNull(); }));
        ASSERT_EQ(thumb->size(), QSize(40, 40));
        ScreenDriver::settle();
        // The red the picture is drawn in, over the row's pixels within the view.
        const QImage drawn = cell->grab().toImage();
        const QRect view(thumb->mapTo(cell, QPoint(0, 0)), thumb->size());
        QRect red;
        for (int y = view.top(); y <= view.bottom(); ++y)
            for (int x = view.left(); x <= view.right(); ++x) {
                const QColor p = drawn.pixelColor(x, y);
                if (p.red() > 200 && p.green() < 90 && p.blue() < 90)
                    red |= QRect(x, y, 1, 1);
            }
        EXPECT_NEAR(red.width(), c.shown.width(), 1) << "drawn " << red.width() << " x " << red.height();
        EXPECT_NEAR(red.height(), c.shown.height(), 1) << "drawn " << red.width() << " x " << red.height();
        EXPECT_NEAR(red.center().x() - view.left(), 20, 1) << "centred across";
        EXPECT_NEAR(red.center().y() - view.top(), 20, 1) << "centred down";
    }
    // The full-screen view still opens from the whole picture.
    auto *thumb = row(chat, 0)->container()->findChild<QLabel *>(QStringLiteral("pictureThumbnail"));
    EXPECT_EQ(thumb->pixmap().size(), QSize(423, 211));
}

TEST_F(ConversationTest, AReceivedClipIsWrittenOnceAndItsIconAnimatesUntilTheEndOfPlay)
{
    auto &clock = useManualScheduler();
    const QString stamp = QStringLiteral("1700000000123");
    archiveMessage(QStringLiteral("member01@anlan.local"), ChatMessageBody::voiceBody(toneClip(8000), stamp),
                   at("2026-03-02T10:00:00"), false);
    archiveMessage(QStringLiteral("member01@anlan.local"), ChatMessageBody::voiceBody("OggS but not a clip", QStringLiteral("1700000000999")),
                   at("2026-03-02T10:00:01"), false);
    ChatViewController *chat = withUser01();
    const QString path = QDir(platform::ApplicationHome::documents()).filePath(QStringLiteral("voice/%1.spx").arg(stamp));
    ASSERT_TRUE(testsupport::waitFor([&] { return QFile::exists(path); }));

    ChatMessageCell *cell = row(chat, 0);
    auto *play = cell->container()->findChild<QPushButton *>(QStringLiteral("voicePlayButton"));
    ASSERT_NE(play, nullptr);
    EXPECT_FALSE(showsText(cell));
    ScreenDriver::tap(play);
    ASSERT_NE(chat->objImgView(), nullptr);
    EXPECT_TRUE(chat->objImgView()->isAnimating());
    EXPECT_EQ(chat->audiofilePath(), path);
    clock.advance(999);
    EXPECT_TRUE(chat->objImgView() && chat->objImgView()->isAnimating());
    clock.advance(1);
    EXPECT_EQ(chat->objImgView(), nullptr) << "the end notice stops and forgets the icon";

    // A clip that is no Speex: refused with a word, and the icon does not keep turning.
    auto *bad = row(chat, 1)->container()->findChild<QPushButton *>(QStringLiteral("voicePlayButton"));
    ASSERT_NE(bad, nullptr);
    ScreenDriver::tap(bad);
    EXPECT_TRUE(ScreenDriver::overlayTexts().contains(QStringLiteral("语音无法播放")));
    clock.advance(10);
    ScreenDriver::settle();
    EXPECT_EQ(chat->objImgView(), nullptr);
}

// A message of 100,000 characters is shown whole: laid out once when its row is made (and
// measured once before), then scrolled through drawing only the lines on screen. Counted as
// the work the layout does: characters laid out and lines drawn.
TEST_F(ConversationTest, AHundredThousandCharacterMessageIsShownWholeAndScrollsWithoutLayingItOutAgain)
{
    const QString huge = QString(99990, QChar(u'字')) + QStringLiteral("这是最后十个字的结尾");
    ASSERT_EQ(huge.size(), 100000);
    archiveMessage(QStringLiteral("member01@anlan.local"), huge, at("2026-03-02T10:00:00"), false);
    archiveMessage(QStringLiteral("member01@anlan.local"), QStringLiteral("后面一条"), at("2026-03-02T10:01:00"), true);

    const qint64 laidOutBefore = BubbleLayout::charactersLaidOut();
    ChatViewController *chat = withUser01();
    platform::TableView *table = chat->tableView();
    ASSERT_EQ(chat->messages().size(), 2);
    EXPECT_EQ(chat->messages().first().body.size(), 100000) << "the archive keeps it whole";
    const qint64 laidOutOpening = BubbleLayout::charactersLaidOut() - laidOutBefore;
    // Measured once and laid out once for drawing; the other message is a few characters.
    EXPECT_GE(laidOutOpening, huge.size()) << "the message was never laid out";
    EXPECT_LT(laidOutOpening, 3 * huge.size()) << "laid out " << laidOutOpening << " characters to open";

    // Up from the end, through the long message, a wheel notch at a time.
    const qint64 laidOutOpen = BubbleLayout::charactersLaidOut();
    const qint64 drawnOpen = BubbleLayout::linesDrawn();
    int paints = 0;
    for (; paints < 60 && table->contentOffset().y() > 0; ++paints) {
        ScreenDriver::wheelAt(table, table->rect().center(), 120 * 3);
        table->repaint();
    }
    EXPECT_EQ(paints, 60) << "the message is taller than 60 wheel steps";
    EXPECT_EQ(BubbleLayout::charactersLaidOut() - laidOutOpen, 0) << "laid out again while scrolling";
    const qint64 drawn = BubbleLayout::linesDrawn() - drawnOpen;

    auto *cell = qobject_cast<ChatMessageCell *>(table->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(cell, nullptr);
    BubbleTextView *text = bubbleTextOf(cell);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->attributedText().string().trimmed(), huge);
    EXPECT_GE(text->height(), int(text->sizeThatFits(QSizeF(BubbleBuilder::kWidth, 1e7)).height()))
        << "every line fits in the bubble";
    EXPECT_LE(cell->container()->y() + text->y() + text->height(), chat->rowHeights().first())
        << "the row holds the whole text";

    // Each step drew the lines on screen, not the thousands of the whole message.
    const BubbleLayout whole(text->attributedText(), BubbleBuilder::kWidth);
    ASSERT_GT(whole.lines().size(), 2);
    const qreal lineHeight = whole.lines().at(1).top - whole.lines().at(0).top;
    ASSERT_GT(lineHeight, 0);
    const qint64 linesOnScreen = qint64(std::ceil(table->height() / lineHeight)) + 2;
    RecordProperty("characters_laid_out_to_open", int(laidOutOpening));
    RecordProperty("lines_drawn_in_steps", int(drawn));
    RecordProperty("lines_of_the_message", int(whole.lines().size()));
    RecordProperty("lines_on_a_screen", int(linesOnScreen));
    EXPECT_GT(drawn, 0) << "nothing of the message was drawn";
    EXPECT_LE(drawn, 2 * paints * linesOnScreen)
        << drawn << " lines drawn in " << paints << " steps; a screen holds " << linesOnScreen << " of its "
        << whole.lines().size();
}

// A picture the image reader refuses is decoded once: new messages, redrawn rows and
// scrolling find the refusal remembered and draw the row without its picture.
TEST_F(ConversationTest, APictureTheReaderRefusesIsDecodedOnceWhateverRedrawsItsRow)
{
    const QByteArray refused = refusedJpeg();
    {
        QBuffer buffer;
        buffer.setData(refused);
        QImageReader reader(&buffer);
        ASSERT_TRUE(reader.size().isValid()) << "the fixture's header is read";
        ASSERT_TRUE(reader.read().isNull()) << "the fixture's picture is refused";
    }
    const QString peer = QStringLiteral("member01@anlan.local");
    qint64 t = at("2026-03-02T10:00:00");
    for (int i = 0; i < 3; ++i) {
        archiveMessage(peer, ChatMessageBody::pictureBody(refused), t += 1000, i % 2);
        archiveMessage(peer, QStringLiteral("图后第%1条").arg(i), t += 1000, false);
    }
    const int before = ChatPictureDecoder::decodes();
    ChatViewController *chat = withUser01();
    ASSERT_TRUE(testsupport::waitFor([&] { return ChatPictureDecoder::decodes() - before >= 3; }));
    ScreenDriver::settle();
    ChatMessageCell *cell = row(chat, 0);
    ASSERT_NE(cell, nullptr);
    auto *thumb = cell->container()->findChild<QLabel *>(QStringLiteral("pictureThumbnail"));
    ASSERT_NE(thumb, nullptr) << "drawn as a picture row";
    EXPECT_TRUE(thumb->pixmap().isNull());

    // Messages arriving redraw every row; the list scrolls up and down and is painted.
    platform::TableView *table = chat->tableView();
    for (int i = 0; i < 5; ++i) {
        archiveMessage(peer, QStringLiteral("新消息%1").arg(i), t += 1000, false);
        ASSERT_TRUE(testsupport::waitFor([&] { return chat->messages().size() == 7 + i; }));
        ScreenDriver::wheelAt(table, table->rect().center(), 120 * 5);
        table->repaint();
        ScreenDriver::wheelAt(table, table->rect().center(), -120 * 5);
        table->repaint();
    }
    table->reloadData();
    table->repaint();
    ScreenDriver::settle();
    EXPECT_EQ(ChatPictureDecoder::decodes() - before, 3) << "one decode a picture";
}

// Typing goes on around the faces: the input keeps the focus and the caret, so "ab", a face
// and "cd" make one text with the face between (a face goes in with its space).
TEST_F(ConversationTest, AFaceTappedBetweenTypedLettersKeepsTheFocusAndTheCaretInTheInput)
{
    ChatViewController *chat = withUser01();
    QPlainTextEdit *input = chat->inputTextView();
    ScreenDriver::click(input);
    ASSERT_TRUE(input->hasFocus());
    ScreenDriver::typeKeys(QStringLiteral("ab"));
    ScreenDriver::click(chat->editorBar()->findChild<QPushButton *>(QStringLiteral("faceButton")));
    ASSERT_TRUE(chat->facePanel()->isVisible());
    EXPECT_TRUE(input->hasFocus()) << "the face panel opened";
    auto *page = chat->facePanel()->findChild<ZBFaceView *>(QStringLiteral("facePage0"));
    ASSERT_NE(page, nullptr);
    ScreenDriver::click(page->buttons().first());
    const QString face = FaceTable::codeForFileName(chat->emojiDic(), FaceTable::fileName(0));
    ASSERT_FALSE(face.isEmpty());
    EXPECT_TRUE(input->hasFocus()) << "a face tapped";
    ScreenDriver::typeKeys(QStringLiteral("cd"));
    EXPECT_EQ(input->toPlainText(), QStringLiteral("ab") + face + QStringLiteral(" cd"));
    EXPECT_EQ(input->textCursor().position(), input->toPlainText().size()) << "the caret after what was typed";
    EXPECT_TRUE(chat->facePanel()->isVisible()) << "the faces stay up for the next";
}

// The four face pages turn by a drag (begun on a face) and by the wheel, vertical or
// horizontal, a page a notch, and always come to rest on a whole page.
TEST_F(ConversationTest, TheFacePagesTurnByDragAndWheelAndRestOnAPage)
{
    ChatViewController *chat = withUser01();
    ScreenDriver::click(chat->editorBar()->findChild<QPushButton *>(QStringLiteral("faceButton")));
    auto *pages = chat->facePanel()->findChild<FacePages *>(QStringLiteral("facePages"));
    ASSERT_NE(pages, nullptr);
    const int W = pages->width();
    const int y = pages->height() / 2;
    const auto rest = [] {
        ASSERT_TRUE(testsupport::waitFor([] { return platform::Animation::running() == 0; }));
        ScreenDriver::settle();
    };
    struct Step {
        const char *name;
        std::function<void()> act;
        int page; // where the pages rest after it
    } steps[] = {
        {"a drag to the left of half a page", [&] { ScreenDriver::swipe(pages, QPoint(W * 3 / 4, y), QPoint(W / 4, y)); }, 1},
        {"a short drag to the left", [&] { ScreenDriver::swipe(pages, QPoint(W / 2, y), QPoint(W / 2 - W / 4, y)); }, 2},
        {"a drag to the right", [&] { ScreenDriver::swipe(pages, QPoint(W / 4, y), QPoint(W * 3 / 4, y)); }, 1},
        {"a slight drag goes back to its page", [&] { ScreenDriver::swipe(pages, QPoint(W / 2, y), QPoint(W / 2 - 20, y)); }, 1},
        {"the wheel turned towards the person", [&] { ScreenDriver::wheelAt(pages, QPoint(W / 2, y), -120); }, 2},
        {"the wheel turned away", [&] { ScreenDriver::wheelAt(pages, QPoint(W / 2, y), 120); }, 1},
        {"a horizontal wheel notch", [&] { ScreenDriver::wheelAt(pages, QPoint(W / 2, y), QPoint(-120, 0)); }, 2},
        {"a horizontal wheel in small steps", [&] {
             for (int i = 0; i < 4; ++i)
                 ScreenDriver::wheelAt(pages, QPoint(W / 2, y), QPoint(-30, 0));
         }, 3},
        {"past the last page", [&] { ScreenDriver::wheelAt(pages, QPoint(W / 2, y), -120 * 3); }, 3},
        {"back past the first page", [&] { ScreenDriver::wheelAt(pages, QPoint(W / 2, y), 120 * 9); }, 0},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        rest();
        EXPECT_EQ(pages->contentOffset(), QPoint(s.page * W, 0));
    }
    EXPECT_TRUE(chat->inputTextView()->toPlainText().isEmpty()) << "a drag begun on a face types no face";
}

// A typed message that cannot be kept (the outbox's file cannot be made, or the archive's
// commit fails: a full disk, a read-only home) is neither shown nor sent: a toast says so and
// the text is back in the input. Once the disk takes it again, return sends it.
TEST_F(ConversationTest, ATypedMessageThatCannotBeKeptComesBackToTheInputWithAWord)
{
    auto &clock = useManualScheduler(); // the toast stays until the clock moves
    const QString outbox = platform::ChatStoreSchema::outboxPath();
    struct Case {
        const char *name;
        QString typed;
        std::function<void()> fail;
        std::function<void()> mend;
    } cases[] = {
        {"the outbox's file cannot be made", QStringLiteral("明天八点开会"),
         [&] { ASSERT_TRUE(QDir().mkpath(outbox)); },
         [&] { ASSERT_TRUE(QDir(outbox).removeRecursively()); }},
        {"the archive's commit fails", QStringLiteral("请带上安全检查表"),
         [] { archive()->setBeforeCommitForTests([] { return false; }); },
         [] { archive()->setBeforeCommitForTests(nullptr); }},
    };
    ChatViewController *chat = withUser01();
    const QString toast = QStringLiteral("消息未能保存，未发送");
    int shown = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.fail();
        ScreenDriver::click(chat->inputTextView());
        ScreenDriver::typeKeys(c.typed);
        ScreenDriver::pressKey(Qt::Key_Return);
        EXPECT_TRUE(testsupport::waitFor([&] { return chat->inputTextView()->toPlainText() == c.typed; }))
            << "the text is back: " << qPrintable(chat->inputTextView()->toPlainText());
        EXPECT_EQ(ScreenDriver::overlayTexts().count(toast), 1) << qPrintable(ScreenDriver::overlayTexts().join(","));
        for (const platform::XmlElement &waiting : AppDelegate::shared().xmppStreamService()->xmppOutbox()->pending())
            EXPECT_NE(waiting.childText(QStringLiteral("body")), c.typed) << "nothing of it waits to go";
        EXPECT_EQ(archive()->messages(QStringLiteral("member01@anlan.local"), me()).size(), shown) << "nothing filed";
        EXPECT_EQ(chat->messages().size(), shown) << "nothing shown";

        c.mend();
        ScreenDriver::pressKey(Qt::Key_Return);
        ++shown;
        EXPECT_TRUE(testsupport::waitFor([&] {
            return chat->messages().size() == shown && chat->messages().last().body == c.typed;
        }));
        EXPECT_TRUE(chat->inputTextView()->toPlainText().isEmpty());
        clock.advance(2000);
        ScreenDriver::settle();
        EXPECT_EQ(ScreenDriver::overlayTexts().count(toast), 0);
    }
}

// Every file of the home made immutable under the running application (as the system makes a
// home read-only): a message typed then cannot be kept, and the conversation says so as for
// any disk that refuses it, keeps what it shows and goes on, message after message. Once the
// home takes writes again, the next message is kept and shown.
TEST_F(ConversationTest, AHomeWhoseFilesAllTurnImmutableIsSaidAndTheApplicationGoesOn)
{
    testsupport::LoopHome loop;
    if (!loop.whyNot().isEmpty())
        GTEST_SKIP() << qPrintable(loop.whyNot());
    // The application starts again with its home on that file system.
    ScreenDriver::show(nullptr);
    ScreenDriver::settle();
    platform::SharedInstances::resetAll();
    platform::ApplicationHome::setPath(loop.path());
    ASSERT_TRUE(platform::ApplicationHome::ensureLayout());
    storeMemberWithoutServer();
    storeRoster();
    ChatViewController *chat = withUser01();
    const auto send = [&](const QString &typed) {
        ScreenDriver::click(chat->inputTextView());
        ScreenDriver::typeKeys(typed);
        ScreenDriver::pressKey(Qt::Key_Return);
    };
    send(QStringLiteral("写得下"));
    ASSERT_TRUE(testsupport::waitFor([&] { return chat->messages().size() == 1; }));

    ASSERT_TRUE(loop.makeImmutable()) << qPrintable(loop.whyNot());
    const QString toast = QStringLiteral("消息未能保存，未发送");
    for (const QString &typed : {QStringLiteral("写不下"), QStringLiteral("还是写不下")}) {
        SCOPED_TRACE(typed.toStdString());
        testsupport::ShownTexts shown;
        send(typed);
        EXPECT_TRUE(shown.waitForOverlay(toast)) << qPrintable(shown.overlayTexts().join(QStringLiteral(" | ")));
        EXPECT_TRUE(testsupport::waitFor([&] { return chat->inputTextView()->toPlainText() == typed; }))
            << "the text is back: " << qPrintable(chat->inputTextView()->toPlainText());
        EXPECT_EQ(chat->messages().size(), 1) << "nothing more shown";
        chat->inputTextView()->clear();
    }

    ASSERT_TRUE(loop.makeWritable()) << qPrintable(loop.whyNot());
    send(QStringLiteral("又写得下"));
    EXPECT_TRUE(testsupport::waitFor([&] {
        return chat->messages().size() == 2 && chat->messages().last().body == QStringLiteral("又写得下");
    }));
    // Everything of the application closes before its home goes.
    ScreenDriver::show(nullptr);
    ScreenDriver::settle();
    platform::SharedInstances::resetAll();
    platform::ApplicationHome::setPath(home());
}

} // namespace
