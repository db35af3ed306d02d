#pragma once

#include "core/BaseViewController.h"
#include "core/DOVSlideSwitchViewDelegate.h"
#include "core/DOVSliderSwitchView.h"
#include "data/DOVDataBase.h"
#include "news/NewsDelegate.h"
#include "news/NewsTableView.h"

#include <QPointer>

// The news home of one area: the area's selected channels as tabs, each with its article
// list and banners; the first page of every channel cached and asked again when older than
// five minutes; pull-down refresh, pull-up paging, the channel editor.
class NewsViewController : public BaseViewController, public DOVSlideSwitchViewDelegate, public NewsDelegate {
    Q_OBJECT
public:
    // Articles a page; a shorter page is the channel's last.
    static constexpr int kPageSize = 15;
    explicit NewsViewController(QObject *parent = nullptr);

    QString areaId() const { return m_areaId; }
    void setAreaId(const QString &id) { m_areaId = id; }
    QString areaName() const { return m_areaName; }
    void setAreaName(const QString &name) { m_areaName = name; }
    DOVDataBase *db() const { return m_db; }
    QStringList sectionName() const { return m_sectionName; }
    DOVSliderSwitchView *sliderSwitchView() const { return m_sliderSwitchView; }
    QList<NewsTableView *> views() const;
    NewsTableView *newsTableView() const { return m_newsTableView; }
    int currentIndex() const { return m_currentIndex; }
    int pageCounter() const { return m_page; }

    // Five minutes, in milliseconds: a cached first page older than this is asked again.
    static constexpr quint64 kRefreshAfterMs = 300000;
    static QString timeFilePath();
    static QString valueKeyName(const QString &areaId) { return QStringLiteral("%1-valuekey").arg(areaId); }

    Q_INVOKABLE void leftDrawerButtonPress();
    Q_INVOKABLE void rightDrawerButtonPress();
    Q_INVOKABLE void addAction();

    void articlepath(const QString &path, const QString &articleid, int type) override;
    uint numberOfTab(DOVSliderSwitchView *) override { return uint(m_sectionName.size()); }
    QWidget *slideSwitchView(DOVSliderSwitchView *, uint index) override;
    void panLeftEdge(DOVSliderSwitchView *, platform::ScrollView::PanState state) override;
    void panRightEdge(DOVSliderSwitchView *, platform::ScrollView::PanState state) override;

    void loadSectionData();
    void afterLoadSectionData(const QVariant &reply);
    void _loadView();
    void loadData(int index);
    void afterLoadData(const QVariant &reply, int index);
    void afterLoadFromDB(const NewsTableView::Articles &rows, int index);
    void loadImageData(int index);
    void afterLoadImageData(const QVariant &reply, int index);
    void loadNewData(NewsTableView *list);
    void afterLoadNewData(const QVariant &reply, int index);
    void loadMoreData(NewsTableView *list);
    void afterLoadMoreData(const QVariant &reply, int index);
    void loadNewAndMore();
    QString getMySectionIdWithIndex(int index);
    QString getMySectionNameWithIndex(int index);

    void viewWillAppear(bool animated) override;

protected:
    void viewDidLoad() override;

private:
    // Ends the footer's load with the page the reply holds: a short one ends the channel.
    void endPage(NewsTableView *list, const QVariant &reply);
    QStringList selectedNames();
    NewsTableView *listAt(int index) const;
    NewsTableView::Articles cacheRows(const QVariant &reply, const QString &sectionId, bool store);
    void showRows(NewsTableView *list, const NewsTableView::Articles &rows);
    void writeTimes();
    void requestPage(int index, int page, std::function<void(const QVariant &)> done);

    QString m_areaId;
    QString m_areaName;
    DOVDataBase *m_db = nullptr;
    QStringList m_sectionName;
    QPointer<DOVSliderSwitchView> m_sliderSwitchView;
    QList<QPointer<NewsTableView>> m_views;
    QPointer<NewsTableView> m_newsTableView;
    int m_currentIndex = 0;
    int m_page = 1;
    QVariantMap m_times;
};
