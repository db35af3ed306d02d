/*
 * Shows the roster as collapsible groups, keeps a choice of contacts, and turns that choice into a
 * chat room. The table draws from parallel lists indexed by section, which getData rebuilds
 * together, while the choice is a map keyed by section and row, so it holds only as long as those
 * lists do. Touches change this state first and the table is then reloaded from it. Room creation
 * runs from the name alert through liaotianshi, after which the room's delegate callbacks submit
 * the configuration and send the invitations.
 */
#include "office/chat/AdderssBookViewController.h"
#include "office/chat/ChatCertificateAlert.h"

#include "office/chat/ChatViewController.h"
#include "office/mail/ContactCell.h"
#include "office/mail/OrganizationCell.h"
#include "account/OAAcountTool.h"
#include "core/DrawerButtons.h"
#include "data/ServerConfig.h"
#include "shell/AppDelegate.h"
#include "shell/XmppStreamService.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewTag.h"
#include "platform/xmpp/XmppRoom.h"
#include "platform/xmpp/XmppStream.h"

#include <QPushButton>
#include <QTimer>

using platform::XmlElement;
using platform::XmppJID;
using platform::XmppRoom;

namespace {

QPixmap addressMark(bool chosen)
{
    return platform::Images::named(chosen ? QStringLiteral("user_select.png") : QStringLiteral("user_unselect.png"));
}

// A mark's chosen state is kept on the button as its "selected" property (a checkable button
// would flip itself before its handler could read the state it had when touched).
void setMark(QPushButton *button, bool chosen)
{
    button->setProperty("selected", chosen);
    button->setIcon(addressMark(chosen));
}

bool isMarked(const QPushButton *button) { return button->property("selected").toBool(); }

} // namespace

AdderssBookViewController::AdderssBookViewController(QObject *parent) : BaseViewController(parent) {}

AdderssBookViewController::~AdderssBookViewController()
{
    // The room is a child object, deleted only after this body has run, so it must stop knowing
    // this delegate before then.
    if (m_room)
        m_room->removeDelegate(this);
}

// Section 2, row 5 gives "2-5". The key names a position and not a person, so it means something
// else once the roster lists are rebuilt.
QString AdderssBookViewController::key(int section, int row) { return QStringLiteral("%1-%2").arg(section).arg(row); }

void AdderssBookViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("通讯录"));
    DrawerButtons::addLeft(this);
    navigationItem()->setRightBarButtonItem(platform::BarButtonItem::withImage(
        platform::Images::named(QStringLiteral("txl_qunliao_btn.png")), QStringLiteral("groupChatButton"), this,
        [this] { groupChat(); }, QSize(44, 44)));
    initViews();
}

void AdderssBookViewController::initViews()
{
    m_table = new BaseMJTableView(QRect(0, 0, screenWidth(), screenHeight() - 64 - 49), platform::TableView::Style::Plain,
                                  view());
    m_table->setObjectName(QStringLiteral("addressbookTableView"));
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->show();
    if (m_noChatView) {
        m_noChatView->hide();
        m_noChatLabel->hide();
    }
}

void AdderssBookViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    ChatCertificateAlert::showIfRefused();
    if (platform::TabBarController *tabs = tabBarController())
        tabs->setTabBarHidden(false);
    // The choice goes before the roster is read again: its keys are positions in the old lists,
    // and the reload inside getData draws the marks from this map.
    m_liaoTianDic.clear();
    getData();
}

// Rebuilds the four lists in step, so that one section index is valid in all of them. Without a
// roster store they stay empty and the table shows no groups. The chosen contacts are not cleared
// here; a caller that replaces the roster has to do that too.
void AdderssBookViewController::getData()
{
    m_friends.clear();
    m_groupUsers.clear();
    m_isShowList.clear();
    m_isSelectList.clear();
    platform::XmppRosterStorage *store = AppDelegate::shared().xmppRosterStorage();
    platform::XmppStream *stream = AppDelegate::shared().xmppStream();
    if (store)
        m_friends = store->groups(stream ? stream->myJID().bare() : QString());
    for (const auto &group : std::as_const(m_friends)) {
        m_groupUsers.append(group.users);
        m_isShowList.append(false);
        m_isSelectList.append(false);
    }
    if (m_table)
        m_table->reloadData();
}

void AdderssBookViewController::showEmpty(bool empty)
{
    // The picture and its label are built the first time the roster is empty and afterwards only
    // shown or hidden.
    if (empty && !m_noChatView) {
        const int x = (screenWidth() - 128) / 2;
        m_noChatView = new platform::ImageView(view());
        m_noChatView->setObjectName(QStringLiteral("noChatView"));
        m_noChatView->setImage(platform::Images::named(QStringLiteral("no_chat.png")));
        m_noChatView->setScaledContents(true);
        m_noChatView->setGeometry(x, 150, 128, 86);
        m_noChatLabel = new QLabel(QStringLiteral("暂无联系人"), view());
        // QRect::bottom() is top + height - 1, here 150 + 86 - 1 = 235, so adding 1 starts the
        // label at 236, directly below the picture.
        m_noChatLabel->setGeometry(x + 30, m_noChatView->geometry().bottom() + 1, 86, 35);
    }
    if (m_noChatView) {
        m_noChatView->setVisible(empty);
        m_noChatLabel->setVisible(empty);
    }
    if (m_table)
        m_table->setVisible(!empty);
}

int AdderssBookViewController::numberOfSectionsInTableView(platform::TableView *)
{
    // The switch between table and empty picture hangs on the table asking for its sections, so a
    // reload after getData needs no separate call for it.
    showEmpty(m_friends.isEmpty());
    return int(m_friends.size());
}

int AdderssBookViewController::numberOfRowsInSection(platform::TableView *, int section)
{
    if (m_table)
        m_table->show();
    // A collapsed group reports no rows although its users stay in m_groupUsers, so its contacts
    // can still be chosen through the header.
    if (section < 0 || section >= m_groupUsers.size() || !m_isShowList.value(section))
        return 0;
    return int(m_groupUsers.at(section).size());
}

int AdderssBookViewController::heightForRowAtIndexPath(platform::TableView *, platform::IndexPath)
{
    return ContactCell::kRowHeight;
}

int AdderssBookViewController::heightForHeaderInSection(platform::TableView *, int) { return OrganizationCell::kHeight; }

QWidget *AdderssBookViewController::viewForHeaderInSection(platform::TableView *, int section)
{
    if (section < 0 || section >= m_friends.size())
        return nullptr;
    auto *header = new OrganizationCell;
    header->setOrganizationdelegate(this);
    // The tag carries the section to the header's touch handlers: section 3 is stored as 103, and
    // they subtract the base again.
    platform::ViewTag::setTag(header, section + kHeaderTagBase);
    header->setStyleSheet(QStringLiteral("#OrganizationCell{background-color:white;border:0.6px solid rgb(211,211,211);}"));
    // The header is new on each call, so its mark and arrow are set from the lists; anything kept
    // only on the old header is lost at a reload.
    setMark(header->selectHeader(), m_isSelectList.value(section));
    header->arrowImageBtn()->setProperty("selected", m_isShowList.value(section));
    header->arrowImageBtn()->setIcon(platform::Images::named(
        m_isShowList.value(section) ? QStringLiteral("arrow_down.png") : QStringLiteral("arrow_right.png")));
    header->nameLabel()->setText(m_friends.at(section).name);
    return header;
}

platform::TableViewCell *AdderssBookViewController::cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    auto *cell = qobject_cast<ContactCell *>(table->dequeueReusableCellWithIdentifier(ContactCell::identifier()));
    if (!cell)
        cell = ContactCell::cell();
    // A reused cell still carries the delegate, position, mark and name of its former row, so all
    // four are set each time. The mark comes from the map, which lets a choice survive collapsing
    // and reopening the group.
    cell->setDelegate(this);
    cell->setIndexPath(ip);
    setMark(cell->selectButton(), m_liaoTianDic.contains(key(ip.section, ip.row)));
    cell->nameLabel()->setText(m_groupUsers.value(ip.section).value(ip.row).displayName);
    return cell;
}

void AdderssBookViewController::didSelectRowAtIndexPath(platform::TableView *, platform::IndexPath ip)
{
    if (ip.section < 0 || ip.section >= m_groupUsers.size() || ip.row < 0 || ip.row >= m_groupUsers.at(ip.section).size())
        return;
    // The flag is true for a talk with one contact; the room path in clickedButtonAtIndex passes
    // false.
    auto *chat = new ChatViewController(true);
    chat->setUserObject(m_groupUsers.at(ip.section).at(ip.row));
    if (platform::NavigationController *nav = navigationController())
        nav->pushViewController(chat, true);
}

void AdderssBookViewController::selectIndexPath(platform::IndexPath ip, ContactCell *cell)
{
    if (ip.section < 0 || ip.section >= m_groupUsers.size() || ip.row < 0 || ip.row >= m_groupUsers.at(ip.section).size())
        return;
    // The state is read from the button before anything changes, and then the map and the mark are
    // both moved to the opposite state. They must change together, because the next reload draws
    // the mark from the map.
    const bool chosen = isMarked(cell->selectButton());
    if (chosen)
        m_liaoTianDic.remove(key(ip.section, ip.row));
    else
        m_liaoTianDic.insert(key(ip.section, ip.row), m_groupUsers.at(ip.section).at(ip.row));
    setMark(cell->selectButton(), !chosen);
}

void AdderssBookViewController::clickSelected(OrganizationCell *header)
{
    const int s = platform::ViewTag::tag(header) - kHeaderTagBase;
    if (s < 0 || s >= m_isSelectList.size())
        return;
    // The check against m_isSelectList covers this access too, since getData gives both lists the
    // same length.
    const auto &users = m_groupUsers.at(s);
    if (m_isSelectList.at(s)) {
        setMark(header->selectHeader(), false);
        for (int row = 0; row < users.size(); ++row)
            m_liaoTianDic.remove(key(s, row));
    } else {
        setMark(header->selectHeader(), true);
        // Rows chosen singly before are inserted under the same key again, so nobody is counted
        // twice.
        for (int row = 0; row < users.size(); ++row)
            m_liaoTianDic.insert(key(s, row), users.at(row));
    }
    m_isSelectList[s] = !m_isSelectList.at(s);
    reloadSoon();
}

void AdderssBookViewController::clickSpared(OrganizationCell *header)
{
    const int s = platform::ViewTag::tag(header) - kHeaderTagBase;
    if (s < 0 || s >= m_isShowList.size())
        return;
    // Only the flag and the property change here; the arrow's picture and the rows follow when the
    // reload builds the header again.
    m_isShowList[s] = !m_isShowList.at(s);
    header->arrowImageBtn()->setProperty("selected", m_isShowList.at(s));
    reloadSoon();
}

void AdderssBookViewController::reloadSoon()
{
    // Several touches within one turn of the event loop share a single reload.
    if (m_reloadPending)
        return;
    m_reloadPending = true;
    QPointer<AdderssBookViewController> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        // Cleared before the reload, so a request made while the table reloads queues another one
        // instead of being dropped.
        self->m_reloadPending = false;
        if (self->m_table)
            self->m_table->reloadData();
    });
}

void AdderssBookViewController::groupChat()
{
    // The count is of map entries across all groups: one contact from each of two groups is
    // enough. The alert has no delegate, so closing it calls nothing here.
    if (m_liaoTianDic.size() < 2) {
        auto *alert = new platform::AlertView(QStringLiteral("提示"), QStringLiteral("请至少选择两位联系人"), nullptr,
                                              QStringLiteral("确定"), {});
        alert->setTag(kTooFewAlertTag);
        alert->show();
        return;
    }
    // The create button must keep the first place: clickedButtonAtIndex goes on only for index 0.
    auto *alert = new platform::AlertView(QStringLiteral("聊天室"), QString(), this, QStringLiteral("创建"),
                                          {QStringLiteral("取消")});
    alert->setTag(kRoomAlertTag);
    alert->setAlertViewStyle(platform::AlertView::Style::PlainTextInput);
    alert->show(); // the field exists once the alert is built
    m_roomNameTextField = alert->textFieldAtIndex(0);
    if (m_roomNameTextField)
        m_roomNameTextField->setPlaceholderText(QStringLiteral("请输入聊天室名字"));
}

// Checks the typed name, then joins the room before the conversation screen is pushed. Other
// alerts and other buttons are ignored by tag and index. If the text field is already gone, the
// name counts as empty and is refused.
void AdderssBookViewController::clickedButtonAtIndex(platform::AlertView *alert, int buttonIndex)
{
    if (alert->tag() != kRoomAlertTag || buttonIndex != 0)
        return;
    const QString name = m_roomNameTextField ? m_roomNameTextField->text().trimmed() : QString();
    if (name.isEmpty()) {
        showTextMessage(QStringLiteral("名称不能为空"));
        return;
    }
    // The name becomes the room address's local part: refuse what the address rules refuse,
    // saying why, instead of joining an address the server cannot have. What the rules only
    // fold (capitals to small letters) is a valid name: the room is the folded address.
    const QString refusal = roomNameRefusal(name);
    if (!refusal.isEmpty()) {
        showTextMessage(refusal);
        return;
    }
    // liaotianshi builds its address from the same name and domain; the two must stay alike, or
    // the screen would show a different room from the one joined.
    const XmppJID roomJID = XmppJID::jidWithUser(name, ServerConfig::conferenceDomain());
    auto *chat = new ChatViewController(false);
    chat->setRoomJID(roomJID);
    liaotianshi(name);
    if (platform::NavigationController *nav = navigationController())
        nav->pushViewController(chat, true);
}

QString AdderssBookViewController::roomNameRefusal(const QString &name)
{
    switch (XmppJID::nodeprepFault(name)) {
    case XmppJID::PrepFault::None:
        return QString();
    case XmppJID::PrepFault::Empty:
        return QStringLiteral("名称不能为空");
    case XmppJID::PrepFault::TooLong:
        return QStringLiteral("聊天室名称太长");
    case XmppJID::PrepFault::MixedDirection:
        return QStringLiteral("聊天室名称不能把从右向左书写的文字与其他文字混用");
    case XmppJID::PrepFault::Prohibited:
        // One fault covers two messages, so the name is searched for the characters a person can
        // see and correct. "a/b" gets the first message; a name whose only fault is a control
        // character that is not a space gets the one below.
        for (const QChar c : name)
            if (c.isSpace() || QStringLiteral("\"&'/:<>@").contains(c))
                return QStringLiteral("聊天室名称不能含空格或@、/等字符");
        return QStringLiteral("聊天室名称不能含控制字符或特殊用途的字符");
    case XmppJID::PrepFault::Unusable:
        // Leaves the switch for the general message at the end, which also serves a fault that has
        // no case of its own.
        break;
    }
    return QStringLiteral("聊天室名称含有无法使用的字符");
}

XmlElement AdderssBookViewController::SetGroupHistory(int maxStanzas) { return XmppRoom::historyElement(maxStanzas); }

// Replaces the current room, if there is one, with a new one for this name and joins it. The
// screen keeps a single room at a time. Without the service or the stream it returns early and the
// former room stays as it was.
void AdderssBookViewController::liaotianshi(const QString &roomName)
{
    XmppStreamService *service = AppDelegate::shared().xmppStreamService();
    platform::XmppStream *stream = AppDelegate::shared().xmppStream();
    if (!service || !stream)
        return;
    const XmppJID roomJID = XmppJID::jidWithUser(roomName, ServerConfig::conferenceDomain());
    if (m_room) {
        // The delegate is taken off first, so nothing the old room reports while it shuts down is
        // handled as news of the new one.
        m_room->removeDelegate(this);
        m_room->deactivate();
        m_room->deleteLater();
    }
    m_room = new XmppRoom(service->roomStorage(), roomJID, this);
    stream->setEnableBackgroundingOnSocket(true);
    // The room needs its stream before the join and the form request below can be sent.
    m_room->activate(stream);
    // The service is looked up for each message and not captured, so the sender holds no pointer
    // that could go stale; with no service it returns false.
    m_room->setMessageSender([](const XmlElement &message) {
        XmppStreamService *chat = AppDelegate::shared().xmppStreamService();
        return chat && chat->sendMessage(message);
    });
    // The limit of 0 asks the server for none of the room's earlier messages.
    m_room->joinRoomUsingNickname(OAAcountTool::getOAUserRealName(), SetGroupHistory(0));
    m_room->fetchConfigurationForm();
    m_room->addDelegate(this);
}

void AdderssBookViewController::xmppRoomDidCreate(XmppRoom *room)
{
    // The choice is read when the server reports the new room, not when the name was confirmed, so
    // it has to stay untouched in between.
    for (const auto &user : std::as_const(m_liaoTianDic)) {
        const qsizetype at = user.jidStr.indexOf(QLatin1Char('@'));
        if (at < 0)
            continue; // no user part: nobody to invite
        room->inviteUser(user.jidStr.left(at) + QLatin1Char('@') + user.jidStr.mid(at + 1), QStringLiteral("welcome"));
    }
    XmlElement message(QStringLiteral("message"));
    // A groupchat message goes to the room's bare address, which passes it on to everyone present.
    // The greeting takes the room's name from that address and not from the typed text.
    message.setAttribute(QStringLiteral("to"), room->roomJID().bare());
    message.setAttribute(QStringLiteral("type"), QStringLiteral("groupchat"));
    XmlElement body(QStringLiteral("body"));
    body.setText(QStringLiteral("欢迎加入%1").arg(room->roomJID().user()));
    message.addChild(body);
    // Kept on disk before it goes and sent once, as what the person types: the room's
    // presence for us came just before, so it goes at once.
    if (XmppStreamService *service = AppDelegate::shared().xmppStreamService())
        service->sendMessage(message);
}

void AdderssBookViewController::xmppRoomDidJoin(XmppRoom *room)
{
    // The form that comes back is handled in xmppRoomDidFetchConfigurationForm, which submits it
    // with persistence switched on.
    room->fetchConfigurationForm();
    room->fetchBanList();
    room->fetchMembersList();
    room->fetchModeratorsList();
}

void AdderssBookViewController::xmppRoomDidFetchConfigurationForm(XmppRoom *room, const XmlElement &form)
{
    // The server's form is const, so the answer is edited in a copy, and every other field goes
    // back with the value the server offered.
    XmlElement copy = form;
    for (XmlElement &field : copy.children()) {
        if (field.name() != QLatin1String("field")
            || field.attribute(QStringLiteral("var")) != QLatin1String("muc#roomconfig_persistentroom"))
            continue;
        // The first child makes way for the new value: a field holding 0 ends up holding 1, not
        // both. A field without children just gains the value, and a form without this field is
        // submitted unchanged.
        if (!field.children().isEmpty())
            field.children().removeFirst();
        XmlElement value(QStringLiteral("value"));
        value.setText(QStringLiteral("1"));
        field.addChild(value);
    }
    room->configureRoomUsingOptions(copy);
}

void AdderssBookViewController::sendDefaultRoomConfig()
{
    if (!m_room)
        return;
    // Builds a submit form from nothing, with two fields, instead of editing one the server sent.
    XmlElement form(QStringLiteral("x"), QStringLiteral("jabber:x:data"));
    form.setAttribute(QStringLiteral("type"), QStringLiteral("submit"));
    // The helper captures the form by reference, so each call appends one field with a single
    // value to it.
    auto field = [&form](const QString &var, const QString &type, const QString &text) {
        XmlElement f(QStringLiteral("field"));
        f.setAttribute(QStringLiteral("var"), var);
        f.setAttribute(QStringLiteral("type"), type);
        XmlElement value(QStringLiteral("value"));
        value.setText(text);
        f.addChild(value);
        form.addChild(f);
    };
    field(QStringLiteral("muc#roomconfig_persistentroom"), QStringLiteral("boolean"), QStringLiteral("1"));
    // The owner's address is put together from the account's real name and the chat domain: "li"
    // and "d" give "li@d".
    field(QStringLiteral("muc#roomconfig_roomowners"), QStringLiteral("jid-multi"),
          OAAcountTool::getOAUserRealName() + QLatin1Char('@') + ServerConfig::chatDomain());
    m_room->configureRoomUsingOptions(form);
}
