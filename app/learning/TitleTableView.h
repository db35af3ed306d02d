#pragma once

#include "learning/TitleTableViewDelegate.h"
#include "learning/TopicModel.h"

#include "platform/ui/TableView.h"

#include <QMap>
#include <memory>

// One answering page: the question row and one row per option. A tap on an option flips its
// tick, keeps the new state in the page's tick dictionary (row -> ticked) and tells the
// delegate.
class TitleTableView : public platform::TableView,
                       public platform::TableViewDataSource,
                       public platform::TableViewDelegate {
    Q_OBJECT
public:
    using Ticks = QMap<int, bool>;
    explicit TitleTableView(QWidget *parent = nullptr);

    void setModel(std::shared_ptr<TopicModel> model) { m_model = std::move(model); }
    std::shared_ptr<TopicModel> model() const { return m_model; }
    void setTopicNum(int topicNum) { m_topicNum = topicNum; }
    int topicNum() const { return m_topicNum; }
    void setSelectImageHighDic(std::shared_ptr<Ticks> ticks) { m_ticks = std::move(ticks); }
    void setTitleTableViewDelegate(TitleTableViewDelegate *delegate) { m_delegate = delegate; }

    // The table's own lookups, beside the data source's.
    using platform::TableView::cellForRowAtIndexPath;
    using platform::TableView::numberOfRowsInSection;

    int numberOfRowsInSection(platform::TableView *, int) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;
    int heightForRowAtIndexPath(platform::TableView *, platform::IndexPath ip) override;
    void didSelectRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;

    // The height the page's pictures are shown at: the full 120 points while every row fits
    // the page, else as much less as makes them fit (each picture the same), never below
    // kLeastPictureHeight: a person sees the last option whole as the page shows, not half
    // of it at the page's foot.
    int pictureHeight() const;
    static constexpr int kLeastPictureHeight = 60;

private:
    std::shared_ptr<TopicModel> m_model;
    int m_topicNum = 0;
    std::shared_ptr<Ticks> m_ticks;
    TitleTableViewDelegate *m_delegate = nullptr;
};
