/*
 * Shows the archived conversations in a table that follows the message archive. The archive's
 * change signal leads to controllerDidChangeContent, which replaces m_contacts and reloads the
 * table; the table's questions about rows and cells are then answered from that list. The row
 * count also decides whether the table or the empty-state picture is visible. A tap hands the
 * row's contact to a new chat screen. initViews runs before dataBinding so that the first load
 * finds a table to reload.
 */
#include "office/chat/RosterViewController.h"
#include "office/chat/ChatCertificateAlert.h"

#include "office/chat/ChatMessageBody.h"
#include "office/chat/ChatViewController.h"
#include "office/chat/OALoginViewController.h"
#include "core/BaseNavigationController.h"
#include "office/chat/RosterCell.h"
#include "core/DrawerButtons.h"
#include "data/ServerConfig.h"
#include "data/YWDataBase.h"
#include "shell/AppDelegate.h"

#include "platform/media/SystemSound.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/xmpp/XmppJID.h"
#include "platform/xmpp/XmppStream.h"

#include <QDateTime>
#include <QFile>

RosterViewController::RosterViewController(QObject *parent) : BaseViewController(parent) {}

bool RosterViewController::isRoom(const QString &bareJid)
{
    return bareJid.contains(QStringLiteral("conference.") + ServerConfig::chatDomain());
}

void RosterViewController::playMusic()
{
    // The ":/" prefix names a Qt resource, so the fallback sound plays when the file was not built
    // into the application.
    const QString sound = QStringLiteral(":/officeSound.wav");
    if (QFile::exists(sound))
        platform::SystemSound::playFile(sound);
    else
        platform::SystemSound::playSystemSound(1002);
}

void RosterViewController::loginXmpp()
{
    presentViewController(new BaseNavigationController(new OALoginViewController), true);
}

void RosterViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("聊天"));
    DrawerButtons::addLeft(this);
    initViews();
    dataBinding();
}

void RosterViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    ChatCertificateAlert::showIfRefused();
    if (platform::TabBarController *tabs = tabBarController())
        tabs->setTabBarHidden(false);
}

void RosterViewController::initViews()
{
    m_table = new BaseMJTableView(QRect(0, 0, screenWidth(), screenHeight() - 104), platform::TableView::Style::Plain,
                                  view());
    m_table->setObjectName(QStringLiteral("rosterTableView"));
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->show();
    if (m_noChatView) {
        m_noChatView->hide();
        m_noChatLabel->hide();
    }
}

void RosterViewController::dataBinding()
{
    m_storage = AppDelegate::shared().xmppMessageArchivingCoreDataStorage();
    if (m_storage)
        connect(m_storage, &platform::XmppMessageArchivingStorage::changed, this,
                &RosterViewController::controllerDidChangeContent);
    // The signal tells only of later changes, so what the archive already holds is read once here.
    controllerDidChangeContent();
}

void RosterViewController::controllerDidChangeContent()
{
    // The own address is asked for at each change and not kept, so the list is read for whichever
    // account the stream has by then. Without a storage the list becomes empty.
    platform::XmppStream *stream = AppDelegate::shared().xmppStream();
    m_contacts = m_storage ? m_storage->contacts(stream ? stream->myJID().bare() : QString())
                           : QList<platform::XmppArchivedContact>();
    if (m_table)
        m_table->reloadData();
}

// Besides counting, this switches what is visible, so each reload that asks for the count also
// updates the empty state. The picture and its label are created together at the first empty count
// and afterwards only shown or hidden, which is why testing the picture alone covers both.
int RosterViewController::numberOfRowsInSection(platform::TableView *, int)
{
    const int n = int(m_contacts.size());
    m_table->show();
    if (n > 0) {
        if (m_noChatView) {
            m_noChatView->hide();
            m_noChatLabel->hide();
        }
        return n;
    }
    m_table->hide();
    if (!m_noChatView) {
        const int x = (screenWidth() - 128) / 2;
        m_noChatView = new platform::ImageView(view());
        m_noChatView->setObjectName(QStringLiteral("noChatView"));
        m_noChatView->setScaledContents(true);
        m_noChatView->setImage(platform::Images::named(QStringLiteral("no_chat.png")));
        m_noChatView->setGeometry(x, 150, 128, 86);
        m_noChatLabel = new QLabel(QStringLiteral("暂无聊天"), view());
        // QRect::bottom() is top + height - 1, so adding 1 puts the label right under the picture:
        // 150 + 86 = 236. On a screen 320 wide, x is 96 and the label starts at 126.
        m_noChatLabel->setGeometry(x + 30, m_noChatView->geometry().bottom() + 1, 86, 35);
    }
    m_noChatView->show();
    m_noChatLabel->show();
    return 0;
}

int RosterViewController::heightForRowAtIndexPath(platform::TableView *, platform::IndexPath) { return RosterCell::kRowHeight; }

platform::TableViewCell *RosterViewController::cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    auto *cell = qobject_cast<RosterCell *>(table->dequeueReusableCellWithIdentifier(RosterCell::identifier()));
    if (!cell) {
        cell = new RosterCell;
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
    }
    // A recycled cell still carries its former contact, so both branches set the name, and the
    // preview, time and mark are set on every call. value() gives a default contact for a row
    // outside the list, where at() would require a valid one.
    const platform::XmppArchivedContact contact = m_contacts.value(ip.row);
    // A room is titled with the part of its address before the @; a person's name comes from the
    // address book and stays blank when none is found there.
    if (isRoom(contact.bareJidStr))
        cell->nameLabel()->setText(QStringLiteral("%1(聊天室)").arg(platform::XmppJID::jidWithString(contact.bareJidStr).user()));
    else
        cell->nameLabel()->setText(YWDataBase::shareDataBase()->getName(contact.bareJidStr).value_or(QString()));
    cell->talkinglistLabel()->setText(ChatMessageBody::preview(contact.mostRecentMessageBody));
    cell->timeLabel()->setText(QDateTime::fromMSecsSinceEpoch(contact.mostRecentMessageTimestampMs)
                                   .toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    // The mark depends on the direction of the latest message alone: it shows when that message
    // came from the other side and goes once an own message is the latest.
    cell->unreadView()->setVisible(!contact.mostRecentMessageOutgoing);
    return cell;
}

void RosterViewController::didSelectRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    if (ip.row < 0 || ip.row >= m_contacts.size())
        return;
    const platform::XmppArchivedContact contact = m_contacts.at(ip.row);
    // The constructor asks whether this is a one to one chat, hence the negation.
    auto *chat = new ChatViewController(!isRoom(contact.bareJidStr));
    chat->setFromRecently(true);
    chat->setContactObject(contact);
    if (platform::NavigationController *nav = navigationController())
        nav->pushViewController(chat, true);
    table->deselectRowAtIndexPath(ip, true);
}
