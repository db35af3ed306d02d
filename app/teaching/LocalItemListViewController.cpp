/*
 * Shows a table over a list held in memory and leaves it to the subclass where rows come from,
 * what a tap does and what a removal clears. viewDidLoad builds the table and fills the list
 * through loadRows; taps and swipes then check the row and go on to openItem or removeItem. The
 * column code has to be set before the view loads, as the rows are not read again.
 */
#include "teaching/LocalItemListViewController.h"

#include "model/JsonValue.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/TableViewCell.h"

#include <QLabel>

LocalItemListViewController::LocalItemListViewController(const QString &title, const QString &reuseIdentifier,
                                                         QObject *parent)
    : BaseViewController(parent), m_title(title), m_reuseIdentifier(reuseIdentifier)
{
}

void LocalItemListViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(m_title);
    m_tableView = new platform::TableView(view(), platform::TableView::Style::Plain);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setGeometry(0, 0, screenWidth(), screenHeight() - 64);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    // A fresh list replaces the empty one made with the object, so a pointer taken from
    // sharedList() before this point does not see these rows.
    m_list = std::make_shared<Items>(loadRows());
    m_tableView->reloadData();
    m_tableView->show();
}

int LocalItemListViewController::numberOfRowsInSection(platform::TableView *, int) { return int(m_list->size()); }

platform::TableViewCell *LocalItemListViewController::cellForRowAtIndexPath(platform::TableView *table,
                                                                          platform::IndexPath indexPath)
{
    platform::TableViewCell *cell = table->dequeueReusableCellWithIdentifier(m_reuseIdentifier);
    if (!cell) {
        cell = new platform::TableViewCell(platform::TableViewCell::Style::Default, m_reuseIdentifier);
        cell->textLabel()->setFont(platform::Fonts::system(16));
    }
    // A null entry gives a blank title, which also clears what a reused cell showed before.
    const auto &item = m_list->at(indexPath.row);
    cell->textLabel()->setText(item ? JsonValue::text(item->CONTENTTITLE()) : QString());
    return cell;
}

void LocalItemListViewController::didSelectRowAtIndexPath(platform::TableView *table, platform::IndexPath indexPath)
{
    table->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row >= 0 && indexPath.row < m_list->size())
        openItem(indexPath.row);
}

void LocalItemListViewController::commitEditingStyle(platform::TableView *table, platform::TableViewCellEditingStyle style,
                                                     platform::IndexPath indexPath)
{
    if (style != platform::TableViewCellEditingStyle::Delete || indexPath.row < 0 || indexPath.row >= m_list->size())
        return;
    // Taken out of the shared list itself, so whoever holds sharedList() loses the row too; the
    // local pointer keeps the item alive for removeItem.
    const std::shared_ptr<ContentModel> item = m_list->takeAt(indexPath.row);
    if (item)
        removeItem(*item);
    table->reloadData();
}
