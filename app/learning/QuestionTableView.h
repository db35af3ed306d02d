#pragma once

#include "core/HorizonTableView.h"
#include "learning/TitleTableView.h"
#include "learning/TopicModel.h"

#include <memory>

// The question pager of the answering screen: one page per question, each a TitleTableView
// whose ticks live in the pager's tick dictionaries (saveDic, one per page), so they survive
// paging away and back. A drag ends on the page its target offset lies nearest, or one page
// further when the release is fast along the paging direction (see pageForDragEnd).
class QuestionTableView : public HorizonTableView {
    Q_OBJECT
public:
    static constexpr double kFlingVelocity = 0.4; // points per millisecond
    explicit QuestionTableView(QWidget *parent = nullptr);

    void setDataList(QList<std::shared_ptr<TopicModel>> topics);
    const QList<std::shared_ptr<TopicModel>> &dataList() const { return m_topics; }
    // One tick dictionary per page; setDataList gives every page an empty one.
    const QList<std::shared_ptr<TitleTableView::Ticks>> &saveDic() const { return m_saveDic; }

    // The page shown; 0 when none was chosen.
    int currentPage() const { return m_currentPage < 0 ? 0 : m_currentPage; }
    bool hasCurrentIndexPath() const { return m_currentPage >= 0; }
    void setCurrentPage(int page);
    void clearCurrentIndexPath() { m_currentPage = -1; }
    // Back to the first page.
    void setBack();

    // The page a drag ends on: e = (target + pageLength / 2) / pageLength; when e is the
    // current page, a velocity along the paging direction above 0.4 moves one page on
    // (unless e is the last), below −0.4 one page back (unless e is 0).
    static int pageForDragEnd(int targetOffset, double velocity, int currentPage, int pageCount, int pageLength);

    // The pager's own lookup, beside the data source's.
    using HorizonTableView::cellForRowAtIndexPath;

    // The page content the answering screen's pager shows.
    int numberOfRowsInSection(HorizonTableView *table, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(HorizonTableView *table, platform::IndexPath indexPath) override;
    void scrollViewWillEndDragging(platform::ScrollView *scrollView, QPointF velocity, QPoint *target) override;

    // The page's TitleTableView, while the page is on screen.
    TitleTableView *pageTable(int page) const;

signals:
    void currentPageChanged(int page);

private:
    QList<std::shared_ptr<TopicModel>> m_topics;
    QList<std::shared_ptr<TitleTableView::Ticks>> m_saveDic;
    int m_currentPage = -1;
};
