/*
 * Shows one channel's rows under a paged banner carousel and turns taps on either into articlepath
 * calls on the news delegate. The carousel is built empty and hidden in the constructor;
 * setHeaderImageArray fills it through _layoutSubviews, and scrolling then adds pictures and moves
 * the selected dot and the caption. Pictures, dots and the last page number belong together and
 * are reset together when the banners change. Advertisement rows start at a provisional height and
 * are measured again once their picture is in the image cache.
 */
#include "news/NewsTableView.h"

#include "data/DOVDataService.h"
#include "data/ServerConfig.h"
#include "model/JsonValue.h"
#include "model/MediaPath.h"
#include "model/NewsKind.h"
#include "news/AdNewsCell.h"
#include "news/ArticleNewsCell.h"
#include "news/ImageNewsCell.h"

#include "platform/app/Application.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewTag.h"

#include <QTimer>

namespace {

// Shared by all lists. The check sits inside the function, so it is made at first use and does not
// depend on the order in which other statics are set up.
std::function<bool()> &networkCheck()
{
    static std::function<bool()> check = [] { return DOVDataService::isConnectionAvailable(); };
    return check;
}

int newsScreenWidth() { return platform::Application::sharedApplication().screenSize().width(); }

} // namespace

void NewsTableView::setNetworkCheck(std::function<bool()> check)
{
    // An empty function restores the default check, so heightForRowAtIndexPath never calls an
    // empty one.
    networkCheck() = check ? std::move(check) : [] { return DOVDataService::isConnectionAvailable(); };
}

NewsTableView::NewsTableView(const QRect &frame, Style style, QWidget *parent) : BaseTableView(frame, style, parent)
{
    _initTableHeaderView();
    setSeparatorInset(QMargins(0, 0, 0, 0));
}

void NewsTableView::_initTableHeaderView()
{
    const int w = newsScreenWidth();
    // Made without a parent; the table takes it over when _layoutSubviews first installs it as the
    // header.
    m_headerView = new QWidget;
    m_headerView->setObjectName(QStringLiteral("newsHeader"));
    m_headerView->resize(w, 200);
    m_pager = new platform::ScrollView(m_headerView);
    m_pager->setObjectName(QStringLiteral("bannerPager"));
    m_pager->setGeometry(0, 0, w, 200);
    m_pager->setStyleSheet(QStringLiteral("background: rgba(62, 62, 62, 0.2431);"));
    m_pager->setPagingEnabled(true);
    m_pager->setBounces(false);
    m_pager->setScrollDelegate(this);
    connect(m_pager, &platform::ScrollView::panned, this, &NewsTableView::scrollHandlePan);
    m_dotUnselected = platform::Images::named(QStringLiteral("progress_unselect.png"));
    m_dotSelected = platform::Images::named(QStringLiteral("progress_select.png"));
    m_captionStrip = new QWidget(m_headerView);
    m_captionStrip->setObjectName(QStringLiteral("captionStrip"));
    m_captionStrip->setGeometry(0, 170, w, 30);
    m_captionStrip->setAttribute(Qt::WA_StyledBackground, true);
    m_captionStrip->setStyleSheet(QStringLiteral("QWidget#captionStrip { background: rgba(255, 255, 255, 0.5); }"));
    m_captionLabel = new platform::Label(m_captionStrip); // one line, ended with an ellipsis when long
    m_captionLabel->setObjectName(QStringLiteral("captionLabel"));
    m_captionLabel->setGeometry(0, 0, 200, 30);
    m_captionLabel->setTextFormat(Qt::PlainText);
    QFont f;
    f.setPixelSize(14);
    m_captionLabel->setFont(f);
    m_headerView->hide();
}

void NewsTableView::setHeaderImageArray(const std::shared_ptr<Banners> &banners)
{
    // Compares the pointers, not the contents: an equal list in a new object is laid out again,
    // while changes made inside the held list go unnoticed. Keeping the pointer in m_bannerList
    // also stops a new list from appearing at the old address.
    if (banners == m_bannerList)
        return;
    m_bannerList = banners;
    m_headerImageArray = banners ? *banners : Banners();
    _layoutSubviews();
}

void NewsTableView::_layoutSubviews()
{
    // The old pictures and dots go before the pager is touched. The offset reset below may report
    // a scroll, and with both lists empty scrollViewDidScroll then finds nothing to build or
    // recolour.
    for (QWidget *picture : m_pictures)
        delete picture;
    m_pictures.clear();
    m_dots.clear();
    // The dots are children of the strip and are deleted with it, so m_dots has to be emptied as
    // well or it would hold dangling pointers.
    delete m_dotStrip;
    const int n = int(m_headerImageArray.size());
    const int w = m_pager->width();
    const int h = m_pager->height();
    m_pager->setContentSize(QSize(n * w, h));
    m_pager->setContentOffset(QPoint(0, 0));
    // Picture views are made for the banners in view and beside it, as the carousel moves:
    // a reply of thousands of banners costs no more than a few.
    m_pictures = QList<QWidget *>(n, nullptr);
    // Banner 0 and its right neighbour are enough at offset 0; scrollViewDidScroll asks for the
    // others.
    for (int i = 0; i < qMin(n, 2); ++i)
        pictureAt(i);
    if (n > 0)
        m_captionLabel->setText(QStringLiteral("   %1").arg(JsonValue::text(m_headerImageArray[0]->ARTICLENAME())));
    const int sw = newsScreenWidth();
    m_dotStrip = new QWidget(m_captionStrip);
    m_dotStrip->setObjectName(QStringLiteral("dotStrip"));
    // Each dot takes 14 pixels, 8 for the dot and 6 for the gap, and the strip ends at the right
    // edge. With 5 banners on a 375 wide screen it is 70 wide and starts at 305.
    m_dotStrip->setGeometry(sw - n * 14, (m_captionStrip->height() - 16) / 2, n * 14, 16);
    // Dots for a reasonable number of banners; beyond the strip's width they would not show.
    for (int i = 0; i < n && i * 14 < sw; ++i) {
        auto *dot = new QLabel(m_dotStrip);
        dot->setGeometry(i * 14, 4, 8, 8);
        dot->setScaledContents(true);
        dot->setPixmap(i == 0 ? m_dotSelected : m_dotUnselected);
        dot->setProperty("selected", i == 0);
        m_dots << dot;
    }
    m_dotStrip->show();
    const bool any = n > 0;
    m_pager->setVisible(any);
    m_captionStrip->setVisible(any);
    m_headerView->setVisible(any);
    // The header stays the table's (the table would delete a header it lets go); without
    // banners it takes no room.
    m_headerView->resize(sw, any ? 200 : 0);
    if (any)
        m_lastDot = 0;
    // Only the first layout installs the header. Later ones keep the same widget and reload, so
    // that the table takes up its new height.
    if (tableHeaderView() != m_headerView)
        setTableHeaderView(m_headerView);
    else
        reloadData();
    // Set once more after the table has handled the header, so that the number of banners has the
    // last word on whether it shows.
    m_headerView->setVisible(any);
}

QWidget *NewsTableView::pictureAt(int i)
{
    if (i < 0 || i >= m_pictures.size())
        return nullptr;
    // A null entry means not made yet, so repeated scroll reports over the same page cost nothing.
    if (m_pictures[i])
        return m_pictures[i];
    const int w = m_pager->width();
    auto *picture = new platform::ImageView(m_pager->contentView());
    picture->setGeometry(i * w, 0, w, m_pager->height());
    picture->setScaledContents(true);
    platform::ViewTag::setTag(picture, 200 + i);
    // The handler keeps the index, not the banner. That holds because every picture is deleted
    // when the list changes, so an index cannot outlive its list.
    new platform::TapGestureRecognizer(picture, [this, i](QWidget *) { tapImageAction(i); });
    picture->setImageWithURL(QUrl(MediaPath::ifRelative(ServerConfig::CMSBaseURL(), m_headerImageArray[i]->IMAGEPATH())));
    picture->show();
    m_pictures[i] = picture;
    return picture;
}

void NewsTableView::scrollViewDidScroll(platform::ScrollView *scrollView)
{
    if (scrollView != m_pager)
        return;
    const int w = newsScreenWidth();
    // Whole division, so a page counts only once its left edge is reached: at width 375, offset
    // 740 is still page 1 and 750 is page 2. Building one page to each side covers the neighbour
    // already sliding into view.
    const int page = w > 0 ? m_pager->contentOffset().x() / w : 0;
    for (int i = page - 1; i <= page + 1; ++i)
        pictureAt(i);
    // A single banner has no other page to mark, and its caption was set by _layoutSubviews.
    if (m_dots.size() <= 1)
        return;
    if (page >= 0 && page < m_dots.size()) {
        m_dots[page]->setPixmap(m_dotSelected);
        m_dots[page]->setProperty("selected", true);
    }
    // Going from page 1 to page 2, dot 2 is already lit above; here dot 1 is cleared and the
    // caption changes to banner 2. Reports within the same page skip this.
    if (page != m_lastDot && m_lastDot >= 0 && m_lastDot < m_dots.size()) {
        m_dots[m_lastDot]->setPixmap(m_dotUnselected);
        m_dots[m_lastDot]->setProperty("selected", false);
        if (page >= 0 && page < m_headerImageArray.size())
            m_captionLabel->setText(QStringLiteral("   %1").arg(JsonValue::text(m_headerImageArray[page]->ARTICLENAME())));
    }
    m_lastDot = page;
}

void NewsTableView::scrollHandlePan(platform::ScrollView::PanState state)
{
    if (!m_slideDelegate)
        return;
    const int x = m_pager->contentOffset().x();
    // Only pans at either end go on to the delegate. Three banners at width 375 make 1125 of
    // content, so the right end starts at offset 750.
    if (x <= 0)
        m_slideDelegate->panLeftEdge(nullptr, state);
    else if (x >= m_pager->contentSize().width() - m_pager->width())
        m_slideDelegate->panRightEdge(nullptr, state);
}

void NewsTableView::tapImageAction(int index)
{
    if (index < 0 || index >= m_headerImageArray.size() || !m_newsdelegate)
        return;
    const ImageModel &banner = *m_headerImageArray[index];
    m_newsdelegate->articlepath(NewsKind::openAddress(banner.JUMPPATH(), banner.ARTICLEPATH()),
                                JsonValue::text(banner.ARTICLEID()), int(NewsKind::typeOf(banner.TYPEID())));
}

platform::TableViewCell *NewsTableView::cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    // value() gives a null pointer for a row outside the list; the type is then an invalid
    // QVariant and still leads to a cell below.
    const auto model = m_articles.value(ip.row);
    const QVariant type = model ? model->TYPEID() : QVariant();
    platform::TableViewCell *reused = table->dequeueReusableCellWithIdentifier(NewsKind::reuseIdentifier(type));
    switch (NewsKind::cellFor(type)) {
    case NewsKind::Cell::Article: {
        // The cast gives null both when nothing was waiting for reuse and when the waiting cell is
        // of another class; either way a new cell is made.
        auto *cell = qobject_cast<ArticleNewsCell *>(reused);
        if (!cell)
            cell = new ArticleNewsCell;
        cell->setModel(model);
        return cell;
    }
    case NewsKind::Cell::ImageSet: {
        auto *cell = qobject_cast<ImageNewsCell *>(reused);
        if (!cell)
            cell = new ImageNewsCell;
        cell->setModel(model);
        return cell;
    }
    // Leaves the switch for the advertisement cell built after it, which also serves any value
    // without a case of its own.
    case NewsKind::Cell::Ad:
        break;
    }
    auto *cell = qobject_cast<AdNewsCell *>(reused);
    if (!cell)
        cell = new AdNewsCell;
    cell->setModel(model);
    return cell;
}

int NewsTableView::heightForRowAtIndexPath(platform::TableView *, platform::IndexPath ip)
{
    const auto model = m_articles.value(ip.row);
    if (!model)
        return 130;
    if (NewsKind::hasFixedHeight(model->TYPEID()))
        return int(NewsKind::fixedHeight(model->TYPEID()));
    // Without a network the row stays at 120 and the image cache is not asked.
    if (!networkCheck()())
        return 120;
    // The picture's size, without blocking: from the image cache, else 120 until it arrives
    // and the rows are measured again.
    const QUrl url(AdNewsCell::address(*model));
    if (url.isEmpty())
        return 120;
    const QImage image = platform::ImageCache::sharedCache().cachedImage(url);
    if (image.isNull()) {
        QPointer<NewsTableView> self(this);
        platform::ImageCache::sharedCache().imageWithURL(url, this, [self](const QImage &arrived) {
            // A null picture must not cause a reload: the row would be measured again, ask again
            // and could repeat without end. It simply stays at 120.
            if (self && !arrived.isNull())
                self->pictureArrived();
        });
        return 120;
    }
    return int(NewsKind::adRowHeight(image.width(), image.height(), true));
}

void NewsTableView::pictureArrived()
{
    // Several pictures arriving together cost one new measuring.
    if (m_reloadQueued)
        return;
    m_reloadQueued = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the reload, so a picture arriving while the rows are measured can queue
        // another round. The zero timer also keeps the reload out of a measuring that may be under
        // way.
        m_reloadQueued = false;
        reloadData();
    });
}

void NewsTableView::didSelectRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    const auto model = m_articles.value(ip.row);
    if (model && m_newsdelegate)
        m_newsdelegate->articlepath(NewsKind::openAddress(model->JUMPPATH(), model->ARTICLEPATH()),
                                    JsonValue::text(model->ARTICLEID()), int(NewsKind::typeOf(model->TYPEID())));
    // Done even when there is no model or delegate, so the row does not stay highlighted.
    table->deselectRowAtIndexPath(ip, true);
}
