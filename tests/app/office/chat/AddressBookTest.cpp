#include "ChatTest.h"
#include "SentStanzas.h"
#include "support/ShownTexts.h"

#include "office/mail/ContactCell.h"
#include "office/mail/OrganizationCell.h"

#include "support/CommitWatch.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/xmpp/XmppOutbox.h"
#include "platform/xmpp/XmppRoom.h"
#include "shell/XmppStreamService.h"

#include <QLineEdit>
#include <memory>

using testsupport::ScreenDriver;

namespace {

// The address book and room creation against the test's prosody, logged in as 王老师
// (member02). member02's roster holds "教师" (张老师 member01, 钱签约 sign01) and nothing of
// "学校办公室", which member02 is not in.
class AddressBookTest : public ChatTest {
protected:
    void start(const QString &groups = QString::fromUtf8(kGroups))
    {
        startChatServer(groups);
        loginBoth(!groups.isEmpty());
        sent = std::make_unique<SentStanzas>(AppDelegate::shared().xmppStream());
        book = openAddressBook();
        ASSERT_NE(book, nullptr);
    }
    void TearDown() override
    {
        sent.reset();
        ChatTest::TearDown();
    }
    OrganizationCell *header(int section)
    {
        return qobject_cast<OrganizationCell *>(book->addressbookTableView()->headerViewForSection(section));
    }
    ContactCell *contact(int section, int row)
    {
        return qobject_cast<ContactCell *>(book->addressbookTableView()->cellForRowAtIndexPath({section, row}));
    }
    void tapAndSettle(QWidget *w)
    {
        ScreenDriver::tap(w);
        ScreenDriver::settle();
    }
    platform::AlertView *lastAlert()
    {
        const auto alerts = platform::AlertView::visibleAlerts();
        return alerts.isEmpty() ? nullptr : alerts.last();
    }
    // Chooses the whole group through its header and asks for a room: the name prompt.
    platform::AlertView *openRoomPrompt()
    {
        if (book->liaoTianDic().isEmpty())
            tapAndSettle(header(0)->selectHeader());
        tapAndSettle(book->navigationItem()->rightBarButtonItem()->button());
        // The room-name prompt is the alert with a text field (a busy machine may still show
        // another alert over it for a moment).
        platform::AlertView *prompt = nullptr;
        EXPECT_TRUE(testsupport::waitFor([&] {
            prompt = lastAlert();
            return prompt && prompt->textFieldAtIndex(0);
        }));
        return prompt && prompt->textFieldAtIndex(0) ? prompt : nullptr;
    }
    // Asks for a room and answers the prompt.
    ChatViewController *createRoom(const QString &typed)
    {
        platform::AlertView *prompt = openRoomPrompt();
        if (!prompt)
            return nullptr;
        prompt->textFieldAtIndex(0)->setText(typed);
        prompt->pressButton(0);
        ScreenDriver::settle();
        return qobject_cast<ChatViewController *>(top(book));
    }
    QList<platform::XmlElement> invitesSent() const
    {
        QList<platform::XmlElement> out;
        for (const auto &m : sent->messages)
            for (const auto &x : m.childrenNamed(QStringLiteral("x")))
                for (const auto &invite : x.childrenNamed(QStringLiteral("invite")))
                    out << invite;
        return out;
    }
    int peerInvitations() const
    {
        int n = 0;
        for (const auto &m : peer->messages)
            for (const auto &x : m.childrenNamed(QStringLiteral("x")))
                n += int(x.childrenNamed(QStringLiteral("invite")).size());
        return n;
    }

    std::unique_ptr<SentStanzas> sent;
    AdderssBookViewController *book = nullptr;
};

TEST_F(AddressBookTest, GroupsAreCollapsedSectionsAndChoosingFollowsTheHeadersAndRows)
{
    start();
    EXPECT_EQ(book->title(), QStringLiteral("通讯录"));
    ASSERT_EQ(book->friends().size(), 1);
    EXPECT_EQ(book->friends().first().name, QStringLiteral("教师"));
    EXPECT_EQ(book->addressbookTableView()->numberOfRowsInSection(0), 0) << "collapsed";
    EXPECT_EQ(header(0)->nameLabel()->text(), QStringLiteral("教师"));

    // The whole group through the header, while collapsed.
    tapAndSettle(header(0)->selectHeader());
    EXPECT_EQ(book->liaoTianDic().size(), 2);
    EXPECT_TRUE(header(0)->selectHeader()->property("selected").toBool());
    tapAndSettle(header(0)->arrowImageBtn());
    ASSERT_EQ(book->addressbookTableView()->numberOfRowsInSection(0), 2);
    QStringList names;
    for (int r = 0; r < 2; ++r) {
        ASSERT_NE(contact(0, r), nullptr);
        EXPECT_TRUE(contact(0, r)->selectButton()->property("selected").toBool());
        names << contact(0, r)->nameLabel()->text();
    }
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("张老师"), QStringLiteral("钱签约")}));

    // One row off: the header stays chosen; the header again clears every row.
    tapAndSettle(contact(0, 0)->selectButton());
    EXPECT_EQ(book->liaoTianDic().size(), 1);
    EXPECT_FALSE(contact(0, 0)->selectButton()->property("selected").toBool());
    EXPECT_TRUE(header(0)->selectHeader()->property("selected").toBool());
    tapAndSettle(header(0)->selectHeader());
    EXPECT_TRUE(book->liaoTianDic().isEmpty());

    // One contact is not enough for a room.
    tapAndSettle(contact(0, 1)->selectButton());
    tapAndSettle(book->navigationItem()->rightBarButtonItem()->button());
    ASSERT_NE(lastAlert(), nullptr);
    EXPECT_EQ(lastAlert()->title(), QStringLiteral("提示"));
    EXPECT_EQ(lastAlert()->message(), QStringLiteral("请至少选择两位联系人"));
    EXPECT_EQ(lastAlert()->buttonTitles().value(0), QStringLiteral("确定"));
    lastAlert()->pressButton(0);

    // Leaving the tab and coming back clears the choice and collapses the group.
    tabs->setSelectedIndex(1);
    ScreenDriver::settle();
    tabs->setSelectedIndex(2);
    ScreenDriver::settle();
    EXPECT_TRUE(book->liaoTianDic().isEmpty());
    EXPECT_EQ(book->isShowList(), QList<bool>{false});
    EXPECT_EQ(book->addressbookTableView()->numberOfRowsInSection(0), 0);
}

TEST_F(AddressBookTest, ARosterWithoutGroupsShowsNoContacts)
{
    start(QString());
    auto *label = book->view()->findChild<QLabel *>();
    QStringList shown;
    for (QLabel *l : book->view()->findChildren<QLabel *>())
        if (l->isVisible())
            shown << l->text();
    EXPECT_TRUE(shown.contains(QStringLiteral("暂无联系人"))) << qPrintable(shown.join(","));
    EXPECT_FALSE(book->addressbookTableView()->isVisible());
    Q_UNUSED(label);
}

TEST_F(AddressBookTest, ARoomNameIsAskedForTrimmedAndCheckedBeforeAnythingIsSent)
{
    start();
    tapAndSettle(header(0)->selectHeader());
    tapAndSettle(book->navigationItem()->rightBarButtonItem()->button());
    platform::AlertView *prompt = lastAlert();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->title(), QStringLiteral("聊天室"));
    EXPECT_EQ(prompt->buttonTitles(), (QStringList{QStringLiteral("创建"), QStringLiteral("取消")}));
    EXPECT_EQ(prompt->textFieldAtIndex(0)->placeholderText(), QStringLiteral("请输入聊天室名字"));
    struct Case {
        const char *name;
        QString typed;
        QString toast;
    } cases[] = {
        {"empty", QString(), QStringLiteral("名称不能为空")},
        {"only spaces", QStringLiteral("   "), QStringLiteral("名称不能为空")},
        {"a space inside", QStringLiteral("my team"), QStringLiteral("聊天室名称不能含空格或@、/等字符")},
        {"an at sign", QStringLiteral("a@b"), QStringLiteral("聊天室名称不能含空格或@、/等字符")},
    };
    const int presencesBefore = int(sent->presences.size());
    testsupport::ShownTexts shown;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        shown.mark();
        ChatViewController *chat = createRoom(c.typed);
        EXPECT_EQ(chat, nullptr) << "no screen is pushed";
        EXPECT_TRUE(shown.waitForOverlay(c.toast)) << qPrintable(shown.toasts().join(","));
        EXPECT_EQ(shown.toasts(), QStringList{c.toast});
    }
    EXPECT_EQ(sent->presences.size(), presencesBefore) << "no room was joined";
    // "取消" does nothing.
    tapAndSettle(book->navigationItem()->rightBarButtonItem()->button());
    lastAlert()->pressButton(1);
    ScreenDriver::settle();
    EXPECT_EQ(top(book), book);
}

// A name is refused only for what a room's address cannot hold, and the toast says what that
// is; capitals, which the address only folds to small letters, make a room like any name.
TEST_F(AddressBookTest, ANameWithCapitalsOpensItsRoomAndARefusalSaysWhatTheAddressCannotHold)
{
    start();
    const QString chars = QStringLiteral("聊天室名称不能含空格或@、/等字符");
    struct Case {
        const char *name;
        QString typed;
        QString room;  // the room's name once opened (empty: refused)
        QString toast; // the refusal's toast
    } cases[] = {
        {"Chinese with a capital", QStringLiteral("安全小组C"), QStringLiteral("安全小组c"), {}},
        {"letters with a capital", QStringLiteral("anquanC"), QStringLiteral("anquanc"), {}},
        {"capitals at both ends", QStringLiteral("WalkD"), QStringLiteral("walkd"), {}},
        {"a full-width space", QStringLiteral("安全\u3000小组"), {}, chars},
        {"a colon", QStringLiteral("a:b"), {}, chars},
        {"a slash", QStringLiteral("a/b"), {}, chars},
        {"a control character", QStringLiteral("a") + QChar(0x7) + QStringLiteral("b"), {}, QStringLiteral("聊天室名称不能含控制字符或特殊用途的字符")},
        {"right-to-left letters beside Latin ones", QStringLiteral("\u05e9\u05dc\u05d5\u05ddA"), {},
         QStringLiteral("聊天室名称不能把从右向左书写的文字与其他文字混用")},
        {"1,026 bytes", QString(342, QChar(u'组')), {}, QStringLiteral("聊天室名称太长")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        platform::AlertView *prompt = openRoomPrompt();
        ASSERT_NE(prompt, nullptr);
        QLineEdit *field = prompt->textFieldAtIndex(0);
        ScreenDriver::click(field);
        if (c.typed.contains(QChar(0x7)))
            field->setText(c.typed); // pasted: no key types it
        else
            ScreenDriver::typeKeys(c.typed);
        ASSERT_EQ(field->text(), c.typed);
        const int presencesBefore = int(sent->presences.size());
        QList<platform::ProgressHUD *> before = ScreenDriver::overlays();
        prompt->pressButton(0);
        // The answer's toast, read in the turn that shows it.
        QStringList toasts;
        for (platform::ProgressHUD *hud : ScreenDriver::overlays())
            if (!before.contains(hud))
                toasts << hud->labelText();
        ScreenDriver::settle();
        auto *chat = qobject_cast<ChatViewController *>(top(book));
        if (c.room.isEmpty()) {
            EXPECT_EQ(toasts, QStringList{c.toast});
            EXPECT_EQ(chat, nullptr) << "no screen is pushed";
            EXPECT_EQ(sent->presences.size(), presencesBefore) << "no room was joined";
            continue;
        }
        EXPECT_TRUE(toasts.isEmpty()) << qPrintable(toasts.join(","));
        ASSERT_NE(chat, nullptr) << "the room opens";
        EXPECT_EQ(chat->title(), c.room);
        EXPECT_EQ(chat->peer(), c.room + QLatin1Char('@') + prosody.conferenceDomain());
        ASSERT_GT(sent->presences.size(), presencesBefore);
        EXPECT_EQ(sent->presences.last().attribute(QStringLiteral("to")),
                  QStringLiteral("%1@%2/王老师").arg(c.room, prosody.conferenceDomain()));
        chat->navigationController()->popViewControllerAnimated(false);
        ScreenDriver::settle();
    }
}

TEST_F(AddressBookTest, ANewRoomIsJoinedWithoutHistoryMadePersistentAndTheChosenAreInvitedAndWelcomed)
{
    start();
    // An entry without a user part in the same group: listed, chosen with the group, never invited.
    ASSERT_TRUE(rosterStore()->updateItem(
        me(), *platform::XmlElement::parse(QStringLiteral("<item jid='nobody' name='无名' subscription='both'><group>教师</group></item>"))));
    tabs->setSelectedIndex(1);
    tabs->setSelectedIndex(2);
    ScreenDriver::settle();
    ASSERT_EQ(book->groupUsers().value(0).size(), 3);

    ChatViewController *chat = createRoom(QStringLiteral(" team "));
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->title(), QStringLiteral("team"));
    EXPECT_FALSE(chat->isSingleChat());
    EXPECT_EQ(chat->peer(), QStringLiteral("team@") + prosody.conferenceDomain());

    // The join: to room/full name, with <history maxstanzas="0"/>.
    ASSERT_FALSE(sent->presences.isEmpty());
    const platform::XmlElement join = sent->presences.last();
    EXPECT_EQ(join.attribute(QStringLiteral("to")), QStringLiteral("team@%1/王老师").arg(prosody.conferenceDomain()));
    const platform::XmlElement history = join.child(QStringLiteral("x")).child(QStringLiteral("history"));
    EXPECT_EQ(history.attribute(QStringLiteral("maxstanzas")), QStringLiteral("0"));

    // Created: one invitation per chosen contact with an address, then the welcome.
    ASSERT_TRUE(waitChat([&] { return peerInvitations() == 1; }));
    QStringList invited;
    for (const auto &invite : invitesSent()) {
        invited << invite.attribute(QStringLiteral("to"));
        EXPECT_EQ(invite.childText(QStringLiteral("reason")), QStringLiteral("welcome"));
    }
    invited.sort();
    EXPECT_EQ(invited, (QStringList{member01(), QStringLiteral("sign01@") + prosody.domain()}));
    ASSERT_TRUE(waitChat([&] { return chat->messages().size() == 1; }));
    EXPECT_EQ(chat->messages().first().body, QStringLiteral("欢迎加入team"));

    // The invited peer joins and finds the welcome; the room stays (persistent). The room
    // opens to others once its configuration is in, which may be just after the welcome.
    const QString seat = QStringLiteral("team@%1/张老师").arg(prosody.conferenceDomain());
    auto seated = [&](bool error) {
        for (const auto &p : peer->presences)
            if (p.attribute(QStringLiteral("from")) == seat && (p.attribute(QStringLiteral("type")) == QStringLiteral("error")) == error)
                return true;
        return false;
    };
    for (int attempt = 0; attempt < 20 && !seated(false); ++attempt) {
        peer->presences.clear();
        platform::XmlElement presence(QStringLiteral("presence"));
        presence.setAttribute(QStringLiteral("to"), seat);
        presence.addChild(platform::XmlElement(QStringLiteral("x"), QStringLiteral("http://jabber.org/protocol/muc")));
        peer->stream.sendElement(presence);
        waitChat([&] { return seated(false) || seated(true); });
        if (!seated(false))
            testsupport::settle(200);
    }
    ASSERT_TRUE(seated(false));
    ASSERT_TRUE(waitChat([&] {
        for (const auto &m : peer->messages)
            if (m.attribute(QStringLiteral("type")) == QStringLiteral("groupchat")
                && m.childText(QStringLiteral("body")) == QStringLiteral("欢迎加入team"))
                return true;
        return false;
    }));
    platform::XmlElement disco(QStringLiteral("iq"));
    disco.setAttribute(QStringLiteral("type"), QStringLiteral("get"));
    disco.setAttribute(QStringLiteral("id"), QStringLiteral("disco1"));
    disco.setAttribute(QStringLiteral("to"), QStringLiteral("team@") + prosody.conferenceDomain());
    disco.addChild(platform::XmlElement(QStringLiteral("query"), QStringLiteral("http://jabber.org/protocol/disco#info")));
    peer->stream.sendElement(disco);
    ASSERT_TRUE(waitChat([&] {
        for (const auto &iq : peer->iqs)
            if (iq.attribute(QStringLiteral("id")) == QStringLiteral("disco1"))
                return true;
        return false;
    }));
    QStringList features;
    for (const auto &iq : peer->iqs)
        if (iq.attribute(QStringLiteral("id")) == QStringLiteral("disco1"))
            for (const auto &f : iq.child(QStringLiteral("query")).childrenNamed(QStringLiteral("feature")))
                features << f.attribute(QStringLiteral("var"));
    EXPECT_TRUE(features.contains(QStringLiteral("muc_persistent"))) << qPrintable(features.join(","));

    // The recent chats list the room.
    chat->navigationController()->popViewControllerAnimated(false);
    tabs->setSelectedIndex(1);
    ScreenDriver::settle();
    auto *recent = qobject_cast<RosterViewController *>(tabs->viewCtrls().value(1));
    ASSERT_TRUE(waitChat([&] { return recent->contacts().size() == 1; }));
    ScreenDriver::settle();
    EXPECT_TRUE(texts(recent->view(), QStringLiteral("nameLabel")).contains(QStringLiteral("team(聊天室)")));

    // Joining the same room again: it exists, so nobody is invited again.
    tabs->setSelectedIndex(2);
    ScreenDriver::settle();
    const int invitesBefore = int(invitesSent().size());
    ASSERT_NE(createRoom(QStringLiteral("team")), nullptr);
    // The room's answer to the join says whether the room was made just now; a new room's
    // invitations go out in the same turn as it counts as joined.
    ASSERT_TRUE(waitChat([&] { return book->room() && book->room()->isJoined(); }));
    EXPECT_EQ(invitesSent().size(), invitesBefore);
    EXPECT_EQ(peerInvitations(), 1);
}

// The welcome goes the way the person's messages go: kept on disk before it goes, sent
// once, filed off the interface thread. With every commit of the archive taking 300 ms (a
// slow disk), the interface is never held for one while the room is made and welcomed.
TEST_F(AddressBookTest, TheWelcomeIsKeptSentOnceAndFiledWithoutHoldingTheInterfaceOnASlowDisk)
{
    start();
    // A slow disk: each commit takes 300 ms, and meanwhile the interface thread must answer.
    auto disk = std::make_unique<testsupport::CommitWatch>(archive(), 300);
    QStringList kept;
    QObject::connect(AppDelegate::shared().xmppStreamService()->xmppOutbox(), &platform::XmppOutbox::kept, &owner,
                     [&kept](const QString &id) { kept << id; });
    tapAndSettle(header(0)->selectHeader());
    tapAndSettle(book->navigationItem()->rightBarButtonItem()->button());
    platform::AlertView *prompt = nullptr;
    ASSERT_TRUE(testsupport::waitFor([&] {
        prompt = lastAlert();
        return prompt && prompt->textFieldAtIndex(0);
    }));
    prompt->textFieldAtIndex(0)->setText(QStringLiteral("safety"));
    prompt->pressButton(0);
    ASSERT_NE(book->room(), nullptr);
    auto *chat = qobject_cast<ChatViewController *>(top(book));
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(waitChat([&] { return chat->messages().size() == 1; }));
    EXPECT_EQ(chat->messages().first().body, QStringLiteral("欢迎加入safety"));
    EXPECT_GE(disk->commits(), 1);
    EXPECT_EQ(disk->answered(), disk->commits()) << "the interface waited for the archive's commit";
    disk.reset();

    // Sent once, as the outbox sends: with the id it kept it under.
    QList<platform::XmlElement> welcomes;
    ASSERT_TRUE(waitChat([&] {
        welcomes.clear();
        for (const auto &m : sent->messages)
            if (m.childText(QStringLiteral("body")) == QStringLiteral("欢迎加入safety"))
                welcomes << m;
        return !welcomes.isEmpty() && AppDelegate::shared().xmppStreamService()->xmppOutbox()->pending().isEmpty();
    }));
    ASSERT_EQ(welcomes.size(), 1);
    EXPECT_EQ(kept, QStringList{welcomes.first().attribute(QStringLiteral("id"))});
    EXPECT_EQ(welcomes.first().child(QStringLiteral("origin-id"), QStringLiteral("urn:xmpp:sid:0")).attribute(QStringLiteral("id")),
              welcomes.first().attribute(QStringLiteral("id")));
    EXPECT_EQ(archive()->messages(QStringLiteral("safety@") + prosody.conferenceDomain(), me()).size(), 1)
        << "filed once, the room's echo of it recognised";
}

} // namespace
