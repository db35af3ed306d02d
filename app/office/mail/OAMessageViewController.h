#pragma once

#include "office/mail/MailRequests.h"
#include "office/mail/MenuViewDelegate.h"
#include "core/BaseMJTableView.h"
#include "core/BaseViewController.h"

#include <QMap>
#include <QPointer>

#include "office/mail/MenuView.h"
class QPushButton;

// The inbox "收件箱", root of the office tab bar's first tab: received mail ten at a time
// (first page on every appearance, reload by pulling down, next page by pulling up), the
// unread count as the badge of its own tab button, the pop-up menu (compose, sent,
// collected, trash, edit) and the edit mode whose bar slides over the tab buttons.
//
// Choices in edit mode follow the mails, keyed by fileCode: a first-page reload drops the
// choices no longer listed, and the chosen count and select-all always follow the kept
// choices, so a delete names exactly the mails shown as chosen.
//
// Without a stored login the screen presents the login screen and sends nothing.
class OAMessageViewController : public BaseViewController,
                                public platform::TableViewDataSource,
                                public platform::TableViewDelegate,
                                public MenuViewDelegate {
    Q_OBJECT
public:
    explicit OAMessageViewController(QObject *parent = nullptr);
    ~OAMessageViewController() override;

    static QStringList menuTitles();
    static constexpr int kSelectAllTag = 99;
    static constexpr int kDeleteTag = 100;
    static constexpr int kCancelTag = 101;

    qint64 page() const { return m_page; }
    FileModelList messageModelArr() const { return m_messageModelArr; }
    // The chosen mails by fileCode.
    QMap<QString, std::shared_ptr<FileModel>> selectEmailModels() const { return m_selectEmailModels; }
    int selectCount() const { return m_selectCount; }
    bool isSelectAll() const { return m_isSelectAll; }
    QVariantList fileCodeArr() const { return m_fileCodeArr; }
    BaseMJTableView *messageTableView() const { return m_messageTableView; }
    QWidget *noMessageBgView() const { return m_noMessageBgView; }
    QWidget *menuView() const { return m_menuView; }
    MenuView *popMenu() const { return m_popMenu; }
    QWidget *editView() const { return m_editView; }
    bool isEditing() const;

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
    void showEditView();
    void hideEditView();
    void buttonAction(QPushButton *button);
    void selectAll(QPushButton *button);
    void deleteChosen();
    void cancel();
    void clearData();

    void viewWillAppear(bool animated) override;

    int numberOfRowsInSection(platform::TableView *, int) override { return int(m_messageModelArr.size()); }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;
    bool canEditRowAtIndexPath(platform::TableView *, platform::IndexPath) override { return true; }
    platform::TableViewCellEditingStyle editingStyleForRowAtIndexPath(platform::TableView *, platform::IndexPath) override
    {
        return platform::TableViewCellEditingStyle::None;
    }
    int heightForRowAtIndexPath(platform::TableView *, platform::IndexPath) override;
    void didSelectRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;
    void scrollViewDidEndDecelerating(platform::ScrollView *scrollView) override;

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupMenuButton();
    void initViews();
    bool ensureLogin();
    void afterLoadMessageForReceive(const QVariant &reply);
    void afterLoadMoreMessageForReceive(const QVariant &reply);
    void afterLoadUnreadMessage(const QVariant &reply);
    void afterDelete(const QVariant &reply);
    void toggleChoice(platform::IndexPath ip);
    // Drops choices no longer listed and recomputes the count and select-all from the rest.
    void recountChoices();
    QPushButton *selectAllButton() const;
    void slideEditView(int top);

    qint64 m_page = 1;
    FileModelList m_messageModelArr;
    QMap<QString, std::shared_ptr<FileModel>> m_selectEmailModels;
    int m_selectCount = 0;
    bool m_isSelectAll = false;
    QVariantList m_fileCodeArr;
    QPointer<BaseMJTableView> m_messageTableView;
    QPointer<QWidget> m_noMessageBgView;
    QPointer<QWidget> m_menuView;
    QPointer<MenuView> m_popMenu;
    QPointer<QWidget> m_editView;
};
