/*
 * Shows a column's items page by page and leads a tapped item to the shared player. viewDidLoad
 * builds the table before it asks for the first page, because the loading methods use the table
 * and its refresh controls unchecked. requestPage sends each request and passes a valid reply to
 * _afterLoadData, which replaces the rows, or to _afterLoadMoreData, which appends to them. A tap
 * comes back through playWithContentModel, which either pushes the player or starts
 * ItemPointsFlow, whose outcome returns through the steps set in checkItem.
 */
#include "teaching/EducationViewController.h"

#include "account/LoginViewController.h"
#include "account/OAAcountTool.h"
#include "core/BaseNavigationController.h"
#include "data/ServerConfig.h"
#include "model/JsonValue.h"
#include "payment/PayViewController.h"
#include "teaching/AudioViewController.h"
#include "teaching/ChildTableView.h"
#include "teaching/CollectionListViewController.h"
#include "teaching/DownLoadListViewController.h"
#include "teaching/ItemListBottomBar.h"
#include "teaching/ItemPageRequest.h"
#include "teaching/ItemPointsFlow.h"
#include "teaching/PlayerHandOff.h"
#include "teaching/RecordListViewController.h"
#include "teaching/SleepTimer.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PopupMenu.h"



EducationViewController::EducationViewController(QObject *parent) : BaseViewController(parent) {}

EducationViewController::~EducationViewController()
{
    // The timer is created without a parent, so it does not go down with this controller and has
    // to be released here. The QPointer is null when none was started or it is already gone.
    if (m_sleepTimer)
        m_sleepTimer->release();
}

QStringList EducationViewController::sleepTimerEntries()
{
    return {QStringLiteral("定时10分钟"), QStringLiteral("定时30分钟"), QStringLiteral("定时60分钟"), QStringLiteral(" 取消定时")};
}

void EducationViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(m_columnModel ? JsonValue::text(m_columnModel->COLUMNSNAME()) : QString());
    m_page = 1;
    // The button and the refresh controls keep these callbacks, so they hold a guarded pointer: a
    // call that comes after the controller is destroyed finds null and does nothing.
    QPointer<EducationViewController> self(this);
    navigationItem()->setRightBarButtonItem(platform::BarButtonItem::withImage(
        platform::Images::named(QStringLiteral("time.png")), QStringLiteral("timeButton"), this, [self] {
            if (self)
                self->dingshi();
        }));

    m_childTableView = new ChildTableView(QRect(0, 5, screenWidth(), screenHeight() - 64 - 40), platform::TableView::Style::Plain, view());
    m_childTableView->setObjectName(QStringLiteral("childTableView"));
    m_childTableView->setChilddelegate(this);
    m_childTableView->setHasRefreshHeader(true);
    m_childTableView->setHasRefreshFooter(true);
    m_childTableView->refreshHeader()->setBeginRefreshingBlock([self] {
        if (self)
            self->_loadData();
    });
    m_childTableView->refreshFooter()->setBeginRefreshingBlock([self] {
        if (self)
            self->loadMoreData();
    });
    _initBottomView();
    _loadData();
}

SharedContentList EducationViewController::sharedDataList() const
{
    // Before viewDidLoad there is no table; an empty list is returned then, so callers get a list
    // they can dereference instead of a null pointer.
    return m_childTableView ? m_childTableView->sharedItems() : std::make_shared<Items>();
}

EducationViewController::Items EducationViewController::dataList() const
{
    // Returned by value: adding to or removing from the result does not change the table's list,
    // though both hold the same item objects.
    return m_childTableView ? m_childTableView->items() : Items();
}

EducationViewController::Items EducationViewController::itemsOf(const QVariant &reply) const
{
    Items items = BaseModel::createList<ContentModel>(reply.toMap().value(QStringLiteral("rows")));
    // First and later pages both pass through here, so each item has been given the server's base
    // address before it reaches the table or the player.
    for (const auto &item : items)
        item->completeAudio(ServerConfig::EducationBaseURL());
    return items;
}

void EducationViewController::_loadData()
{
    // Back to 1 also on a pull-down, so that the next pull-up asks for page 2 whatever page had
    // been reached.
    m_page = 1;
    requestPage(m_page, m_childTableView->refreshHeader(), &EducationViewController::_afterLoadData);
}

// Sends one page request and routes its reply: an invalid one ends the given indicator and shows a
// notice, a valid one goes to the member function passed as after, which must end the indicator
// itself.
void EducationViewController::requestPage(int page, platform::RefreshControl *indicator,
                                          void (EducationViewController::*after)(const QVariant &))
{
    // The reply can arrive after the screen or its refresh control has gone, so both are held
    // weakly and tested before use.
    QPointer<EducationViewController> self(this);
    QPointer<platform::RefreshControl> control(indicator);
    ItemPageRequest::send(page, m_columnsCode, [self, control, after](const QVariant &reply) {
        if (!self)
            return;
        if (!reply.isValid()) {
            // The indicator ends here too, so that the list can be pulled again.
            if (control)
                control->endRefreshing();
            self->showTextMessage(QStringLiteral("网络不给力"));
            return;
        }
        (self.data()->*after)(reply);
    });
}

void EducationViewController::_afterLoadData(const QVariant &reply)
{
    m_childTableView->refreshHeader()->endRefreshing();
    const Items items = itemsOf(reply);
    // A refreshed list may go on again, or end with its first page.
    m_childTableView->refreshFooter()->endRefreshingAfterPage(items.size(), ItemPageRequest::kPageSize);
    // Returning before setItems leaves the rows already shown in place when the first page comes
    // back empty.
    if (items.isEmpty()) {
        showTextMessage(QStringLiteral("没有数据"));
        return;
    }
    m_childTableView->setItems(items);
    m_childTableView->reloadData();
}

void EducationViewController::loadMoreData()
{
    // The page counter only rises: a page that got no answer is not asked again. A complete
    // list's footer starts nothing, so no page past its end is asked.
    ++m_page;
    requestPage(m_page, m_childTableView->refreshFooter(), &EducationViewController::_afterLoadMoreData);
}

void EducationViewController::_afterLoadMoreData(const QVariant &reply)
{
    const Items items = itemsOf(reply);
    // The footer is told the page's size before the empty check, so an empty page ends the refresh
    // too. With 30 to a page, 30 items allow another pull-up, while 12 or 0 mark the end.
    m_childTableView->refreshFooter()->endRefreshingAfterPage(items.size(), ItemPageRequest::kPageSize);
    if (items.isEmpty())
        return;
    // Appends in place to the list that sharedDataList hands out, so a player already holding it
    // sees the new items as well.
    m_childTableView->items().append(items);
    m_childTableView->reloadData();
}

// Decides what a tap does, in a fixed order: hand over, audio, price, login, points check. Each
// test returns when it settles the matter, so the points server is asked only about a priced item
// with audio, for a logged-in user.
void EducationViewController::playWithContentModel(const std::shared_ptr<ContentModel> &model)
{
    if (!model)
        return;
    // The player holds the item and the list before any check, also when it does not open.
    PlayerHandOff::give(model, sharedDataList(), m_columnModel, m_moduleModel);
    // An item without audio says so, priced or not: there is nothing to play, nor to buy.
    if (!model->hasAudio()) {
        AudioViewController::sayNoAudio();
        return;
    }
    // A price of 0 opens the player at once; 1 is the lowest price that goes on to the login and
    // the check.
    if (JsonValue::intValue(model->INTEGRAL()) < 1) {
        pushPlayer();
        return;
    }
    if (OAAcountTool::getOAUserCode().isEmpty()) {
        // After logging in the user taps the item again.
        if (platform::NavigationController *nav = navigationController())
            nav->presentViewController(new BaseNavigationController(new LoginViewController), true);
        return;
    }
    checkItem(model);
}

void EducationViewController::checkItem(const std::shared_ptr<ContentModel> &item)
{
    // The steps capture a plain this, which holds only because this is also passed as the context:
    // answers are dropped once the context is destroyed. With stillWanted left unset, no answer is
    // dropped for any other reason.
    ItemPointsFlow::Steps steps;
    steps.bought = [this] { pushPlayer(); };
    // Hands the item and list over again before the push, while bought relies on the hand-over
    // already made in playWithContentModel.
    steps.charged = [this, item] {
        PlayerHandOff::give(item, sharedDataList(), m_columnModel, m_moduleModel);
        pushPlayer();
    };
    steps.notice = [this](const QString &text) { showTextMessage(text); };
    steps.rechargeMessage = QStringLiteral("您的积分余额不足，是否充值");
    steps.rechargeDelegate = this;
    ItemPointsFlow::check(m_columnModel ? m_columnModel->COLUMNSCODE() : QVariant(), m_columnModel, m_moduleModel, item,
                          this, steps);
}

void EducationViewController::clickedButtonAtIndex(platform::AlertView *, int buttonIndex)
{
    // The recharge prompt from ItemPointsFlow reports here. Index 1, its "确定", opens the payment
    // screen; any other index does nothing.
    if (buttonIndex == 1)
        presentViewController(new BaseNavigationController(new PayViewController), true);
}

void EducationViewController::pushPlayer() { PlayerHandOff::push(navigationController()); }

void EducationViewController::dingshi()
{
    QWidget *window = view()->window();
    QPointer<EducationViewController> self(this);
    // The menu points at seven eighths of the width, so at x 328 on a screen 375 wide. The index
    // is ignored and the title passed on, since setTime chooses by text.
    platform::PopupMenu::showInView(window, QPoint(screenWidth() * 7 / 8, 64), sleepTimerEntries(),
                                    platform::Fonts::bold(16), [self](int, const QString &title) {
                                        if (self)
                                            self->setTime(title);
                                    });
}

void EducationViewController::setTime(const QString &title)
{
    // The titles must match sleepTimerEntries character for character. The cancel entry matches
    // none of them, so seconds stays 0 and the timer is cancelled; a reworded duration would end
    // up cancelling in the same way.
    double seconds = 0;
    if (title == QStringLiteral("定时10分钟"))
        seconds = 600;
    else if (title == QStringLiteral("定时30分钟"))
        seconds = 1800;
    else if (title == QStringLiteral("定时60分钟"))
        seconds = 3600;
    if (seconds > 0) {
        // One timer is reused for later choices; a new one is made only when none exists or the
        // earlier one has been destroyed.
        if (!m_sleepTimer)
            m_sleepTimer = new SleepTimer;
        m_sleepTimer->start(seconds);
    } else if (m_sleepTimer) {
        m_sleepTimer->cancel();
    }
    // The chosen entry serves as the confirmation, also when cancelling with no timer set.
    showTextMessage(title);
}

void EducationViewController::_initBottomView()
{
    QPointer<EducationViewController> self(this);
    // The bar begins where the height left after 64 and its own 40 ends. The titles get the tags
    // 2000, 2001 and 2002 by position, so their order must agree with buttonAction.
    ItemListBottomBar::make(view(), screenHeight() - 64 - 40, screenWidth(),
                            {QStringLiteral("我的收藏"), QStringLiteral("我的下载"), QStringLiteral("我的录音")}, 2000,
                            [self](int tag) {
                                if (self)
                                    self->buttonAction(tag);
                            });
}

void EducationViewController::buttonAction(int tag)
{
    platform::NavigationController *nav = navigationController();
    if (!nav)
        return;
    // Each list receives the column's code before it is pushed, because the code decides which
    // items it loads; DownLoadListViewController reads it in loadRows.
    if (tag == 2000) {
        auto *list = new CollectionListViewController;
        list->setColumnsCode(m_columnsCode);
        nav->pushViewController(list, true);
    } else if (tag == 2001) {
        auto *list = new DownLoadListViewController;
        list->setColumnsCode(m_columnsCode);
        nav->pushViewController(list, true);
    } else if (tag == 2002) {
        auto *list = new RecordListViewController;
        list->setColumnsCode(m_columnsCode);
        nav->pushViewController(list, true);
    }
}
