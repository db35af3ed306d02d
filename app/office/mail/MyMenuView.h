#pragma once

#include "platform/ui/TableView.h"

#include <QStringList>
#include <QWidget>

class MyMenuViewDelegate;

// A drop-down filter menu: a list of row titles whose rows share maxHeight. It opens and
// closes by its owner changing its height; a touched row is only reported to the delegate
// (the menu neither closes nor marks the row itself).
class MyMenuView : public QWidget, public platform::TableViewDataSource, public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit MyMenuView(const QRect &frame, QWidget *parent = nullptr);

    MyMenuViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(MyMenuViewDelegate *d) { m_delegate = d; }
    platform::TableView *tableView() const { return m_tableView; }
    bool isExpand() const { return m_isExpand; }
    void setIsExpand(bool on) { m_isExpand = on; }
    double myHeight() const { return m_myHeight; }
    void setMyHeight(double h);
    double maxHeight() const { return m_maxHeight; }
    void setMaxHeight(double h) { m_maxHeight = h; }
    QStringList dataList() const { return m_dataList; }
    void setDataList(const QStringList &list);

    int numberOfRowsInSection(platform::TableView *, int) override { return int(m_dataList.size()); }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;
    int heightForRowAtIndexPath(platform::TableView *, platform::IndexPath) override;
    void didSelectRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void initViews();

    MyMenuViewDelegate *m_delegate = nullptr;
    platform::TableView *m_tableView = nullptr;
    bool m_isExpand = false;
    double m_myHeight = 0;
    double m_maxHeight = 0;
    QStringList m_dataList;
};
