/*
 * Acts as its own data source and delegate: tiles are filled from the module list by index, and a
 * tap finds the enclosing screen's navigation stack and pushes a column list there. setDataList
 * only stores the modules, so the caller has to follow it with reloadData. A tap without a module
 * or a stack does nothing.
 */
#include "teaching/ModuleCollectionView.h"

#include "teaching/ColumnListViewController.h"
#include "teaching/ModuleCell.h"

#include "platform/ui/NavigationController.h"

namespace {

platform::FlowLayout tileLayout()
{
    platform::FlowLayout layout;
    layout.itemSize = QSize(80, 98);
    layout.minimumLineSpacing = 0;
    layout.minimumInteritemSpacing = 0;
    return layout;
}

} // namespace

ModuleCollectionView::ModuleCollectionView(QWidget *parent) : platform::CollectionView(tileLayout(), parent)
{
    setDataSource(this);
    setDelegate(this);
    setBackgroundColor(Qt::white);
    registerClass(ModuleCell::reuseIdentifier(), [] { return new ModuleCell; });
}

platform::CollectionViewCell *ModuleCollectionView::cellForItemAtIndexPath(platform::CollectionView *, platform::IndexPath ip)
{
    // The cast holds because the constructor registers a maker of ModuleCell under this
    // identifier.
    auto *cell = static_cast<ModuleCell *>(dequeueReusableCellWithReuseIdentifier(ModuleCell::reuseIdentifier(), ip));
    cell->setModel(m_dataList.value(ip.row));
    return cell;
}

void ModuleCollectionView::didSelectItemAtIndexPath(platform::CollectionView *, platform::IndexPath ip)
{
    // value() gives null for an index outside the list, where at() would need a valid one.
    const auto module = m_dataList.value(ip.row);
    platform::ViewController *owner = platform::viewController(this);
    platform::NavigationController *nav = owner ? owner->navigationController() : nullptr;
    if (!module || !nav)
        return;
    auto *columns = new ColumnListViewController;
    columns->setJumpType(m_jumpType);
    columns->setModuleCode(module->MODULECODE());
    columns->setModuleModel(module);
    nav->pushViewController(columns, true);
}
