/*
 * Shows the home menu and turns a tapped row into a new centre screen of the drawer. The title and
 * icon lists, the table's sections and makeFunctionScreen() share one index, which leads from the
 * tap to the screen that centerSwap() puts into the drawer; the office row leaves this path and
 * goes to OfficeGate. loadView() builds the table, viewDidLoad() fills the lists and reloads it,
 * and the first-install prompt waits for the first paint. A "kuaibonoti" notification reloads the
 * rows, which refreshes the unread mark.
 */
#include "shell/RootViewController.h"

#include "shell/APPViewController.h"
#include "shell/AppDelegate.h"
#include "core/BaseNavigationController.h"
#include "account/OfficeGate.h"
#include "shell/RootTableViewCell.h"
#include "account/LocationViewController.h"
#include "account/OAAcountTool.h"
#include "books/BookCategoryViewController.h"
#include "books/BookListenViewController.h"
#include "books/BookMineViewController.h"
#include "books/BookStoreViewController.h"
#include "books/PicReaderController.h"
#include "broadcast/KuaiBoStore.h"
#include "broadcast/KuaiboFrontViewController.h"
#include "learning/ActivityViewController.h"
#include "learning/CompoMainViewController.h"
#include "learning/DailyAnswerViewController.h"
#include "office/MainTabBarController.h"
#include "teaching/ModuleListViewController.h"
#include "teaching/literacy/LearneedsViewController.h"

#include "platform/app/NotificationCenter.h"
#include "platform/app/UserDefaults.h"
#include "platform/ui/DrawerController.h"
#include "platform/ui/FirstPaint.h"
#include "platform/ui/Images.h"
#include "platform/ui/TabBarController.h"

#include <QLabel>

RootViewController::RootViewController(QObject *parent) : BaseViewController(parent) {}

RootViewController::~RootViewController()
{
    // The observer's closure holds this, so it has to go with the object. Asking for the centre
    // only if it exists avoids creating one during shutdown.
    if (auto *center = platform::NotificationCenter::defaultCenterIfMade())
        center->removeObserver(this, QStringLiteral("kuaibonoti"));
}

// The position is the function's identity: entry 3 is section 3 and case 3 of
// makeFunctionScreen(). Inserting or moving a title means changing the icons, that switch, the
// office row 8 and the unread mark's row 0 with it.
const QStringList &RootViewController::functionTitles()
{
    static const QStringList titles = {
        QStringLiteral("安全预警快播平台"), QStringLiteral("每日一题"), QStringLiteral("答题活动"),
        QStringLiteral("作文大赛"), QStringLiteral("好书推荐"), QStringLiteral("识字大卡（小学初中）"),
        QStringLiteral("看图识物（学前幼儿）"), QStringLiteral("好书畅听"), QStringLiteral("办公"),
        QStringLiteral("芸课"), QStringLiteral("应用")};
    return titles;
}

const QStringList &RootViewController::functionIcons()
{
    static const QStringList icons = {
        QStringLiteral("快播.png"), QStringLiteral("每日一题.png"), QStringLiteral("活动.png"),
        QStringLiteral("文.png"), QStringLiteral("图书商城.png"), QStringLiteral("识字大卡.png"),
        QStringLiteral("看图识字.png"), QStringLiteral("图书畅听.png"), QStringLiteral("oa办公.png"),
        QStringLiteral("芸课.png"), QStringLiteral("应用.png")};
    return icons;
}

void RootViewController::loadView()
{
    BaseViewController::loadView();
    QWidget *v = view();
    v->setObjectName(QStringLiteral("homeMenu"));
    QPalette pal = v->palette();
    pal.setColor(QPalette::Window, QColor(240, 240, 240));
    v->setPalette(pal);
    m_tableView = new platform::TableView(v);
    m_tableView->setObjectName(QStringLiteral("homeMenuTable"));
    m_tableView->setRowHeight(56);
    m_tableView->setBackgroundColor(QColor(240, 240, 240));
    m_tableView->setGeometry(v->rect());
    // The banner above the rows.
    auto *banner = new QLabel;
    banner->setObjectName(QStringLiteral("homeBanner"));
    banner->setFixedHeight(120);
    // The picture is requested at the banner's size, so the size has to be set first.
    banner->resize(v->width(), 120);
    banner->setAlignment(Qt::AlignCenter);
    banner->setPixmap(platform::Images::named(QStringLiteral("首页头图.png"), banner->size()));
    banner->setScaledContents(true);
    m_tableView->setTableHeaderView(banner);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
}

void RootViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    platform::NotificationCenter::defaultCenter().addObserver(
        this, QStringLiteral("kuaibonoti"), [this](const platform::Notification &) { reloadTableView(); });
    if (platform::DrawerController *drawer = AppDelegate::shared().drawerController())
        drawer->setOpenDrawerGestureModeMask(platform::DrawerController::OpenNone);
    // Until these are filled the table has 0 sections, so they come before reloadData().
    m_imageNameArray = functionIcons();
    m_titleArray = functionTitles();
    m_tableView->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    m_tableView->setScrollEnabled(true);
    m_tableView->reloadData();
    // After the view is on screen: on the turn of the main loop after its first paint, so the
    // prompt and the location screen do not hold back the home menu's first frame.
    platform::FirstPaint::then(view(), [this] { getIsFirstInstall(); });
}

void RootViewController::reloadTableView() { m_tableView->reloadData(); }

void RootViewController::getIsFirstInstall()
{
    // The key's presence alone counts, not its value.
    if (platform::UserDefaults::standardUserDefaults().contains(QStringLiteral("firstInstall")))
        return;
    showTextMessage(QStringLiteral("请先设置位置"));
    auto *location = new LocationViewController;
    location->setTitle(QStringLiteral("设置定位"));
    presentViewController(new BaseNavigationController(location), true);
}

bool RootViewController::isLogin() const { return !OAAcountTool::getOAUserCode().isNull(); }

// The tab bar becomes the centre without a navigation stack around it; with no drawer nothing is
// made.
void RootViewController::jumpToTabbar()
{
    if (platform::DrawerController *drawer = AppDelegate::shared().drawerController())
        drawer->setCenterViewController(new MainTabBarController, true);
}

// Each function is a section of one row, so the code below reads ip.section where a row number is
// meant; 11 titles give 11 sections.
int RootViewController::numberOfSectionsInTableView(platform::TableView *) { return int(m_titleArray.size()); }

int RootViewController::numberOfRowsInSection(platform::TableView *, int) { return 1; }

platform::TableViewCell *RootViewController::cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    // The unchecked cast holds as long as the identifier "RootCell" is given to no other cell
    // class; null stays null and leads to a new cell.
    auto *cell = static_cast<RootTableViewCell *>(table->dequeueReusableCellWithIdentifier(QStringLiteral("RootCell")));
    if (!cell)
        cell = new RootTableViewCell(QStringLiteral("RootCell"));
    const int r = ip.section;
    cell->iconImageView()->setPixmap(platform::Images::named(m_imageNameArray.value(r)));
    cell->titleLabel()->setText(m_titleArray.value(r));
    // Set on each fill, since a reused cell may still carry the mark; the store is asked only for
    // section 0.
    cell->redImg()->setVisible(r == 0 && KuaiBoStore::hasUnreadMessage());
    return cell;
}

// Makes a new screen per call and hands it to the caller. Row 8 and rows out of range give null,
// which centerSwap() ignores.
platform::ViewController *RootViewController::makeFunctionScreen(int row)
{
    switch (row) {
    case 0: return new KuaiboFrontViewController;
    case 1: return new DailyAnswerViewController;
    case 2: return new ActivityViewController;
    case 3: return new CompoMainViewController;
    case 4: return new BookStoreViewController;
    case 5: return new LearneedsViewController;
    case 6: {
        auto *reader = new PicReaderController;
        reader->setCellType(1);
        return reader;
    }
    case 7: return makeAudioBookTabBar();
    case 9: return new ModuleListViewController;
    case 10: return new APPViewController;
    default: return nullptr;
    }
}

// Each tab gets its own navigation stack, so the tab bar can be the drawer's centre as it is.
platform::TabBarController *RootViewController::makeAudioBookTabBar()
{
    const QList<QPair<platform::ViewController *, QString>> tabs = {
        {new BookListenViewController, QStringLiteral("图书100.png")},
        {new BookCategoryViewController, QStringLiteral("分类-100.png")},
        {new BookMineViewController, QStringLiteral("我的-100.png")},
    };
    QList<platform::ViewController *> navs;
    for (const auto &[screen, image] : tabs) {
        auto *nav = new BaseNavigationController(screen);
        nav->tabBarItem().image = platform::Images::named(image);
        // The opposite insets add up to zero: the image is shifted by 5 without being resized.
        nav->tabBarItem().imageInsets = QMargins(0, 5, 0, -5);
        navs.append(nav);
    }
    auto *tabBar = new platform::TabBarController;
    tabBar->setObjectName(QStringLiteral("audioBookTabBar"));
    tabBar->setTintColor(Qt::white);
    tabBar->setBarTintColor(QColor(71, 188, 99));
    tabBar->setViewControllers(navs);
    return tabBar;
}

void RootViewController::centerSwap(platform::ViewController *screen)
{
    if (!screen)
        return;
    platform::ViewController *center = screen;
    // A tab bar already carries its stacks; a plain screen gets one here.
    if (!qobject_cast<platform::TabBarController *>(screen))
        center = new BaseNavigationController(screen);
    platform::DrawerController *drawer = AppDelegate::shared().drawerController();
    if (!drawer) {
        // No drawer has taken the new screen over, so it is freed here.
        delete center;
        return;
    }
    drawer->setCenterViewController(center, true);
    // Keeps the drawer from being dragged open over the new centre, as viewDidLoad() does for the
    // home.
    drawer->setOpenDrawerGestureModeMask(platform::DrawerController::OpenNone);
}

void RootViewController::openOffice(platform::ViewController *presenting)
{
    // The cast gives null for a presenter that is not a BaseViewController.
    OfficeGate::openOffice(qobject_cast<BaseViewController *>(presenting));
}

void RootViewController::didSelectRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    const int row = ip.section;
    table->deselectRowAtIndexPath(ip, true);
    // Tested before centerSwap(), which would silently do nothing for this row.
    if (row == 8) {
        openOffice(this);
        return;
    }
    centerSwap(makeFunctionScreen(row));
}
