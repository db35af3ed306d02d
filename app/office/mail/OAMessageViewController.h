#pragma once

#include "office/mail/MailFolderViewController.h"
#include "office/mail/MenuView.h"
#include "office/mail/MenuViewDelegate.h"

#include <QPointer>

class QPushButton;

// The inbox "收件箱", root of the office tab bar's first tab: received mail ten at a time
// (first page on every appearance, reload by pulling down, next page by pulling up), the
// unread count as the badge of its own tab button, the pop-up menu (compose, sent,
// collected, trash, edit) and the edit mode whose bar slides over the tab buttons. The
// list, its paging and the choices of edit mode are the mail folders' (MailFolderViewController).
class OAMessageViewController : public MailFolderViewController, public MenuViewDelegate {
    Q_OBJECT
public:
    explicit OAMessageViewController(QObject *parent = nullptr);
    ~OAMessageViewController() override;

    static QStringList menuTitles();
    static constexpr int kDeleteTag = 100;
    static constexpr int kCancelTag = 101;

    FileModelList messageModelArr() const { return fileModelArray(); }
    BaseMJTableView *messageTableView() const { return listView(); }
    QWidget *noMessageBgView() const { return m_noMessageBgView; }
    QWidget *menuView() const { return m_menuView; }
    MenuView *popMenu() const { return m_popMenu; }

    void loadMessageForReceive();
    void loadNewMessageForReceive();
    void loadMoreMessageForReceive();
    void loadUnreadMessage();
    void showMenu();
    void menuViewDidSelectRowAtIndex(int index) override;
    void sendMessage();
    void didSendMessage();
    void didCollectMessage();
    void didDeleteMesssage();
    void editMesssage();
    void showEditView() override;
    void hideEditView() override;

    void viewWillAppear(bool animated) override;

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    QVariantMap folderFilter() const override { return MailRequests::inboxFilter(); }
    void loadNew() override { loadNewMessageForReceive(); }
    void loadMore() override { loadMoreMessageForReceive(); }
    void firstPageShown() override;
    void openMail(const std::shared_ptr<FileModel> &mail, platform::IndexPath ip) override;
    bool hidesReadMarkForOtherValues() const override { return false; }

private:
    void setupMenuButton();
    void initViews();
    void afterLoadUnreadMessage(const QVariant &reply);

    QPointer<QWidget> m_noMessageBgView;
    QPointer<QWidget> m_menuView;
    QPointer<MenuView> m_popMenu;
};
