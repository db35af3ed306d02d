/*
 * Sells points packages. Loading the view sends two independent requests, and the package list
 * shows the table once it arrives. Tapping a row either orders the package for WeChat Pay or,
 * without WeChat, opens the recharge web page. An order needs a logged-in user; its reply goes
 * through OrderReplyHandling to payWithResult, which hands it to WeixinPay.
 */
#include "payment/PayViewController.h"

#include "account/LoginViewController.h"
#include "account/OAAcountTool.h"
#include "core/BaseNavigationController.h"
#include "core/WebViewViewController.h"
#include "data/DOVDataService.h"
#include "data/ServerConfig.h"
#include "model/JsonValue.h"
#include "payment/OrderReplyHandling.h"
#include "payment/PointsOrderRequest.h"
#include "payment/WeixinPay.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

#include <QLabel>
#include <QPointer>

namespace {
const QString kCellId = QStringLiteral("IntegralCell");
}

PayViewController::PayViewController(QObject *parent) : BaseViewController(parent) {}

void PayViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("充值"));
    navigationItem()->setLeftBarButtonItem(platform::BarButtonItem::withImage(
        platform::Images::named(QStringLiteral("返回按钮.png")), QStringLiteral("backButton"), this,
        [this] { backAction(); }));
    m_integralTableView = new platform::TableView(view());
    m_integralTableView->setObjectName(QStringLiteral("integralTableView"));
    m_integralTableView->setGeometry(view()->rect());
    m_integralTableView->setDataSource(this);
    m_integralTableView->setDelegate(this);
    // The table stays hidden until there are packages to show, so a failed or empty load leaves no
    // blank rows on the screen.
    m_integralTableView->hide();
    getUserLevelData();
    getIntegralList();
}

void PayViewController::getUserLevelData()
{
    // Held weakly, as the screen may be closed before the reply comes.
    QPointer<PayViewController> self(this);
    DOVDataService::requestEducationWithURL(QStringLiteral("/retailUserManager/getUserVipLevelInfoToInterface.action"),
                                            {}, QStringLiteral("GET"), [self](const QVariant &reply) {
                                                if (self)
                                                    self->afterGetUserLevelData(reply);
                                            });
}

void PayViewController::afterGetUserLevelData(const QVariant &) {}

void PayViewController::getIntegralList()
{
    QPointer<PayViewController> self(this);
    DOVDataService::requestEducationWithURL(QStringLiteral("/integralManager/getIntegralListToInterface.action"), {},
                                            QStringLiteral("GET"), [self](const QVariant &reply) {
                                                if (self)
                                                    self->afterGetIntegralList(reply);
                                            });
}

void PayViewController::afterGetIntegralList(const QVariant &reply)
{
    // An invalid reply ends here without a message; only a reply of the wrong kind gets the toast
    // below.
    if (!reply.isValid())
        return;
    if (reply.typeId() != QMetaType::QVariantList) {
        // Something other than the package list: say so rather than show an empty screen.
        showTextMessage(QStringLiteral("积分套餐读取失败"));
        return;
    }
    const auto packages = BaseModel::createList<IntegralModel>(reply, BaseModel::OtherElements::Skipped);
    if (packages.isEmpty())
        return;
    m_integralTableView->show();
    // The list must be in place before the reload, which builds the rows from it.
    m_integralList = packages;
    m_integralTableView->reloadData();
}

QString PayViewController::rowText(const IntegralModel &model)
{
    // A score of 100 and an amount of 10 give "100积分  ---  ￥10 ". Both values go in with one arg
    // call, so a "%2" inside the first would not be replaced by the second.
    return QStringLiteral("%1积分  ---  ￥%2 ").arg(JsonValue::text(model.integralScore()), JsonValue::text(model.amount()));
}

platform::TableViewCell *PayViewController::cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    platform::TableViewCell *cell = table->dequeueReusableCellWithIdentifier(kCellId);
    if (!cell)
        cell = new platform::TableViewCell(kCellId);
    cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
    // The index is used unchecked here, so the row count given to the table must match
    // m_integralList.
    cell->textLabel()->setText(rowText(*m_integralList.at(ip.row)));
    return cell;
}

void PayViewController::didSelectRowAtIndexPath(platform::TableView *, platform::IndexPath ip)
{
    // A tap on a row that the list no longer holds is ignored.
    if (ip.row < 0 || ip.row >= m_integralList.size())
        return;
    const auto model = m_integralList.at(ip.row);
    if (WeixinPay::isInstallWeixin()) {
        buyWithModel(model);
        return;
    }
    auto *web = new WebViewViewController;
    // The path has no leading slash, so the base URL must end with one.
    web->setUrlString(ServerConfig::MainSiteBaseURL() + QStringLiteral("view/front/recharge_integral.shtml"));
    navigationController()->pushViewController(web, true);
}

void PayViewController::buyWithModel(const std::shared_ptr<IntegralModel> &model)
{
    // A null and an empty code both count as not logged in. Nothing here resumes the order after
    // the login, so the user picks the package again.
    const QString userCode = OAAcountTool::getOAUserCode();
    if (userCode.isEmpty()) {
        // An order without its user cannot be credited: log in first, send nothing.
        presentViewController(new BaseNavigationController(new LoginViewController), true);
        return;
    }
    // The values are given by position, amount before score, so their order must match that of
    // PointsOrderRequest.
    PointsOrderRequest request{model->amount(), model->integralScore(), userCode};
    // OrderReplyHandling guards the screen for its own use; this second weak pointer guards the
    // call made in the callback below.
    QPointer<PayViewController> self(this);
    OrderReplyHandling::post(this, ServerConfig::EducationBaseURL(), PointsOrderRequest::path(), request.fields(),
                             QStringLiteral("网络有问题，请稍候再试"), [self](const QVariant &reply) {
                                 if (self)
                                     self->payWithResult(reply);
                             });
}

// The reply reaches this point only as a JSON object, since OrderReplyHandling has already turned
// anything else into the failure toast.
void PayViewController::payWithResult(const QVariant &reply) { WeixinPay::shareWeixinPay()->jumpToBizPay(reply); }

// Undoes a modal presentation, which is how LevelListViewController opens this screen; it would
// not pop a pushed one.
void PayViewController::backAction() { dismissViewControllerAnimated(true); }
