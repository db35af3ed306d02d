#pragma once

#include "core/BaseTableView.h"
#include "core/DOVSlideSwitchViewDelegate.h"
#include "model/ArticleModel.h"
#include "model/ImageModel.h"
#include "news/NewsDelegate.h"

#include "platform/ui/ScrollView.h"

#include <QLabel>
#include <QPointer>
#include <memory>

// The article list of one news channel with its banner carousel at the head: rows by the
// entry's kind, cells reused by kind, taps reported to the news delegate, pans beyond the
// carousel's first or last banner handed on.
class NewsTableView : public BaseTableView {
    Q_OBJECT
public:
    using Articles = QList<std::shared_ptr<ArticleModel>>;
    using Banners = QList<std::shared_ptr<ImageModel>>;

    explicit NewsTableView(const QRect &frame, Style style = Style::Plain, QWidget *parent = nullptr);

    Articles &articles() { return m_articles; }
    void setArticles(const Articles &rows) { m_articles = rows; }
    const Banners &headerImageArray() const { return m_headerImageArray; }
    // Lays the carousel out again only for a different list than the one held.
    void setHeaderImageArray(const std::shared_ptr<Banners> &banners);

    NewsDelegate *newsdelegate() const { return m_newsdelegate; }
    void setNewsdelegate(NewsDelegate *d) { m_newsdelegate = d; }
    DOVSlideSwitchViewDelegate *slideSwitchViewDelegate() const { return m_slideDelegate; }
    void setSlideSwitchViewDelegate(DOVSlideSwitchViewDelegate *d) { m_slideDelegate = d; }

    QWidget *headerView() const { return m_headerView; }
    platform::ScrollView *bannerPager() const { return m_pager; }
    QLabel *captionLabel() const { return m_captionLabel; }
    QList<QLabel *> dots() const { return m_dots; }
    int lastDot() const { return m_lastDot; }
    // How the advertisement rows learn whether there is a network (tests set it).
    static void setNetworkCheck(std::function<bool()> check);

    void tapImageAction(int index);
    void scrollHandlePan(platform::ScrollView::PanState state);

    int numberOfRowsInSection(platform::TableView *, int) override { return int(m_articles.size()); }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;
    int heightForRowAtIndexPath(platform::TableView *, platform::IndexPath ip) override;
    void didSelectRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;
    void scrollViewDidScroll(platform::ScrollView *scrollView) override;

private:
    void _initTableHeaderView();
    void _layoutSubviews();
    // The picture view of banner i, made when first needed.
    QWidget *pictureAt(int i);
    // Pictures of advertisement rows whose size arrived: the rows are measured again.
    void pictureArrived();

    Articles m_articles;
    std::shared_ptr<Banners> m_bannerList;
    Banners m_headerImageArray;
    NewsDelegate *m_newsdelegate = nullptr;
    DOVSlideSwitchViewDelegate *m_slideDelegate = nullptr;
    QPointer<QWidget> m_headerView;
    QPointer<platform::ScrollView> m_pager;
    QPointer<QWidget> m_captionStrip;
    QPointer<QLabel> m_captionLabel;
    QPointer<QWidget> m_dotStrip;
    QList<QLabel *> m_dots;
    QList<QWidget *> m_pictures;
    QPixmap m_dotSelected, m_dotUnselected;
    int m_lastDot = 0;
    bool m_reloadQueued = false;
};
