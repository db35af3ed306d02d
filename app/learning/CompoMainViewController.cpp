/*
 * Shows the contest's landing page and leads on to its other screens. The view is built and laid
 * out empty, then one request fetches the event; its reply becomes the model, fills the
 * introduction and triggers a new layout, since everything below the text depends on its height.
 * The same model is handed to each screen opened from the menu or the entry button. The menu's row
 * order ties the picture table, the cells and the selection handling together.
 */
#include "learning/CompoMainViewController.h"

#include "core/DrawerButtons.h"
#include "data/DOVDataService.h"
#include "data/ServerConfig.h"
#include "learning/CompoGuideViewController.h"
#include "learning/CompoModel.h"
#include "learning/CompoTableViewCell.h"
#include "learning/EnterContestViewController.h"
#include "learning/EventViewController.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/WebView.h"

#include <QEvent>
#include <QPixmap>

#include <climits>

namespace {

constexpr int kBannerHeight = 145;
// Height of the whole menu, shared by its four rows: 196 / 4 gives 49 each.
constexpr int kMenuHeight = 196;

struct MenuRow {
    const char *picture;
    const char *title;
};
// The order carries meaning: didSelectRowAtIndexPath opens the guide area for index 3 and passes
// other indexes on as the kind of an event page. Adding or removing a row also affects the
// division by 4 in viewDidLoad and the upper bound in cellForRowAtIndexPath.
const MenuRow kMenu[] = {{"大赛详情.png", "大赛详情"}, {"赛事安排.png", "赛事安排"}, {"奖项设置.png", "奖项设置"}, {"指导区.png", "指导区"}};

QPixmap compoWhitePixel()
{
    QPixmap p(1, 1);
    // A new QPixmap has undefined content until it is filled.
    p.fill(Qt::white);
    return p;
}

} // namespace

CompoMainViewController::CompoMainViewController(QObject *parent) : BaseViewController(parent) {}

void CompoMainViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("作文大赛"));
    // A web page is one tap away: the engine may start while this stands still.
    platform::WebView::prepareEngineAhead(view());
    QWidget *root = view();
    root->setStyleSheet(QStringLiteral("background:white;"));
    m_scrollView = new platform::ScrollView(root);
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    QWidget *content = m_scrollView->contentView();
    m_bannerIV = new QLabel(content);
    m_bannerIV->setObjectName(QStringLiteral("bannerIV"));
    m_bannerIV->setPixmap(platform::Images::named(QStringLiteral("作文大赛横幅.png")));
    m_bannerIV->setScaledContents(true);
    m_introTextView = new QLabel(content);
    m_introTextView->setObjectName(QStringLiteral("introTextView"));
    m_introTextView->setFont(platform::Fonts::system(16));
    m_introTextView->setWordWrap(true);
    m_introTextView->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_introTextView->setTextInteractionFlags(Qt::NoTextInteraction);
    m_confirmButton = new QPushButton(QStringLiteral("我要参赛"), content);
    m_confirmButton->setObjectName(QStringLiteral("confirmButton"));
    m_confirmButton->setFont(platform::Fonts::system(16));
    m_confirmButton->setStyleSheet(QStringLiteral("QPushButton{border:none;background:rgb(226,73,60);color:white;}"));
    connect(m_confirmButton, &QPushButton::clicked, this, &CompoMainViewController::clickConfirm);
    m_tableView = new platform::TableView(content);
    m_tableView->setObjectName(QStringLiteral("compoMenu"));
    m_tableView->setRowHeight(kMenuHeight / 4);
    // The table is laid out at the full height of its four rows, so only the page around it
    // scrolls.
    m_tableView->setScrollEnabled(false);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    // From here on a resize can reach layoutPage, even before the drawer button exists, which is
    // why that method checks the button for null.
    root->installEventFilter(this);

    setupLeftButton();
    layoutPage();
    requestData();
}

void CompoMainViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    if (platform::NavigationController *nav = navigationController()) {
        // Repeated on each appearance, not just on loading, because a pushed screen such as
        // CompoGuideViewController shows the bar for itself.
        nav->setNavigationBarHidden(true);
        // The bars of the screens pushed from here are white, with black back buttons.
        nav->navigationBar()->setBarStyle(platform::NavigationBar::BarStyle::Default);
        nav->navigationBar()->setBackgroundImage(compoWhitePixel());
    }
}

bool CompoMainViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == view())
        layoutPage();
    return BaseViewController::eventFilter(watched, event);
}

// The button is a child of the root view, not of the scroll view's content, so it keeps its place
// while the page scrolls.
void CompoMainViewController::setupLeftButton()
{
    m_drawerButton = new QPushButton(view());
    m_drawerButton->setObjectName(QStringLiteral("leftDrawerButton"));
    m_drawerButton->setGeometry(0, 10, 44, 44);
    m_drawerButton->setFlat(true);
    m_drawerButton->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    m_drawerButton->setIcon(platform::Images::named(QStringLiteral("返回按钮.png")));
    m_drawerButton->setIconSize(QSize(44, 44));
    connect(m_drawerButton, &QPushButton::clicked, this, [] { DrawerButtons::toggleLeft(); });
    m_drawerButton->raise();
}

void CompoMainViewController::requestData()
{
    showHUD(QStringLiteral("加载中..."));
    // Guards against a reply that arrives after this screen was destroyed.
    QPointer<CompoMainViewController> self(this);
    DOVDataService::requestGeneralURL(ServerConfig::MainSiteBaseURL(),
                                      QStringLiteral("composition/getCompositionEventToInterface.action"), {},
                                      QStringLiteral("GET"), [self](const QVariant &reply) {
                                          if (!self)
                                              return;
                                          self->hideHUD();
                                          // Anything but a map counts as a failed load: the model
                                          // stays as it was and the page keeps its empty
                                          // introduction.
                                          if (reply.typeId() != QMetaType::QVariantMap) {
                                              self->showTextMessage(QStringLiteral("网络有问题，请稍候再试"));
                                              return;
                                          }
                                          self->m_model = CompoModel::parseData(reply.toMap());
                                          self->setUpPage();
                                      });
}

// Needs m_model to be set, so it runs only after a reply was parsed. The new text changes the
// label's height, and the button and menu have to move with it.
void CompoMainViewController::setUpPage()
{
    m_introTextView->setText(m_model->simpleIntro);
    layoutPage();
}

// Stacks banner, introduction, button and menu. With a text 100 high, the introduction spans 155
// to 255, the button 265 to 295 and the menu 305 to 501, which is also the content height.
void CompoMainViewController::layoutPage()
{
    const QRect r = view()->rect();
    const int w = r.width();
    m_scrollView->setGeometry(r);
    m_bannerIV->setGeometry(0, 0, w, kBannerHeight);
    // Uses the label's width, w - 20, so the measured line breaks match the shown ones.
    const int introHeight =
        platform::TextMetrics::size(m_introTextView->text(), m_introTextView->font(), QSize(w - 20, INT_MAX / 4), true).height();
    m_introTextView->setGeometry(10, kBannerHeight + 10, w - 20, introHeight);
    m_confirmButton->setGeometry(0, m_introTextView->geometry().bottom() + 1 + 10, w, 30);
    m_tableView->setGeometry(0, m_confirmButton->geometry().bottom() + 1 + 10, w, kMenuHeight);
    m_scrollView->setContentSize(QSize(w, m_tableView->geometry().bottom() + 1));
    // The scroll view fills the whole page, so the button must stay above it to be seen and
    // clicked.
    if (m_drawerButton)
        m_drawerButton->raise();
}

platform::TableViewCell *CompoMainViewController::cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    auto *cell = static_cast<CompoTableViewCell *>(table->dequeueReusableCellWithIdentifier(CompoTableViewCell::identifier()));
    if (!cell)
        cell = new CompoTableViewCell;
    // The clamp keeps the index inside kMenu: a row of 5 would read entry 3.
    const MenuRow &row = kMenu[qBound(0, ip.row, 3)];
    cell->iconIV()->setPixmap(platform::Images::named(QString::fromUtf8(row.picture)));
    cell->titleLabel()->setText(QString::fromUtf8(row.title));
    return cell;
}

void CompoMainViewController::didSelectRowAtIndexPath(platform::TableView *, platform::IndexPath ip)
{
    platform::NavigationController *nav = navigationController();
    if (!nav)
        return;
    // Index 3 is the guide area's entry in kMenu. If it is opened before the event has loaded, the
    // model is null, and the guide page then shows no introduction and no common questions.
    if (ip.row == 3) {
        auto *guide = new CompoGuideViewController;
        guide->setModel(m_model);
        nav->pushViewController(guide, true);
        return;
    }
    auto *page = new EventViewController;
    // The row number itself selects the page's content, so rows 0 to 2 must keep their order in
    // kMenu.
    page->setKind(ip.row);
    page->setModel(m_model);
    nav->pushViewController(page, true);
}

// Opens the entry screen without touching its guide flag, unlike the button in
// CompoGuideViewController. Outside a navigation controller the click does nothing.
void CompoMainViewController::clickConfirm()
{
    if (!navigationController())
        return;
    auto *enter = new EnterContestViewController;
    enter->setModel(m_model);
    navigationController()->pushViewController(enter, true);
}
