#pragma once

#include "core/BaseMJTableView.h"
#include "core/BaseViewController.h"

#include "platform/ui/ImageView.h"
#include "platform/xmpp/XmppMessageArchivingStorage.h"

#include <QLabel>
#include <QPointer>

// "聊天", second tab of the office tab bar: every conversation of the message archive, one row
// per partner, least recently active first, with the partner's roster nickname (a room shows
// "<room>(聊天室)"), the latest message's preview ("[图片]", "[语音]" or the text), its time
// "yyyy-MM-dd HH:mm" and an unread mark while the latest message was received. Every change
// of the archive reloads the list; an empty archive shows "no_chat.png" and "暂无聊天" in its
// place. A row opens its conversation.
class RosterViewController : public BaseViewController,
                             public platform::TableViewDataSource,
                             public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit RosterViewController(QObject *parent = nullptr);

    BaseMJTableView *tableView() const { return m_table; }
    QList<platform::XmppArchivedContact> contacts() const { return m_contacts; }
    QLabel *noChatLabel() const { return m_noChatLabel; }

    // Whether an archived contact is a room (its address holds "conference.<chat domain>").
    static bool isRoom(const QString &bareJid);
    static void playMusic();
    // Presents the chat login form; no control calls it.
    void loginXmpp();

    int numberOfRowsInSection(platform::TableView *table, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;
    int heightForRowAtIndexPath(platform::TableView *, platform::IndexPath) override;
    void didSelectRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;
    void viewWillAppear(bool animated) override;

protected:
    void viewDidLoad() override;

private:
    void initViews();
    void dataBinding();
    void controllerDidChangeContent();

    QPointer<BaseMJTableView> m_table;
    QList<platform::XmppArchivedContact> m_contacts;
    QPointer<platform::XmppMessageArchivingStorage> m_storage;
    QPointer<platform::ImageView> m_noChatView;
    QPointer<QLabel> m_noChatLabel;
};
