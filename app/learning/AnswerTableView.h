#pragma once

#include "learning/TopicModel.h"

#include "platform/ui/TableView.h"

#include <memory>

// One review page, read-only: the question row and its options, the correct ones ticked
// and in orange. Taps change nothing.
class AnswerTableView : public platform::TableView,
                        public platform::TableViewDataSource,
                        public platform::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kMaxRowText = 1000;
    explicit AnswerTableView(QWidget *parent = nullptr);

    void setModel(std::shared_ptr<TopicModel> model) { m_model = std::move(model); }
    std::shared_ptr<TopicModel> model() const { return m_model; }
    void setTopicNum(int topicNum) { m_topicNum = topicNum; }
    int topicNum() const { return m_topicNum; }

    // The question row's height: "n.【type】question" at 18 points and width 300, + 45, + 126 with a picture.
    static int questionRowHeight(int topicNum, const TopicModel &model);
    // An option row's height: the letter and the text at 17 points and width 270, + 20, + 126 with a picture.
    static int optionRowHeight(const QString &letter, const AnswerModel &model);

    // The table's own lookups, beside the data source's.
    using platform::TableView::cellForRowAtIndexPath;
    using platform::TableView::numberOfRowsInSection;

    int numberOfRowsInSection(platform::TableView *, int) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;
    int heightForRowAtIndexPath(platform::TableView *, platform::IndexPath ip) override;
    void didSelectRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;

private:
    std::shared_ptr<TopicModel> m_model;
    int m_topicNum = 0;
};
