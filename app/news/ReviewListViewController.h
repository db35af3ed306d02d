#pragma once

#include "core/BaseViewController.h"
#include "news/CommentCellDelegate.h"
#include "news/ReviewModel.h"

#include "platform/ui/RefreshControl.h"
#include "platform/ui/TableView.h"

#include <QPointer>
#include <memory>


// "评论列表": an article's comments, ten a page, more on pulling up until a page comes back
// shorter; a logged-in reader
// praises, treads on or reports a comment.
class ReviewListViewController : public BaseViewController,
                                 public platform::TableViewDataSource,
                                 public platform::TableViewDelegate,
                                 public CommentCellDelegate {
    Q_OBJECT
public:
    // Comments a page; a shorter page is the list's last.
    static constexpr int kPageSize = 10;
    explicit ReviewListViewController(QObject *parent = nullptr);

    QString articleId() const { return m_articleId; }
    void setArticleId(const QString &id) { m_articleId = id; }
    platform::TableView *tableView() const { return m_tableView; }
    const QList<std::shared_ptr<ReviewModel>> &reviewArray() const { return m_reviewArray; }
    int page() const { return m_page; }
    platform::RefreshControl *refreshFooter() const { return m_refreshFooter; }

    // Height of a row for a comment on a list as wide as the view.
    static int rowHeight(const QString &content, int viewWidth);

    void loadReviewData();
    void loadMoreData();

    int numberOfRowsInSection(platform::TableView *, int) override { return int(m_reviewArray.size()); }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;
    int heightForRowAtIndexPath(platform::TableView *, platform::IndexPath ip) override;
    int heightForHeaderInSection(platform::TableView *, int) override { return 30; }
    QWidget *viewForHeaderInSection(platform::TableView *, int) override;

    void zanReviewOfCommentID(const QString &commentId, CommentCell *cell) override;
    void stepReviewOfCommentID(const QString &commentId, CommentCell *cell) override;
    void repoprtReviewOfCommentID(const QString &commentId, CommentCell *cell) override;

protected:
    void viewDidLoad() override;

private:
    void _initTableView();
    void loadNewAndMore();
    void request(int page, bool more);
    void sendAction(const QString &commentId, CommentCell *cell, const QString &type);

    QString m_articleId;
    QPointer<platform::TableView> m_tableView;
    QPointer<platform::RefreshControl> m_refreshFooter;
    QList<std::shared_ptr<ReviewModel>> m_reviewArray;
    // The rows' heights measured so far, for the view's width then: comments are only
    // appended or all replaced, so a page pulled up measures its own rows alone.
    QList<int> m_rowHeights;
    int m_rowHeightsWidth = -1;
    int m_page = 1;
};
