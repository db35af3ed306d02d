#pragma once

#include "broadcast/KuaiboNews.h"

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <QPointer>
#include <QVariant>

#include "platform/ui/RefreshControl.h"

#include <QNetworkReply>

// The older pushed news of one category, a page of day groups at a time: each group is a
// section; pulling up at the end asks for the items older than the last one shown. A tap
// opens the item's page with the praise and share bar.
class LookMoreTableViewController : public platform::ViewController,
                                    public platform::TableViewDataSource,
                                    public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit LookMoreTableViewController(QObject *parent = nullptr);
    ~LookMoreTableViewController() override;

    static QString path() { return QStringLiteral("newsInfo/getMorePushNewsListToInterface.action"); }

    QString newsCategoryCode() const { return m_newsCategoryCode; }
    void setNewsCategoryCode(const QString &code) { m_newsCategoryCode = code; }
    QString titleString() const { return m_titleString; }
    void setTitleString(const QString &title) { m_titleString = title; }
    const QList<KuaiboNewsList> &modelArray() const { return m_modelArray; }
    // The paging key: nothing before the first page.
    QVariant endTime() const { return m_endTime; }
    platform::TableView *tableView() const { return m_tableView; }
    platform::RefreshControl *footerView() const { return m_footerView; }
    bool isRequesting() const { return m_request != nullptr; }

    void setupLeftButton();
    Q_INVOKABLE void leftDrawerButtonPress();
    void requestPushNews();
    void setupLastModel();
    void refreshViewBeginRefreshing();

    int numberOfSectionsInTableView(platform::TableView *) override;
    int numberOfRowsInSection(platform::TableView *, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;
    int heightForRowAtIndexPath(platform::TableView *, platform::IndexPath) override { return 90; }
    void didSelectRowAtIndexPath(platform::TableView *, platform::IndexPath ip) override;

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void received(const QVariant &reply);

    QString m_newsCategoryCode;
    QString m_titleString;
    QList<KuaiboNewsList> m_modelArray;
    QVariant m_endTime;
    QPointer<platform::TableView> m_tableView;
    QPointer<platform::RefreshControl> m_footerView;
    QPointer<QNetworkReply> m_request;
};
