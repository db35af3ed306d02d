#pragma once

#include "core/BaseMJTableView.h"
#include "core/BaseViewController.h"
#include "office/mail/ContactCellDelegate.h"
#include "office/mail/OrganizationCellDelegate.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/ImageView.h"
#include "platform/xmpp/XmppRoom.h"
#include "platform/xmpp/XmppStream.h"
#include "platform/xmpp/XmppRoomDelegate.h"
#include "platform/xmpp/XmppRosterStorage.h"

#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPointer>

// "通讯录", third tab of the office tab bar: the chat roster by roster group, one collapsible
// section per group and one row per contact. A row opens a one-to-one conversation. Contacts
// are chosen one by one or a whole group through its header; with two or more chosen, the
// room button asks for a room name, joins the room on the conference service without
// history, submits its configuration as a persistent room, and once the server reports the
// room as new invites the chosen contacts (reason "welcome") and posts "欢迎加入<name>".
//
// Each appearance reads the roster store again, clears the choice and collapses every group.
// A room name is trimmed and refused unless it is valid as an address's local part; a
// chosen entry whose address has no "@" is not invited. Header touches reload the table on
// the next turn of the event loop, so the touched header is not deleted under its handler.
class AdderssBookViewController : public BaseViewController,
                                  public platform::TableViewDataSource,
                                  public platform::TableViewDelegate,
                                  public OrganizationCellDelegate,
                                  public ContactCellDelegate,
                                  public platform::AlertViewDelegate,
                                  public platform::XmppRoomDelegate {
    Q_OBJECT
public:
    static constexpr int kHeaderTagBase = 100;
    static constexpr int kRoomAlertTag = 99;
    static constexpr int kTooFewAlertTag = 1000;

    explicit AdderssBookViewController(QObject *parent = nullptr);
    ~AdderssBookViewController() override;

    BaseMJTableView *addressbookTableView() const { return m_table; }
    QList<platform::XmppRosterGroup> friends() const { return m_friends; }
    QList<QList<platform::XmppRosterUser>> groupUsers() const { return m_groupUsers; }
    QList<bool> isShowList() const { return m_isShowList; }
    QList<bool> isSelectList() const { return m_isSelectList; }
    QMap<QString, platform::XmppRosterUser> liaoTianDic() const { return m_liaoTianDic; }
    QLineEdit *roomNameTextField() const { return m_roomNameTextField; }
    platform::XmppRoom *room() const { return m_room; }

    void getData();
    void groupChat();
    void liaotianshi(const QString &roomName);
    static platform::XmlElement SetGroupHistory(int maxStanzas);
    // Why a typed room name cannot name a room (empty: it can).
    static QString roomNameRefusal(const QString &name);
    void sendDefaultRoomConfig();

    void clickSpared(OrganizationCell *header) override;
    void clickSelected(OrganizationCell *header) override;
    void selectIndexPath(platform::IndexPath indexPath, ContactCell *cell) override;
    void clickedButtonAtIndex(platform::AlertView *alert, int buttonIndex) override;

    int numberOfSectionsInTableView(platform::TableView *) override;
    int numberOfRowsInSection(platform::TableView *table, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;
    int heightForRowAtIndexPath(platform::TableView *, platform::IndexPath) override;
    int heightForHeaderInSection(platform::TableView *, int) override;
    QWidget *viewForHeaderInSection(platform::TableView *table, int section) override;
    void didSelectRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;

    void xmppRoomDidCreate(platform::XmppRoom *room) override;
    void xmppRoomDidJoin(platform::XmppRoom *room) override;
    void xmppRoomDidFetchConfigurationForm(platform::XmppRoom *room, const platform::XmlElement &form) override;
    void xmppRoomDidFetchBanList(platform::XmppRoom *, const QList<platform::XmlElement> &) override {}

    void viewWillAppear(bool animated) override;

protected:
    void viewDidLoad() override;

private:
    void initViews();
    void showEmpty(bool empty);
    void reloadSoon();
    static QString key(int section, int row);

    QPointer<BaseMJTableView> m_table;
    QList<platform::XmppRosterGroup> m_friends;
    QList<QList<platform::XmppRosterUser>> m_groupUsers;
    QList<bool> m_isShowList;
    QList<bool> m_isSelectList;
    QMap<QString, platform::XmppRosterUser> m_liaoTianDic;
    QPointer<QLineEdit> m_roomNameTextField;
    QPointer<platform::XmppRoom> m_room;
    QPointer<platform::ImageView> m_noChatView;
    QPointer<QLabel> m_noChatLabel;
    bool m_reloadPending = false;
};
