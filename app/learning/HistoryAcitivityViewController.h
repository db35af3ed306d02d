/*
 * Declares the history screen, which is data source and delegate of its own table. The list is
 * empty until a reply arrives, so the table starts with no rows, and the row count follows the
 * list directly.
 */
#pragma once

#include "core/BaseViewController.h"
#include "learning/SubjectModel.h"

#include "platform/ui/TableView.h"

#include <QPointer>
#include <memory>

// The past answer activities ("历史答题"), loaded once when the screen loads; a tap on one
// opens its papers as on the current list.
class HistoryAcitivityViewController : public BaseViewController,
                                       public platform::TableViewDataSource,
                                       public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit HistoryAcitivityViewController(QObject *parent = nullptr);

    platform::TableView *tableView() const { return m_tableView; }
    const QList<std::shared_ptr<SubjectModel>> &dataList() const { return m_dataList; }

    void loadActivityData();
    // Takes the raw reply, where an invalid value means that none came. Call it only after the
    // view has loaded, since it needs the table.
    void afterLoadActivityData(const QVariant &reply);

    int numberOfRowsInSection(platform::TableView *, int) override { return int(m_dataList.size()); }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;
    int heightForRowAtIndexPath(platform::TableView *, platform::IndexPath) override;
    void didSelectRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;

protected:
    void viewDidLoad() override;

private:
    // Null until viewDidLoad creates the table.
    QPointer<platform::TableView> m_tableView;
    QList<std::shared_ptr<SubjectModel>> m_dataList;
};
