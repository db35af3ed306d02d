#pragma once

#include "model/BookListenModel.h"

#include "platform/ui/ScrollView.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/PageControl.h"

class LoopViewDelegate {
public:
    virtual ~LoopViewDelegate() = default;
    virtual void clickLoopViewWithPageNumber(qint64 page) = 0;
};

// The home's banner: one picture per recommended book side by side in a paging scroll view
// with page dots. It neither turns by itself nor wraps around; a tap reports the page shown.
class LoopView : public QWidget, public platform::ScrollViewDelegate {
    Q_OBJECT
public:
    explicit LoopView(QWidget *parent = nullptr);

    // Adds one page per book (pages are never removed) and sizes the content.
    void setBookModelArray(const QList<std::shared_ptr<BookListenModel>> &books);
    const QList<std::shared_ptr<BookListenModel>> &bookModelArray() const { return m_bookModelArray; }
    void setDelegate(LoopViewDelegate *delegate) { m_delegate = delegate; }

    platform::ScrollView *scrollView() const { return m_scrollView; }
    platform::PageControl *pageControl() const { return m_pageControl; }
    qint64 currentPage() const { return m_currentPage; }
    QList<platform::ImageView *> pages() const { return m_pages; }

    // The page for a horizontal offset: offset / width rounded half away from zero, 0 for
    // an offset that is not positive.
    static qint64 pageForOffset(double x, double width);

    void scrollViewDidScroll(platform::ScrollView *scrollView) override;
    void clickImageView();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<platform::ScrollView> m_scrollView;
    QPointer<platform::PageControl> m_pageControl;
    QList<platform::ImageView *> m_pages;
    QList<std::shared_ptr<BookListenModel>> m_bookModelArray;
    LoopViewDelegate *m_delegate = nullptr;
    qint64 m_currentPage = 0;
};
