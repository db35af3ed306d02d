/*
 * Loads a module's columns into a table and sends a tapped column to the screen its module kind
 * calls for. A priced column of kind "02" first needs a login and a points check. The check either
 * opens the column or leaves its outcome in m_isEnough and m_buyModel for the prompt's buy button,
 * which then charges points or opens the recharge screen. Network callbacks hold the controller
 * through a QPointer and do nothing once it is gone. The module has to be set before the view
 * loads, because the title, the first request and the trial button depend on it.
 */
#include "teaching/ColumnListViewController.h"

#include "account/LoginViewController.h"
#include "account/OAAcountTool.h"
#include "core/BaseNavigationController.h"
#include "data/DOVDataService.h"
#include "data/OrderedParams.h"
#include "data/ServerConfig.h"
#include "model/JsonValue.h"
#include "payment/BuyTipsAlertView.h"
#include "payment/PayViewController.h"
#include "shell/AppDelegate.h"
#include "teaching/ColumnPointsCharge.h"
#include "teaching/EducationViewController.h"
#include "teaching/LearnScreenOpener.h"
#include "teaching/OrdinaryEduViewController.h"
#include "teaching/ReadArticleState.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableViewCell.h"

#include <QPixmap>

namespace {

const QString kColumnNetworkTrouble = QStringLiteral("网络异常，请稍候再试。");

// Without a module the kind is an empty string, which matches neither "01" nor "02", so
// openColumn() falls through to the plain item list.
QString kindOf(const std::shared_ptr<ModuleModel> &module)
{
    return module ? JsonValue::text(module->MODULETYPEID()) : QString();
}

} // namespace

ColumnListViewController::ColumnListViewController(QObject *parent) : BaseViewController(parent) {}

void ColumnListViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(m_moduleModel ? JsonValue::text(m_moduleModel->MODULENAME()) : QString());
    _initTableView();
    // The table exists by now, as afterLoadColumnList() uses it without a test. The HUD stays up
    // until the reply callback takes it down.
    showHUD(QStringLiteral("正在加载"));
    loadColumnList();
    if (kindOf(m_moduleModel) == QLatin1String("02"))
        setUpRightButton();
}

void ColumnListViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // Set on each appearance rather than once at load, since the bar belongs to the navigation
    // controller and other screens on the same stack can change it.
    if (platform::NavigationController *nav = navigationController())
        nav->navigationBar()->setBackgroundImage(platform::Images::plain(QColor(46, 204, 113)));
}

void ColumnListViewController::_initTableView()
{
    m_tableView = new platform::TableView(view());
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setGeometry(0, 0, screenWidth(), screenHeight() - 64);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
}

void ColumnListViewController::setUpRightButton()
{
    // The button's action tests this pointer, so a click that outlives the controller does
    // nothing.
    QPointer<ColumnListViewController> self(this);
    auto *item = platform::BarButtonItem::withTitle(QStringLiteral("试用"), [self] {
        if (self)
            self->jumpToTryPage();
    }, this);
    item->customView()->setObjectName(QStringLiteral("tryButton"));
    item->customView()->setStyleSheet(QStringLiteral("color: white;"));
    navigationItem()->setRightBarButtonItem(item);
}

void ColumnListViewController::loadColumnList()
{
    const OrderedParams params{{QStringLiteral("moduleCode"), m_moduleModel ? m_moduleModel->MODULECODE() : QVariant()},
                               {QStringLiteral("moduleTypeId"), m_moduleModel ? m_moduleModel->MODULETYPEID() : QVariant()}};
    QPointer<ColumnListViewController> self(this);
    DOVDataService::requestEducationWithURL(QStringLiteral("/getPhecmsColumnListToInterface"), params,
                                            QStringLiteral("GET"), [self](const QVariant &reply) {
                                                if (!self)
                                                    return;
                                                // Taken down before the reply is looked at, so a
                                                // failed request does not leave the HUD over the
                                                // screen.
                                                self->hideHUD();
                                                if (!reply.isValid()) {
                                                    self->showTextMessage(QStringLiteral("网络不给力"));
                                                    return;
                                                }
                                                self->afterLoadColumnList(reply);
                                            });
}

void ColumnListViewController::afterLoadColumnList(const QVariant &reply)
{
    m_columnmodelArr = BaseModel::createList<ColumnModel>(reply);
    if (m_columnmodelArr.isEmpty()) {
        m_tableView->hide();
        showTextMessage(QStringLiteral("没有数据"));
    } else {
        m_tableView->show();
    }
    // Needed for an empty result too: the list has been replaced, and the table must not keep rows
    // that m_columnmodelArr no longer has.
    m_tableView->reloadData();
}

platform::TableViewCell *ColumnListViewController::cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    const QString reuse = QStringLiteral("ColumnCell");
    platform::TableViewCell *cell = table->dequeueReusableCellWithIdentifier(reuse);
    if (!cell) {
        cell = new platform::TableViewCell(platform::TableViewCell::Style::Default, reuse);
        cell->textLabel()->setFont(platform::Fonts::named(QStringLiteral("Helvetica-Light"), 16));
    }
    const auto column = m_columnmodelArr.value(ip.row);
    // Set for new and reused cells alike, with an empty text when there is no column, so that no
    // earlier row's name remains. The font is set only when a cell is made.
    cell->textLabel()->setText(column ? JsonValue::text(column->COLUMNSNAME()) : QString());
    return cell;
}

void ColumnListViewController::didSelectRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    // value() returns null for a row outside the list, and openColumn() ignores a null column.
    openColumn(m_columnmodelArr.value(ip.row));
    table->deselectRowAtIndexPath(ip, true);
}

void ColumnListViewController::openColumn(const std::shared_ptr<ColumnModel> &column)
{
    platform::NavigationController *nav = navigationController();
    if (!column || !nav)
        return;
    const QString kind = kindOf(m_moduleModel);
    if (kind == QLatin1String("01")) {
        auto *items = new EducationViewController;
        items->setColumnsCode(column->COLUMNSCODE());
        items->setColumnModel(column);
        items->setModuleModel(m_moduleModel);
        nav->pushViewController(items, true);
    } else if (kind == QLatin1String("02")) {
        // Free columns skip both the login and the points check. For a priced one the login comes
        // first, because the check is made for the user's code.
        if (JsonValue::intValue(column->INTEGRAL()) == 0) {
            pushLearnScreen(column);
        } else if (!AppDelegate::shared().logined()) {
            // After logging in the user taps the column again.
            presentViewController(new BaseNavigationController(new LoginViewController), true);
        } else {
            checkColumnPoints(column);
        }
    } else {
        auto *items = new OrdinaryEduViewController;
        items->setColumnModel(column);
        nav->pushViewController(items, true);
    }
}

void ColumnListViewController::checkColumnPoints(const std::shared_ptr<ColumnModel> &column)
{
    showHUD(QStringLiteral("正在加载"));
    const QString userCode = OAAcountTool::getOAUserCode();
    const OrderedParams params{{QStringLiteral("userCode"), userCode.isEmpty() ? QVariant() : QVariant(userCode)},
                               {QStringLiteral("moduleType"), m_moduleModel ? m_moduleModel->MODULETYPEID() : QVariant()},
                               {QStringLiteral("columnCode"), column->COLUMNSCODE()}};
    // The callback also holds the column by shared pointer, so it stays alive even if the list is
    // reloaded before the answer comes.
    QPointer<ColumnListViewController> self(this);
    DOVDataService::requestGeneralURL(ServerConfig::MainSiteBaseURL(), QStringLiteral("/integralManager/isReadArticleToInterface.action"),
                                      params, QStringLiteral("GET"), [self, column](const QVariant &reply) {
                                          if (self)
                                              self->afterColumnCheck(reply, column);
                                      });
}

// Settles a points check. An invalid reply gives an alert, "1" opens the column, and only "0" goes
// on to the prompt; any other value ends here with just the HUD hidden.
void ColumnListViewController::afterColumnCheck(const QVariant &reply, const std::shared_ptr<ColumnModel> &column)
{
    hideHUD();
    if (!reply.isValid()) {
        (new platform::AlertView(QString(), kColumnNetworkTrouble, nullptr, QStringLiteral("确定"), {}))->show();
        return;
    }
    const auto state = BaseModel::create<ReadArticleState>(reply);
    const QString isRead = JsonValue::text(state->isRead());
    if (isRead == QLatin1String("1")) {
        pushLearnScreen(column);
        return;
    }
    if (isRead != QLatin1String("0"))
        return;
    // The reply's figures overwrite those from the column list in the shared object, so a later
    // tap in openColumn() tests this price.
    column->setINTEGRAL(state->oldUseIntegral());
    column->setDISCOUNT(state->newUseIntegral());
    column->setUserScore(state->userIntegral());
    // An exact match is enough: with a price of 100, a user with 100 points gets the charge on
    // pressing buy, and one with 99 gets the recharge screen.
    if (JsonValue::intValue(state->userIntegral()) >= JsonValue::intValue(state->oldUseIntegral())) {
        m_isEnough = true;
        m_buyModel = column;
    } else {
        // m_buyModel may still hold a column from an earlier check. The false flag keeps
        // clickBuyButton() from charging for it.
        m_isEnough = false;
    }
    // One prompt at a time: a newer check's prompt takes the place of an older one.
    if (m_prompt)
        m_prompt->deleteLater();
    // The name joins the prices and the score on the column before the prompt is given it.
    column->setItemName(m_moduleModel ? m_moduleModel->MODULENAME() : QVariant());
    m_prompt = new BuyTipsAlertView;
    m_prompt->setObjectName(QStringLiteral("buyPrompt"));
    m_prompt->setDelegate(this);
    m_prompt->setModel(column);
    // QWidget::setParent() leaves a widget hidden, so show() has to follow it. raise() then puts
    // the prompt above the table in the same view.
    m_prompt->setParent(view());
    m_prompt->move(0, 0);
    m_prompt->show();
    m_prompt->raise();
}

void ColumnListViewController::clickBuyButton(QAbstractButton *)
{
    // A charge in flight: the button does nothing until it is answered.
    if (m_charging)
        return;
    if (m_isEnough && m_buyModel)
        insertIntegralDetail(m_buyModel);
    else
        presentRecharge();
}

void ColumnListViewController::clickCancelWithSelf(BuyTipsAlertView *prompt)
{
    // Deletion waits for the event loop, because the prompt may still be running its own click
    // handler when it calls this. The QPointer m_prompt becomes null by itself once the prompt is
    // gone.
    if (prompt)
        prompt->deleteLater();
}

void ColumnListViewController::clickedButtonAtIndex(platform::AlertView *, int buttonIndex)
{
    if (buttonIndex == 1)
        presentRecharge();
}

void ColumnListViewController::presentRecharge()
{
    presentViewController(new BaseNavigationController(new PayViewController), true);
}

// Sends the points charge for a column and opens the column after a valid reply. clickBuyButton()
// is its caller here and holds back further presses while m_charging is set.
void ColumnListViewController::insertIntegralDetail(const std::shared_ptr<ColumnModel> &column)
{
    if (!column || !m_moduleModel)
        return;
    // Set only after the null tests: an early return with the flag on would block the buy button
    // for good, as only the reply clears it.
    m_charging = true;
    QPointer<ColumnListViewController> self(this);
    DOVDataService::requestGeneralURL(
        ServerConfig::MainSiteBaseURL(), ColumnPointsCharge::path(),
        ColumnPointsCharge::params(*column, *m_moduleModel, OAAcountTool::getOAUserCode()), QStringLiteral("POST"),
        [self, column](const QVariant &reply) {
            if (!self)
                return;
            // Cleared before the reply is tested, so that the buy button works again after a
            // failed request.
            self->m_charging = false;
            // No reply: nothing was bought as far as anyone knows; the prompt stays.
            if (!reply.isValid()) {
                (new platform::AlertView(QString(), kColumnNetworkTrouble, nullptr, QStringLiteral("确定"), {}))->show();
                return;
            }
            // Bought: the prompt goes, so that coming back finds no buy button that would
            // charge the same column a second time.
            if (self->m_prompt)
                self->m_prompt->deleteLater();
            // Opens the column captured when the charge was sent, whatever m_buyModel holds by
            // now.
            self->pushLearnScreen(column);
        });
}

void ColumnListViewController::jumpToTryPage()
{
    if (platform::NavigationController *nav = navigationController())
        nav->pushViewController(LearnScreenOpener::forTrial(LearnScreenOpener::trialWords()), true);
}

// Reached from a tap and from network replies. If there is no navigation controller by the time a
// reply arrives, nothing is opened.
void ColumnListViewController::pushLearnScreen(const std::shared_ptr<ColumnModel> &column)
{
    if (platform::NavigationController *nav = navigationController())
        nav->pushViewController(LearnScreenOpener::forColumn(column, m_moduleModel), true);
}
