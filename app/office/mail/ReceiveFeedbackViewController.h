#pragma once

#include "office/mail/FeedBackModel.h"
#include "office/mail/FileModel.h"
#include "office/mail/MailPaging.h"
#include "office/mail/MyMenuView.h"
#include "office/mail/MyMenuViewDelegate.h"
#include "office/mail/PushedMailScreen.h"
#include "core/BaseMJTableView.h"

#include <QPointer>
#include <QPushButton>
#include <memory>

// "接收反馈": the receivers of a sent mail with whether it reached them and whether they read
// it, ten at a time, narrowed by two drop-down filters (received, read). Only one filter
// menu is open at a time; a menu opens and closes in 0.35 s. The page number is advanced
// before a next-page request and never stepped back; a page shorter than ten ends the list
// (its footer says so) until the first page is loaded again. The pull is measured where the finger
// let go: a list shorter than its frame comes to rest on the footer's inset (54 points past
// the end), which alone would never pass the 30-point rule for such a list. Without a stored login the screen
// presents the login screen and sends nothing.
class ReceiveFeedbackViewController : public PushedMailScreen,
                                      public platform::TableViewDataSource,
                                      public platform::TableViewDelegate,
                                      public MyMenuViewDelegate {
    Q_OBJECT
public:
    static constexpr int kMenuMs = 350;
    static constexpr int kMenuMaxHeight = 80;
    explicit ReceiveFeedbackViewController(QObject *parent = nullptr);

    std::shared_ptr<FileModel> fileModel() const { return m_fileModel; }
    void setFileModel(std::shared_ptr<FileModel> value) { m_fileModel = value; }

    BaseMJTableView *feedbackTableView() const { return m_feedbackTableView; }
    QPushButton *receiveStateButton() const { return m_receiveStateButton; }
    QPushButton *readStateButton() const { return m_readStateButton; }
    MyMenuView *receiveStateView() const { return m_receiveStateView; }
    MyMenuView *readStateView() const { return m_readStateView; }
    QString isReceived() const { return m_isReceived; }
    QString isReaded() const { return m_isReaded; }
    qint64 pageNumber() const { return m_pageNumber; }
    QList<std::shared_ptr<FeedBackModel>> feedbackModelArray() const { return m_feedbackModelArray; }

    void loadFeedBackData();
    void loadNewData();
    void loadMoreData();
    void showReceiveStateView();
    void hideReceiveStateView();
    void showReadStateView();
    void hideReadStateView();
    void selectReceiveState();
    void selectReadState();
    void menuViewDidSelectRowAtIndex(MyMenuView *menu, int index) override;

    int numberOfRowsInSection(platform::TableView *, int) override { return int(m_feedbackModelArray.size()); }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;
    int heightForRowAtIndexPath(platform::TableView *, platform::IndexPath) override;
    void scrollViewWillEndDragging(platform::ScrollView *scrollView, QPointF velocity, QPoint *target) override;
    void scrollViewDidEndDecelerating(platform::ScrollView *scrollView) override;

protected:
    void viewDidLoad() override;

private:
    void initViews();
    QPushButton *filterButton(const QString &name, const QString &title, int x, int w);
    void slide(MyMenuView *menu, QPushButton *button, bool open);
    void request(std::function<void(const QVariant &)> done);
    void replaceRows(const QVariant &reply);

    std::shared_ptr<FileModel> m_fileModel;
    QPointer<BaseMJTableView> m_feedbackTableView;
    QPointer<QPushButton> m_receiveStateButton;
    QPointer<QPushButton> m_readStateButton;
    QPointer<MyMenuView> m_receiveStateView;
    QPointer<MyMenuView> m_readStateView;
    QString m_isReceived;
    QString m_isReaded;
    qint64 m_pageNumber = 1;
    MailPaging m_paging;
    QList<std::shared_ptr<FeedBackModel>> m_feedbackModelArray;
};
