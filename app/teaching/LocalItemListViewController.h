#pragma once

#include "core/BaseViewController.h"
#include "model/ContentModel.h"

#include "platform/ui/TableView.h"

#include <QList>
#include <QPointer>
#include <QVariant>
#include <memory>

// The base of the lists of one column's items kept on this device (collected, downloaded,
// recorded), read from qovd_article once when the screen loads, in table order. A row shows
// the item's title; a tap opens it; a swipe reveals "删除", which clears the item's flag
// (and its local file) and takes the row away. The subclasses say which rows, how an item
// opens and what a removal clears.
class LocalItemListViewController : public BaseViewController,
                                    public platform::TableViewDataSource,
                                    public platform::TableViewDelegate {
    Q_OBJECT
public:
    using Items = QList<std::shared_ptr<ContentModel>>;

    QVariant columnsCode() const { return m_columnsCode; }
    void setColumnsCode(const QVariant &code) { m_columnsCode = code; }
    Items list() const { return *m_list; }
    // The list itself, as a player opened from here is given it.
    const SharedContentList &sharedList() const { return m_list; }
    platform::TableView *tableView() const { return m_tableView; }

    int numberOfRowsInSection(platform::TableView *table, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath indexPath) override;
    bool canEditRowAtIndexPath(platform::TableView *, platform::IndexPath) override { return true; }
    void commitEditingStyle(platform::TableView *table, platform::TableViewCellEditingStyle style,
                            platform::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView *table, platform::IndexPath indexPath) override;

protected:
    LocalItemListViewController(const QString &title, const QString &reuseIdentifier, QObject *parent);
    void viewDidLoad() override;

    // The rows of the column.
    virtual Items loadRows() = 0;
    // A tap on the row at that index.
    virtual void openItem(int row) = 0;
    // Clears what the list stands for from the item (its flag, its file).
    virtual void removeItem(const ContentModel &item) = 0;

private:
    QString m_title;
    QString m_reuseIdentifier;
    QVariant m_columnsCode;
    SharedContentList m_list = std::make_shared<Items>();
    QPointer<platform::TableView> m_tableView;
};
