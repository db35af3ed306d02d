/*
 * Declares the review screen, which feeds its pager and also listens to its drags. The questions
 * are handed in from outside and kept as shared pointers, while the current page is held by the
 * table and not here.
 */
#pragma once

#include "core/BaseViewController.h"
#include "core/HorizonTableView.h"
#include "learning/QuestionTableView.h"
#include "learning/TopicModel.h"

#include <QLabel>
#include <QPointer>
#include <memory>

// The review of the correct answers ("查看答案"): one question per page, the correct
// options marked, paged by the previous and next items or by drags. Talks to no server.
class LookResultViewController : public BaseViewController,
                                 public HorizonTableViewDataSource,
                                 public platform::ScrollViewDelegate {
    Q_OBJECT
public:
    // The values must stay consecutive in this order, since the bar derives each tag from the
    // item's position.
    enum ItemTag { PreviousTag = 2014, ProgressTag = 2015, NextTag = 2016 };
    explicit LookResultViewController(QObject *parent = nullptr);

    // Call it before the view loads: the setter refreshes neither the pages nor the label.
    void setTopicModelArr(QList<std::shared_ptr<TopicModel>> topics) { m_topicModelArr = std::move(topics); }
    const QList<std::shared_ptr<TopicModel>> &topicModelArr() const { return m_topicModelArr; }
    QuestionTableView *tableView() const { return m_tableView; }
    QLabel *questionNumLabel() const { return m_questionNumLabel; }
    int currentPage() const;

    void itemAction(int tag);

    int numberOfRowsInSection(HorizonTableView *, int) override { return int(m_topicModelArr.size()); }
    platform::TableViewCell *cellForRowAtIndexPath(HorizonTableView *table, platform::IndexPath ip) override;
    void scrollViewWillEndDragging(platform::ScrollView *scrollView, QPointF velocity, QPoint *target) override;

protected:
    void viewDidLoad() override;

private:
    void moveTo(int page);

    QList<std::shared_ptr<TopicModel>> m_topicModelArr;
    // This and the label are null until viewDidLoad creates them.
    QPointer<QuestionTableView> m_tableView;
    QPointer<QLabel> m_questionNumLabel;
};
