/*
 * Fills the chat archive with messages and checks what the recent chats screen makes of them: the
 * empty picture, the order and contents of the rows, and the conversation a tap opens. Tests put
 * names in the roster first where they need them, archive messages with fixed times, then open the
 * screen and read its cells back as plain rows. Messages archived while the screen is open must
 * reach it without a reload call, after the event loop has settled.
 */
#include "ChatTest.h"

#include "office/chat/RosterCell.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"

#include <QDateTime>

using testsupport::ScreenDriver;

namespace {

// The recent chats over the real archive store, without a chat server.
class RecentChatsTest : public ChatTest {
protected:
    void SetUp() override
    {
        ChatTest::SetUp();
        storeMemberWithoutServer();
    }
    // Roster entries as the server's roster result would bring them.
    void roster(const QList<std::pair<QString, QString>> &entries)
    {
        // The address and name are pasted into the markup as they are, so entries must hold no
        // apostrophe, ampersand or angle bracket.
        QList<platform::XmlElement> items;
        for (const auto &[jid, name] : entries)
            items << *platform::XmlElement::parse(
                QStringLiteral("<item jid='%1' name='%2' subscription='both'><group>教师</group></item>").arg(jid, name));
        // A failure here leaves only this helper; the calling test carries on with the roster as
        // it is.
        ASSERT_TRUE(rosterStore()->replaceRoster(me(), items));
    }
    // Without an offset in the text Qt reads it as local time, so the rows are expected to show
    // the same wall clock time whatever the machine's time zone.
    static qint64 at(const char *time) { return QDateTime::fromString(QLatin1String(time), Qt::ISODate).toMSecsSinceEpoch(); }
    struct Row {
        QString name, preview, time;
        bool unread;
    };
    // Reads the table as a user would see it, cell by cell. A row without a RosterCell ends the
    // reading early, so callers notice it as a list that is too short.
    static QList<Row> rows(RosterViewController *screen)
    {
        QList<Row> out;
        for (int r = 0; r < screen->tableView()->numberOfRowsInSection(0); ++r) {
            // Scrolled to first, so that a row below the visible part has a cell to read too.
            screen->tableView()->scrollToRowAtIndexPath({0, r});
            auto *cell = qobject_cast<RosterCell *>(screen->tableView()->cellForRowAtIndexPath({0, r}));
            if (!cell)
                return out;
            EXPECT_TRUE(cell->contentView()->rect().contains(cell->timeLabel()->geometry())) << "the time shows within its row";
            // isHidden tells whether the mark itself was hidden, whereas isVisible would also
            // depend on the widgets around it.
            out << Row{cell->nameLabel()->text(), cell->talkinglistLabel()->text(), cell->timeLabel()->text(),
                       !cell->unreadView()->isHidden()};
        }
        return out;
    }
};

TEST_F(RecentChatsTest, AnEmptyArchiveShowsThePictureAndTextUntilTheFirstMessageArrives)
{
    RosterViewController *screen = openRecentChats();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->title(), QStringLiteral("聊天"));
    ASSERT_NE(screen->noChatLabel(), nullptr);
    EXPECT_TRUE(screen->noChatLabel()->isVisible());
    EXPECT_EQ(screen->noChatLabel()->text(), QStringLiteral("暂无聊天"));
    auto *picture = screen->view()->findChild<platform::ImageView *>(QStringLiteral("noChatView"));
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->isVisible());
    // Centred across the window and 150 down: in a window 320 wide, x would be (320 - 128) / 2 =
    // 96.
    EXPECT_EQ(picture->geometry(), QRect((ScreenDriver::window()->width() - 128) / 2, 150, 128, 86));
    EXPECT_FALSE(screen->tableView()->isVisible());

    // The screen is already open here, so the change from picture to rows comes from the archive
    // alone.
    archiveMessage(member01(), QStringLiteral("你好"), at("2026-03-02T10:00:00"), false);
    ScreenDriver::settle();
    EXPECT_TRUE(screen->tableView()->isVisible());
    EXPECT_FALSE(screen->noChatLabel()->isVisible()) << "never both the rows and the empty text";
    EXPECT_FALSE(picture->isVisible());
    EXPECT_EQ(rows(screen).size(), 1);
}

TEST_F(RecentChatsTest, ConversationsAreListedOldestFirstWithNamesPreviewsTimesAndUnreadMarks)
{
    // The stranger and the room are left out on purpose: the one gets an empty name, the other the
    // part of its address before the @ with (聊天室) added.
    roster({{member01(), QStringLiteral("张老师")}, {QStringLiteral("sign01@anlan.local"), QStringLiteral("钱签约")}});
    // Archived out of order; the latest message of each conversation decides its place.
    archiveMessage(QStringLiteral("team@conference.anlan.local"), QStringLiteral("<!--audio>T2dnUw==<-->1700000000000"),
                   at("2026-03-02T11:00:00"), false, QStringLiteral("张老师"));
    // The flag after the time is true for a message the user sent. If this 07:00 message decided
    // the place, 张老师 would come first; the one at 10:00 puts the row third, after 08:00 and 09:00.
    archiveMessage(member01(), QStringLiteral("早上好"), at("2026-03-02T07:00:00"), true);
    archiveMessage(member01(), QStringLiteral("你好"), at("2026-03-02T10:00:00"), false);
    archiveMessage(QStringLiteral("sign01@anlan.local"), QStringLiteral("<!--image>/9j/4AAQ<-->"), at("2026-03-02T09:00:00"),
                   true);
    // Face codes stay as typed in the preview, whereas picture and voice bodies are replaced by a
    // short label.
    archiveMessage(QStringLiteral("stranger@anlan.local"), QStringLiteral("[微笑]来了"), at("2026-03-02T08:00:00"), false);

    RosterViewController *screen = openRecentChats();
    const QList<Row> got = rows(screen);
    struct Expected {
        const char *name;
        Row row;
    } expected[] = {
        {"a partner the roster does not know: no name", {"", "[微笑]来了", "2026-03-02 08:00", true}},
        {"a picture sent by the user", {"钱签约", "[图片]", "2026-03-02 09:00", false}},
        {"a text received after one sent", {"张老师", "你好", "2026-03-02 10:00", true}},
        {"a voice clip received in a room", {"team(聊天室)", "[语音]", "2026-03-02 11:00", true}},
    };
    // Must stop the test on failure, since the loop below indexes four rows.
    ASSERT_EQ(got.size(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(got[i].name, expected[i].row.name);
        EXPECT_EQ(got[i].preview, expected[i].row.preview);
        EXPECT_EQ(got[i].time, expected[i].row.time);
        // In these rows the mark follows the direction of the latest message: received shows it,
        // sent does not, even where an earlier message went the other way.
        EXPECT_EQ(got[i].unread, expected[i].row.unread);
    }

    // The user answers: the mark goes; a later arrival moves the conversation to the end.
    archiveMessage(member01(), QStringLiteral("收到"), at("2026-03-02T12:00:00"), true);
    ScreenDriver::settle();
    const QList<Row> after = rows(screen);
    // Still four, because the answer joins the existing conversation; its 12:00 now lies behind
    // the room's 11:00.
    ASSERT_EQ(after.size(), 4);
    EXPECT_EQ(after.last().name, QStringLiteral("张老师"));
    EXPECT_EQ(after.last().preview, QStringLiteral("收到"));
    EXPECT_FALSE(after.last().unread);
}

TEST_F(RecentChatsTest, ARowOpensItsConversationAsARoomOrOneToOneAndTheMarkStaysAfterwards)
{
    roster({{member01(), QStringLiteral("张老师")}});
    archiveMessage(QStringLiteral("team@conference.anlan.local"), QStringLiteral("欢迎加入team"), at("2026-03-02T09:00:00"),
                   false, QStringLiteral("张老师"));
    archiveMessage(member01(), QStringLiteral("你好"), at("2026-03-02T10:00:00"), false);
    RosterViewController *screen = openRecentChats();

    // Row numbers follow from the times above: the room's message at 09:00 comes before the one at
    // 10:00.
    struct Case {
        const char *name;
        int row;
        bool single;
        QString title;
        QString peer;
    } cases[] = {
        {"room", 0, false, QStringLiteral("team"), QStringLiteral("team@conference.anlan.local")},
        {"one to one", 1, true, QStringLiteral("张老师"), member01()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScreenDriver::tapRow(screen->tableView(), {0, c.row});
        ScreenDriver::settle();
        auto *chat = qobject_cast<ChatViewController *>(top(screen));
        ASSERT_NE(chat, nullptr);
        EXPECT_EQ(chat->isSingleChat(), c.single);
        EXPECT_TRUE(chat->fromRecently());
        // The room's title is the bare name here, without the suffix it carries in the list.
        EXPECT_EQ(chat->title(), c.title);
        EXPECT_EQ(chat->peer(), c.peer);
        // One message was archived for each conversation, so a second one here would belong to the
        // other.
        EXPECT_EQ(chat->messages().size(), 1);
        EXPECT_TRUE(tabs->tabBar()->isHidden());
        // Back to the list before the next case, which taps a row of it; popping must also bring
        // the tab bar back.
        screen->navigationController()->popViewControllerAnimated(false);
        ScreenDriver::settle();
        EXPECT_FALSE(tabs->tabBar()->isHidden());
    }
    // If the row were gone, value would give a default row whose mark is false, and the check
    // would fail instead of reading past the end.
    EXPECT_TRUE(rows(screen).value(1).unread) << "opening a conversation does not clear its mark";
}

} // namespace
