/*
 * Lists the home functions in a table with the advice board inserted as the second row, and swaps
 * the chosen screen into the centre of the drawer. Below that row the table is one ahead of the
 * function numbers used by RootViewController, and functionRow translates for icons and selection
 * alike. viewWillAppear rebuilds the titles and reloads the table, while the kuaibonoti
 * notification only reloads it, which brings the unread mark up to date.
 */
#include "shell/LeftMenuViewController.h"

#include "shell/AppDelegate.h"
#include "shell/LeftCell.h"
#include "shell/RootViewController.h"
#include "account/AdviceViewController.h"
#include "account/OAAcountTool.h"
#include "broadcast/KuaiBoStore.h"
#include "office/MainTabBarController.h"

#include "platform/app/NotificationCenter.h"
#include "platform/ui/DrawerController.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Images.h"

#include <QLabel>

namespace {
const QString kAdviceTitle = QStringLiteral("  建议区");

// Left-menu row to home-menu function row; -1 for the advice board.
int functionRow(int row)
{
    if (row == 0)
        return 0;
    if (row == 1)
        return -1;
    // The advice board takes one place, so row 2 is function 1 and row 9 is function 8.
    return row - 1;
}
} // namespace

LeftMenuViewController::LeftMenuViewController(QObject *parent) : BaseViewController(parent) {}

LeftMenuViewController::~LeftMenuViewController()
{
    // The observer block holds this, so it has to go before the object does. The centre may not
    // exist at this point, hence the null check.
    if (auto *center = platform::NotificationCenter::defaultCenterIfMade())
        center->removeObserver(this, QStringLiteral("kuaibonoti"));
}

void LeftMenuViewController::loadView()
{
    BaseViewController::loadView();
    QWidget *v = view();
    v->setObjectName(QStringLiteral("leftMenu"));
    QPalette pal = v->palette();
    pal.setColor(QPalette::Window, QColor(45, 48, 54));
    v->setPalette(pal);
    m_tableView = new platform::TableView(v);
    m_tableView->setObjectName(QStringLiteral("leftMenuTable"));
    m_tableView->setRowHeight(48);
    m_tableView->setBackgroundColor(QColor(45, 48, 54));
    // Below the status bar.
    m_tableView->setGeometry(0, 20, v->width(), v->height() - 20);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
}

void LeftMenuViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    platform::NotificationCenter::defaultCenter().addObserver(
        this, QStringLiteral("kuaibonoti"), [this](const platform::Notification &) { reloadTableview(); });
    // The table has no rows until viewWillAppear fills the list.
    m_list.clear();
}

void LeftMenuViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    reloadDatas();
    m_tableView->setSeparatorInset(QMargins(0, 0, 0, 0));
    // The view may have changed size since loadView, so the table is fitted again before it
    // reloads.
    m_tableView->setGeometry(0, 20, view()->width(), view()->height() - 20);
    m_tableView->reloadData();
}

void LeftMenuViewController::reloadDatas()
{
    if (!m_list.isEmpty())
        m_list.clear();
    const QStringList &titles = RootViewController::functionTitles();
    // The order built here must agree with functionRow: the first function, the advice board, then
    // the others. at(0) needs the title list to be non-empty.
    m_list.append(titles.at(0));
    m_list.append(kAdviceTitle);
    for (int i = 1; i < titles.size(); ++i)
        m_list.append(titles.at(i));
}

void LeftMenuViewController::reloadTableview()
{
    // This can be invoked before the view is loaded, when there is no table yet.
    if (m_tableView)
        m_tableView->reloadData();
}

bool LeftMenuViewController::isLogin() const { return !OAAcountTool::getOAUserCode().isNull(); }

void LeftMenuViewController::jumpToTabbar()
{
    if (platform::DrawerController *drawer = AppDelegate::shared().drawerController())
        drawer->setCenterViewController(new MainTabBarController, true);
}

int LeftMenuViewController::numberOfRowsInSection(platform::TableView *, int) { return int(m_list.size()); }

platform::TableViewCell *LeftMenuViewController::cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    // The static_cast holds because only LeftCell objects are created under this identifier.
    auto *cell = static_cast<LeftCell *>(table->dequeueReusableCellWithIdentifier(QStringLiteral("CellIdentifier")));
    if (!cell)
        cell = new LeftCell(QStringLiteral("CellIdentifier"));
    cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
    cell->setSeparatorInset(QMargins(0, 0, 0, 0));
    cell->titleLabel()->setText(m_list.value(ip.row));
    const int row = ip.row;
    // This row sets a font but no icon, and the others an icon but no font. A recycled cell
    // therefore depends on LeftCell::prepareForReuse to drop what its former row left behind.
    if (row == 1) {
        QFont f = platform::Fonts::system(12);
        cell->titleLabel()->setFont(f);
    } else {
        cell->iconImageView()->setPixmap(
            platform::Images::named(RootViewController::functionIcons().value(functionRow(row))));
    }
    // Only the first row sets the mark; in the others it stays hidden, as construction and reuse
    // leave it.
    if (row == 0)
        cell->redImg()->setVisible(KuaiBoStore::hasUnreadMessage());
    return cell;
}

void LeftMenuViewController::didSelectRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    const int row = ip.row;
    // The office goes through its own entry point instead of a plain swap. Row 1 must also be
    // caught before the general case, because functionRow answers -1 for it, which is no function.
    if (row == 9) {
        RootViewController::openOffice(this);
    } else if (row == 1) {
        RootViewController::centerSwap(new AdviceViewController);
    } else {
        RootViewController::centerSwap(RootViewController::makeFunctionScreen(functionRow(row)));
    }
    table->deselectRowAtIndexPath(ip, true);
}
