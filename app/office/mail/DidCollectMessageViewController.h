#pragma once

#include "office/mail/DidCollectionTableView.h"
#include "office/mail/MailPaging.h"
#include "office/mail/MailRequests.h"
#include "office/mail/PushedMailScreen.h"

#include <QPointer>

class QPushButton;

// The collected folder "我的收藏", pushed from the inbox's menu: the mails the user collected,
// received or sent ("fileType" empty and "iscollection" 1), the first page when the view
// loads and on every appearance, ten more on a pull-up until a page comes back shorter. The right button switches edit mode
// ("编辑" / "确定"); the bottom bar chooses all, moves the chosen mails to the trash, cancels
// their collection, or clears the choices. The choices are one flag per listed row; a
// successful change removes its rows and stays in edit mode.
class DidCollectMessageViewController : public PushedMailScreen,
                                        public platform::TableViewDataSource,
                                        public platform::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kSelectAllTag = 100;
    static constexpr int kDeleteTag = 101;
    static constexpr int kCancelCollectTag = 102;
    static constexpr int kCancelTag = 103;

    explicit DidCollectMessageViewController(QObject *parent = nullptr);

    qint64 page() const { return m_page; }
    FileModelList messageArr() const { return m_messageArr; }
    QList<bool> selectArr() const { return m_selectArr; }
    FileModelList dalistArr1() const { return m_dalistArr1; }
    QVariantList fileIdArr() const { return m_fileIdArr; }
    QPushButton *rightbutton() const { return m_rightbutton; }
    QWidget *bottomView() const { return m_bottomView; }
    bool allselect() const { return m_allselect; }
    // The select-all button's normal-state picture: "全选-点击.png" once every row was chosen
    // one by one, "全选.png" again when one of them is not.
    QString selectAllNormalImage() const { return m_selectAllNormal; }
    DidCollectionTableView *collectionTableView() const { return m_collectionTableView; }
    QWidget *noMessageView() const { return m_noMessageView; }

    void rightbtn();
    void showbottomView();
    void hidebottomView();
    void buttonTap(QPushButton *button);
    void selectedAll(QPushButton *button);
    void canelCollect(QPushButton *button);
    void deletedMessage(QPushButton *button);
    void loadNewMessageForcollection();
    void loadMoreMessageForcollection();

    void viewWillAppear(bool animated) override;

    int numberOfRowsInSection(platform::TableView *, int) override { return int(m_messageArr.size()); }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;
    bool canEditRowAtIndexPath(platform::TableView *, platform::IndexPath) override { return true; }
    platform::TableViewCellEditingStyle editingStyleForRowAtIndexPath(platform::TableView *, platform::IndexPath) override
    {
        return platform::TableViewCellEditingStyle::None;
    }
    int heightForRowAtIndexPath(platform::TableView *, platform::IndexPath) override;
    void didSelectRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;
    void scrollViewWillEndDragging(platform::ScrollView *scrollView, QPointF velocity, QPoint *target) override;
    void scrollViewDidEndDecelerating(platform::ScrollView *scrollView) override;

protected:
    void viewDidLoad() override;

private:
    void initBottomViews();
    void _initNavButton();
    void _initTableView();
    void _loadData();
    void afterLoadMessageForCollection(const QVariant &reply);
    void afterLoadMoreMessageForCollection(const QVariant &reply);
    // The chosen rows' change ("iscollection" "0" or "isdeleted" "1"), with its toasts.
    void changeChosen(const QString &key, const QString &value, const QString &successText, const QString &failureText);
    void afterChange(const FileModelList &changed, const QVariant &reply, const QString &successText,
                     const QString &failureText);
    void setAllFlags(bool chosen);
    QPushButton *bottomButton(int tag) const;

    qint64 m_page = 1;
    FileModelList m_messageArr;
    QList<bool> m_selectArr;
    FileModelList m_dalistArr1;
    QVariantList m_fileIdArr;
    QPointer<QPushButton> m_rightbutton;
    QPointer<QWidget> m_bottomView;
    int m_lastIndex = 0;
    bool m_allselect = false;
    QString m_selectAllNormal = QStringLiteral("全选.png");
    QPointer<DidCollectionTableView> m_collectionTableView;
    QPointer<QWidget> m_noMessageView;
    MailPaging m_paging;
};
