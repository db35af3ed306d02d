#pragma once

#include "platform/ui/TableView.h"

#include <QLabel>
#include <QStringList>
#include <QWidget>

class MenuViewDelegate;

// The inbox's pop-up list: a background picture and a table of titles, one row per title,
// the table's height shared equally between the rows. A touched row is deselected and
// reported to the delegate by its index.
class MenuView : public QWidget, public platform::TableViewDataSource, public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit MenuView(const QRect &frame, QWidget *parent = nullptr);

    MenuViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(MenuViewDelegate *delegate) { m_delegate = delegate; }
    QLabel *bgImageView() const { return m_bgImageView; }
    platform::TableView *tableView() const { return m_tableView; }
    bool isExpand() const { return m_isExpand; }
    QStringList dataList() const { return m_dataList; }
    void setDataList(const QStringList &list);

    // Grow to 200 points or shrink to 0 over 0.35 s.
    void showMenu();
    void hideMenu();

    int numberOfRowsInSection(platform::TableView *, int) override { return int(m_dataList.size()); }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;
    int heightForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;
    void didSelectRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;

private:
    void initViews();
    void animateTo(int height);

    MenuViewDelegate *m_delegate = nullptr;
    QLabel *m_bgImageView = nullptr;
    platform::TableView *m_tableView = nullptr;
    bool m_isExpand = false;
    QStringList m_dataList;
};
