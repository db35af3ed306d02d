/*
 * Shows a grid of two tiles and opens a screen for the one tapped. loadView creates the collection
 * view, viewDidLoad styles it, registers the cell class and loads it, and the data source then
 * builds a fresh model for each cell requested. Tile 0 pushes a detail page with the product
 * site's address, while the other tile hands a book store screen to RootViewController.
 */
#include "shell/APPViewController.h"

#include "shell/AppCell.h"
#include "shell/AppDetailViewController.h"
#include "shell/RootViewController.h"
#include "books/BookStoreViewController.h"
#include "data/ServerConfig.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/DrawerController.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WebView.h"
#include "core/DrawerButtons.h"

#include <QLabel>
#include <QPushButton>

APPViewController::APPViewController(QObject *parent) : BaseViewController(parent) {}

QString APPViewController::productSiteURL() { return ServerConfig::MainSiteBaseURL(); }

void APPViewController::loadView()
{
    BaseViewController::loadView();
    platform::FlowLayout layout;
    // Fits AppCell's own layout: its caption ends at y 94, and a width of 80 leaves 10 on either
    // side of the 60-wide icon.
    layout.itemSize = QSize(80, 98);
    layout.minimumLineSpacing = 0;
    layout.minimumInteritemSpacing = 0;
    layout.sectionInset = QMargins(0, 0, 0, 0);
    // Must exist before viewDidLoad, which uses the pointer unchecked.
    m_collectionView = new platform::CollectionView(layout, view());
    m_collectionView->setGeometry(view()->rect());
    m_collectionView->setDataSource(this);
    m_collectionView->setDelegate(this);
}

void APPViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("应用"));
    // A web page is one tap away: the engine may start while this stands still.
    platform::WebView::prepareEngineAhead(view());
    QPalette pal = view()->palette();
    pal.setColor(QPalette::Window, Qt::white);
    view()->setPalette(pal);
    setupLeftMenuButton();
    // Registration has to come before reloadData: cells are dequeued under this same identifier,
    // and the result is used without a null check.
    m_collectionView->registerClass(QStringLiteral("AppCellID"), [] { return new AppCell; });
    // Lets the white set on the view's palette show behind the tiles.
    m_collectionView->setBackgroundColor(Qt::transparent);
    m_collectionView->reloadData();
}

void APPViewController::setupLeftMenuButton()
{
    navigationItem()->setLeftBarButtonItem(
        platform::BarButtonItem::withImage(platform::Images::named(QStringLiteral("home.png")),
                                           QStringLiteral("leftDrawerButton"), this, [this] { leftDrawerButtonPress(); }));
}

void APPViewController::leftDrawerButtonPress() { DrawerButtons::toggleLeft(); }

platform::CollectionViewCell *APPViewController::cellForItemAtIndexPath(platform::CollectionView *cv, platform::IndexPath ip)
{
    auto *cell = static_cast<AppCell *>(cv->dequeueReusableCellWithReuseIdentifier(QStringLiteral("AppCellID"), ip));
    auto model = std::make_shared<AppModel>();
    QString icon;
    if (ip.item() == 0) {
        model->setAppName(QStringLiteral("禾木安澜"));
        model->setAppUrl(productSiteURL());
        icon = QStringLiteral("icon.png");
    } else {
        // No address is set here, because a tap on this tile opens a native screen and reads none.
        model->setAppName(QStringLiteral("好书推荐"));
        icon = QStringLiteral("图书商城icon.png");
    }
    cell->setModel(model);
    // The picture is set apart from the model, since setModel refreshes only the caption. Both are
    // set on every call, so a reused cell keeps nothing of its former tile.
    cell->iconImagaView()->setPixmap(platform::Images::named(icon));
    return cell;
}

void APPViewController::didSelectItemAtIndexPath(platform::CollectionView *cv, platform::IndexPath ip)
{
    if (ip.item() == 0) {
        // The address comes from item 0's own record, whichever cell was configured last.
        auto *detail = new AppDetailViewController;
        auto *cell = static_cast<AppCell *>(cv->cellForItemAtIndexPath(ip));
        // The collection view may have no cell for the item, or one without a model; the fallback
        // is the same address that the model is given above.
        detail->setUrlString(cell && cell->model() ? cell->model()->appUrl().toString() : productSiteURL());
        navigationController()->pushViewController(detail, true);
        return;
    }
    RootViewController::centerSwap(new BookStoreViewController);
}
