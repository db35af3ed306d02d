/*
 * Lays out one picture page per book in a paging scroll view and reports taps to a delegate. The
 * scroll view calls scrollViewDidScroll, which turns the offset into m_currentPage and moves the
 * dots; a tap on a picture passes that same number on. Page frames are taken from the scroll
 * view's size at the moment the books are set, so the view must have its size before that.
 */
#include "books/LoopView.h"

#include "data/ServerConfig.h"
#include "model/BookReplies.h"

#include "platform/net/RequestAddress.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <cmath>

LoopView::LoopView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("loopView"));
    m_scrollView = new platform::ScrollView(this);
    m_scrollView->setObjectName(QStringLiteral("loopScrollView"));
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setBounces(false);
    m_scrollView->setShowsIndicators(false);
    m_scrollView->setScrollDelegate(this);
    m_pageControl = new platform::PageControl(this);
    m_pageControl->setObjectName(QStringLiteral("pageControl"));
}

void LoopView::setBookModelArray(const QList<std::shared_ptr<BookListenModel>> &books)
{
    m_bookModelArray = books;
    m_pageControl->setNumberOfPages(int(books.size()));
    const int w = m_scrollView->width(), h = m_scrollView->height();
    for (int i = 0; i < books.size(); ++i) {
        auto *page = new platform::ImageView(m_scrollView->contentView());
        page->setObjectName(QStringLiteral("loopPage"));
        page->setScaledContents(true);
        page->setGeometry(i * w, 0, w, h);
        page->setImageWithURL(platform::RequestAddress::fromText(BookReplies::bannerAddress(ServerConfig::BookBaseURL(), *books[i])),
                              platform::Images::named(QStringLiteral("主图大1.png")));
        page->setProperty("tag", i);
        page->show();
        new platform::TapGestureRecognizer(page, [this](QWidget *) { clickImageView(); });
        m_pages.append(page);
    }
    m_scrollView->setContentSize(QSize(width() * int(books.size()), height()));
}

qint64 LoopView::pageForOffset(double x, double width)
{
    // A view that is not laid out yet has no width to divide by; it counts as page 0.
    if (width <= 0)
        return 0;
    // At a width of 320 an offset of 479 gives 1.497 and page 1, while 480 gives 1.5 and page 2.
    return qint64(std::round(qMax(0.0, x) / width));
}

void LoopView::scrollViewDidScroll(platform::ScrollView *scrollView)
{
    m_currentPage = pageForOffset(scrollView->contentOffset().x(), scrollView->width());
    m_pageControl->setCurrentPage(int(m_currentPage));
}

void LoopView::clickImageView()
{
    // The delegate is a bare pointer this view does not own, so whoever set it must clear it with
    // setDelegate(nullptr) before the delegate dies.
    if (m_delegate)
        m_delegate->clickLoopViewWithPageNumber(m_currentPage);
}

void LoopView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_scrollView->setGeometry(rect());
    m_pageControl->setGeometry(0, height() - 20, width(), 20);
}
