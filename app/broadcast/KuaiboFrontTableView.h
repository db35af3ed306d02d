#pragma once

#include "broadcast/KuaiBoStore.h"
#include "broadcast/KuaiboNews.h"

#include "platform/ui/TableView.h"

#include <QWidget>

class QLabel;
class QPushButton;
class KuaiboFrontTableViewDelegate;
namespace platform {
class ActivityIndicatorView;
}

// One block of the quick-broadcast front page: a titled table that does not scroll by
// itself (the page does), with a spinner while its list is loading and a reload button
// over the whole block when loading failed. It shows a quick-broadcast batch (its first
// two records) or one category of pushed news (all records and a look-more row), and
// opens the screen a tapped row leads to.
class KuaiboFrontTableView : public QWidget,
                             public platform::TableViewDataSource,
                             public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit KuaiboFrontTableView(QWidget *parent = nullptr);

    QWidget *view() const { return m_view; }
    platform::TableView *tableView() const { return m_tableView; }
    platform::ActivityIndicatorView *actInView() const { return m_actInView; }
    QLabel *backIV() const { return m_backIV; }
    QPushButton *reloadButton() const { return m_reloadButton; }

    void setDataList(const KuaiBoMessageList &list);
    void setDataList(const KuaiboNewsList &list);
    const KuaiBoMessageList &batchList() const { return m_batch; }
    const KuaiboNewsList &newsList() const { return m_news; }
    bool hasList() const { return m_hasList; }
    bool isKuaibo() const { return m_isKuaibo; }
    bool isFail() const { return m_isFail; }
    void setIsFail(bool fail);
    KuaiboFrontTableViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(KuaiboFrontTableViewDelegate *delegate) { m_delegate = delegate; }

    void clickReloadButton();
    void stopAndHideActivityIndicator();

    // Data source and delegate of the block's table.
    int numberOfRowsInSection(platform::TableView *table, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;
    int heightForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;
    int heightForHeaderInSection(platform::TableView *table, int section) override;
    QWidget *viewForHeaderInSection(platform::TableView *table, int section) override;
    void didSelectRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setup();
    void setupTableView();
    void shown();
    void layoutSubviews();
    void openBatch(int row);
    void openNews(int row);

    QWidget *m_view;
    QLabel *m_backIV;
    platform::TableView *m_tableView;
    platform::ActivityIndicatorView *m_actInView;
    QPushButton *m_reloadButton;
    KuaiBoMessageList m_batch;
    KuaiboNewsList m_news;
    bool m_hasList = false;
    bool m_isKuaibo = false;
    bool m_isFail = false;
    KuaiboFrontTableViewDelegate *m_delegate = nullptr;
};
