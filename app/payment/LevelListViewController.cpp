/*
 * Shows the member levels in a rounded table and leads on to the points recharge. Loading the view
 * builds the table and sends one request; its reply becomes the level list, and the table then
 * asks this object, as data source and delegate, for its rows. Each row gets a picture by its
 * position and a model by its index.
 */
#include "payment/LevelListViewController.h"

#include "core/BaseNavigationController.h"
#include "data/DOVDataService.h"
#include "payment/LevelCell.h"
#include "payment/PayViewController.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationItem.h"

#include <QPainterPath>
#include <QPushButton>
#include <QRegion>

LevelListViewController::LevelListViewController(QObject *parent) : BaseViewController(parent) {}

void LevelListViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("会员等级"));
    m_tableView = new platform::TableView(view());
    m_tableView->setObjectName(QStringLiteral("tableView"));
    // Inset by 10 points on each side, so a 320 × 480 view gives a 300 × 460 table.
    m_tableView->setGeometry(view()->rect().adjusted(10, 10, -10, -10));
    // Rounded by 3 points, the rows clipped to the rounding.
    QPainterPath rounded;
    // The mask is cut from the table's size at this moment, so the geometry must be set first; a
    // later resize does not renew it.
    rounded.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(m_tableView->size())), 3, 3);
    m_tableView->setMask(QRegion(rounded.toFillPolygon().toPolygon()));
    m_tableView->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    loadVipLevelList();
}

void LevelListViewController::loadVipLevelList()
{
    // The reply can arrive after the screen is gone; the weak pointer is then null and the reply
    // is dropped.
    QPointer<LevelListViewController> self(this);
    DOVDataService::requestEducationWithURL(QStringLiteral("/vipLevelManager/getVipLevelListToInterface"), {},
                                            QStringLiteral("GET"), [self](const QVariant &reply) {
                                                if (self)
                                                    self->afterLoadVipLevelList(reply);
                                            });
}

void LevelListViewController::afterLoadVipLevelList(const QVariant &reply)
{
    // Anything but a non-empty array (no reply, an object, text) leaves the list as it is.
    const auto levels = BaseModel::createList<LevelModel>(reply, BaseModel::OtherElements::Skipped);
    if (levels.isEmpty())
        return;
    // The list is replaced before the reload, because the row count and the cells are read from
    // it.
    m_levelList = levels;
    m_tableView->reloadData();
}

QString LevelListViewController::backgroundImageName(int row, int rowCount)
{
    // The first row is tested first, so a single row gets the top picture. With four rows, row 0
    // is top, rows 1 and 2 are middle and row 3 is bottom.
    if (row == 0)
        return QStringLiteral("topcell.png");
    if (row == rowCount - 1)
        return QStringLiteral("bottomcell.png");
    return QStringLiteral("middlecell.png");
}

platform::TableViewCell *LevelListViewController::cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    // The cast is unchecked: it holds as long as this identifier is used in the table for
    // LevelCell rows alone.
    auto *cell = static_cast<LevelCell *>(table->dequeueReusableCellWithIdentifier(LevelCell::reuseIdentifier()));
    if (!cell)
        cell = new LevelCell;
    // Set on each call, since a reused row may carry the picture of another position.
    cell->bgImageView()->setImage(platform::Images::named(backgroundImageName(ip.row, int(m_levelList.size()))));
    cell->setModel(m_levelList.value(ip.row));
    return cell;
}

void LevelListViewController::setUpBarButton()
{
    auto *item = platform::BarButtonItem::withTitle(QStringLiteral("充值"), [this] { pay(); }, this);
    if (QPushButton *button = item->button()) {
        button->setObjectName(QStringLiteral("payButton"));
        button->setFixedSize(60, 30);
    }
    navigationItem()->setRightBarButtonItem(item);
}

void LevelListViewController::pay()
{
    presentViewController(new BaseNavigationController(new PayViewController), true);
}
