/*
 * Loads a category's cards page by page into a grid and decides, on a tap, whether the reader
 * opens, a login is asked for or a purchase prompt appears. Paging runs through startRequest,
 * whose reply handler fills the list, advances the page number and ends the refresh controls, in
 * that order. A tap goes through checkPoints and, for cards that cost points, checkPaidState; the
 * prompt's buttons come back through the delegate methods. The category code travels by value
 * along that chain, because the list may change between the replies. Reply handlers hold the
 * controller by QPointer and do nothing once it is gone.
 */
#include "books/CardCatagoryController.h"

#include "account/LoginViewController.h"
#include "account/OAAcountTool.h"
#include "books/CatagoryCell.h"
#include "books/MainCoverController.h"
#include "core/BaseNavigationController.h"
#include "data/DOVDataService.h"
#include "data/OrderedParams.h"
#include "data/ServerConfig.h"
#include "model/ColumnModel.h"
#include "model/JsonValue.h"
#include "payment/BuyTipsAlertView.h"
#include "payment/PayViewController.h"
#include "shell/AppDelegate.h"

#include "platform/net/RequestAddress.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace {

// "result" compared as text: only a text value counts.
QString catalogueResult(const QVariant &reply)
{
    // A reply that is not a map converts to an empty one, so a failed request gives an empty
    // string. A numeric 1 also gives an empty string and does not match "1".
    const QVariant result = reply.toMap().value(QStringLiteral("result"));
    return result.typeId() == QMetaType::QString ? result.toString() : QString();
}

} // namespace

CardCatagoryController::CardCatagoryController(const QString &catagoryCode, QObject *parent)
    : BaseViewController(parent), m_catagoryCode(catagoryCode), m_currentPage(1)
{
}

void CardCatagoryController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    m_dataList.clear();
    // The views must exist before the first request, as its reply handler uses the grid, the
    // footer and the header.
    customSubviews();
    startRequest();
    QPointer<CardCatagoryController> self(this);
    // The button's block may run after the controller is destroyed, hence the guarded pointer
    // instead of a plain this.
    navigationItem()->setLeftBarButtonItem(platform::BarButtonItem::withImage(
        platform::Images::named(QStringLiteral("返回按钮黑.png")), QStringLiteral("backButton"), this, [self] {
            if (self && self->navigationController())
                self->navigationController()->popViewControllerAnimated(true);
        }));
    auto *tryItem = platform::BarButtonItem::withTitle(QStringLiteral("试用"), [self] {
        if (self)
            self->jumpToTryPage();
    });
    tryItem->button()->setObjectName(QStringLiteral("tryButton"));
    // White, as the bar's other items: the list stands on the red title bar, where words in
    // the bar's red tint would melt into it.
    tryItem->button()->setStyleSheet(QStringLiteral("QPushButton { color: white; border: none; padding: 0 8px; }"));
    navigationItem()->setRightBarButtonItem(tryItem);
}

void CardCatagoryController::customSubviews()
{
    platform::FlowLayout layout;
    // Three cards fit across a width of 320: 10 + 3 * 93 + 2 * 10 + 10 = 319. A fourth needs 422.
    layout.itemSize = {93, 93};
    layout.sectionInset = QMargins(10, 10, 10, 10);
    layout.minimumInteritemSpacing = 10;
    layout.minimumLineSpacing = 10;
    m_collectionView = new platform::CollectionView(layout, view());
    m_collectionView->setGeometry(view()->rect());
    // Registered under the identifier that cellForItemAtIndexPath asks for; its static_cast relies
    // on this factory making CatagoryCell objects.
    m_collectionView->registerClass(CatagoryCell::reuseIdentifier(), [] { return new CatagoryCell; });
    m_collectionView->setContentInset(QMargins(0, 0, 0, 64));
    m_collectionView->setBackgroundColor(Qt::white);
    m_collectionView->setAlwaysBounceVertical(true);
    m_collectionView->setDataSource(this);
    m_collectionView->setDelegate(this);
    m_collectionView->show();
    QPointer<CardCatagoryController> self(this);
    m_footer = new platform::RefreshControl(platform::RefreshControl::Kind::Footer);
    m_footer->setScrollView(m_collectionView);
    // A pull-up needs no page arithmetic, since m_currentPage already names the next page after a
    // reply.
    m_footer->setBeginRefreshingBlock([self] {
        if (self)
            self->startRequest();
    });
    m_header = new platform::RefreshControl(platform::RefreshControl::Kind::Header);
    m_header->setScrollView(m_collectionView);
    m_header->setBeginRefreshingBlock([self] {
        if (!self)
            return;
        // Only the number is reset here. The old cards stay visible until the reply comes, and
        // paraseData drops them then.
        self->m_currentPage = 1;
        self->startRequest();
    });
}

// Asks for page m_currentPage, and serves the first load, the pull-down and the pull-up alike. The
// caller sets the page beforehand; the loading HUD stays up until the reply.
void CardCatagoryController::startRequest()
{
    showHUD(QStringLiteral("加载中"));
    const OrderedParams params{{QStringLiteral("pageSize"), kPageSize},
                             {QStringLiteral("pageNumber"), m_currentPage},
                             {QStringLiteral("categoryCode"), m_catagoryCode}};
    QPointer<CardCatagoryController> self(this);
    DOVDataService::requestGeneralURL(ServerConfig::CardBaseURL(), QStringLiteral("card/getCardListByCategoryToInterface.action"),
                                      params, QStringLiteral("GET"), [self](const QVariant &reply) {
                                          if (!self)
                                              return;
                                          self->hideHUD();
                                          // Must come before the increment: paraseData recognises
                                          // a fresh list by page 1, and with the number already at
                                          // 2 a pull-down would append the cards a second time.
                                          self->paraseData(reply);
                                          ++self->m_currentPage;
                                          // Only a map says how long the page was; for other
                                          // replies the footer just stops, without a judgement on
                                          // whether more cards follow.
                                          if (reply.typeId() == QMetaType::QVariantMap)
                                              self->m_footer->endRefreshingAfterPage(
                                                  reply.toMap().value(QStringLiteral("rows")).toList().size(), kPageSize);
                                          else
                                              self->m_footer->endRefreshing();
                                          // Both controls are ended whichever one started the
                                          // request, as the handler does not know which it was.
                                          self->m_header->endRefreshing();
                                      });
}

// Replaces the list on page 1 and appends on later pages. A reply that is not a map leaves the
// cards as they are, so a failed pull-down does not empty the grid.
void CardCatagoryController::paraseData(const QVariant &reply)
{
    if (reply.typeId() == QMetaType::QVariantMap) {
        if (m_currentPage == 1)
            m_dataList.clear();
        m_dataList.append(BaseModel::createList<DetailCatagoryModel>(reply.toMap().value(QStringLiteral("rows"))));
    }
    m_collectionView->reloadData();
}

platform::CollectionViewCell *CardCatagoryController::cellForItemAtIndexPath(platform::CollectionView *cv, platform::IndexPath ip)
{
    auto *cell = static_cast<CatagoryCell *>(cv->dequeueReusableCellWithReuseIdentifier(CatagoryCell::reuseIdentifier(), ip));
    // value() gives a null pointer for a row outside the list, which ends up as an empty path
    // below instead of an invalid access.
    const auto card = m_dataList.value(ip.row);
    const QString path = card ? JsonValue::text(card->imgUrl()) : QString();
    // Cells are reused, so a card without a picture must clear the one left by the cell's former
    // card.
    if (path.isEmpty())
        cell->itemImg()->setImage(QPixmap());
    else
        cell->itemImg()->setImageWithURL(platform::RequestAddress::fromText(ServerConfig::CardBaseURL() + path));
    return cell;
}

void CardCatagoryController::didSelectItemAtIndexPath(platform::CollectionView *, platform::IndexPath ip)
{
    checkPoints(ip.row);
}

// First step after a tap: asks the server whether cards cost points at all. The request carries no
// parameters, so the answer concerns neither this card nor this user.
void CardCatagoryController::checkPoints(int index)
{
    // The reader shows the category of the card tapped now, whatever a pull-down does to
    // the list before the replies arrive.
    const auto card = m_dataList.value(index);
    if (!card)
        return;
    const QString code = JsonValue::text(card->categoryCode());
    QPointer<CardCatagoryController> self(this);
    DOVDataService::requestGeneralURL(ServerConfig::CardBaseURL(), QStringLiteral("/card/getCardIsNeedIntegralToInterface.action"),
                                      QVariantMap(), QStringLiteral("GET"), [self, code](const QVariant &reply) {
                                          if (!self)
                                              return;
                                          const QString result = catalogueResult(reply);
                                          // "2" opens the reader directly and "1" leads on to the
                                          // user's own state. Anything else, including a failed
                                          // request, leaves the tap without effect.
                                          if (result == QLatin1String("2"))
                                              self->openReader(code);
                                          else if (result == QLatin1String("1"))
                                              self->checkPaidState(code);
                                      });
}

// Second step, reached only when cards cost points. It needs a user code for its request, so the
// login comes first; the tapped category is not handed to the login page, and the card has to be
// tapped again afterwards.
void CardCatagoryController::checkPaidState(const QString &code)
{
    if (!AppDelegate::shared().logined()) {
        presentViewController(new BaseNavigationController(new LoginViewController), true);
        return;
    }
    QPointer<CardCatagoryController> self(this);
    DOVDataService::requestGeneralURL(ServerConfig::CardBaseURL(), QStringLiteral("/card/getIsPayedAndTimeLimitToInterface.action"),
                                      OrderedParams{{QStringLiteral("userCode"), OAAcountTool::getOAUserCode()}}, QStringLiteral("GET"),
                                      [self, code](const QVariant &reply) {
                                          if (!self)
                                              return;
                                          if (catalogueResult(reply) != QLatin1String("0")) {
                                              self->openReader(code);
                                              return;
                                          }
                                          const QVariantMap state = reply.toMap();
                                          const qint64 needed = JsonValue::intValue(state.value(QStringLiteral("newUseIntegral")));
                                          const qint64 own = JsonValue::intValue(state.value(QStringLiteral("userIntegral")));
                                          // Equal points are enough: with 50 needed, 50 passes and
                                          // 49 does not. clickBuyButton later reads this result to
                                          // choose between charging and recharging, without asking
                                          // the server again.
                                          self->m_isEnough = own >= needed;
                                          // Kept beside m_isEnough because the prompt's buy
                                          // callback passes only the button, not the category.
                                          self->m_promptCode = code;
                                          // The prompt takes its price, balance and title from a
                                          // ColumnModel, so one is filled just for this display.
                                          auto column = std::make_shared<ColumnModel>();
                                          column->setINTEGRAL(needed);
                                          column->setUserScore(own);
                                          column->setItemName(QStringLiteral("看图识物"));
                                          // One prompt at a time: a newer one replaces the last.
                                          if (self->m_prompt)
                                              self->m_prompt->deleteLater();
                                          auto *prompt = new BuyTipsAlertView;
                                          // The delegate has to be set for the prompt's buttons to
                                          // reach clickBuyButton and clickCancelWithSelf.
                                          prompt->setDelegate(self.data());
                                          prompt->setModel(column);
                                          // Qt hides a widget when its parent changes, so show()
                                          // has to follow. From here the view owns the prompt, and
                                          // raise() puts it above the grid.
                                          prompt->setParent(self->view());
                                          prompt->move(0, 0);
                                          prompt->show();
                                          prompt->raise();
                                          self->m_prompt = prompt;
                                      });
}

// Third step, from the prompt: with too few points it opens the recharge page and leaves the
// prompt in place; otherwise it posts the charge and opens the reader once the server confirms it.
void CardCatagoryController::clickBuyButton(QAbstractButton *)
{
    if (!m_isEnough) {
        presentViewController(new BaseNavigationController(new PayViewController), true);
        return;
    }
    // A charge under way takes no second press.
    if (m_charging)
        return;
    m_charging = true;
    // Copied before the request, so the reply opens the category that was paid for even if a newer
    // prompt has changed m_promptCode meanwhile.
    const QString code = m_promptCode;
    QPointer<CardCatagoryController> self(this);
    DOVDataService::requestGeneralURL(ServerConfig::CardBaseURL(), QStringLiteral("/integralDetail/insertIntegralDetailToInterface.action"),
                                      OrderedParams{{QStringLiteral("integralDetailType"), QStringLiteral("2")},
                                                  {QStringLiteral("userCode"), OAAcountTool::getOAUserCode()}},
                                      QStringLiteral("POST"), [self, code](const QVariant &reply) {
                                          if (!self)
                                              return;
                                          // Released on success and failure alike; after a failed
                                          // charge the prompt is still there and the button can be
                                          // pressed again.
                                          self->m_charging = false;
                                          if (catalogueResult(reply) == QLatin1String("1")) {
                                              // Paid: the prompt goes, so it cannot charge twice.
                                              if (self->m_prompt)
                                                  self->m_prompt->deleteLater();
                                              self->openReader(code);
                                              return;
                                          }
                                          (new platform::AlertView(QStringLiteral("购买失败！"), QString(), nullptr,
                                                                   QStringLiteral("确定"), {}))->show();
                                      });
}

void CardCatagoryController::clickCancelWithSelf(BuyTipsAlertView *prompt)
{
    // Deferred deletion, because this call comes from the prompt itself and its code is still
    // running. m_prompt is a QPointer and turns null once the object is gone.
    if (prompt)
        prompt->deleteLater();
}

// Common end of the free, paid and just bought paths. Without a navigation controller, for
// instance after this page has left the stack, nothing is opened.
void CardCatagoryController::openReader(const QString &code)
{
    if (auto *nav = navigationController())
        nav->pushViewController(new MainCoverController(code), true);
}

void CardCatagoryController::jumpToTryPage()
{
    auto *reader = new MainCoverController(QString());
    // Set before the push, so the reader already knows it is a trial when it is shown.
    reader->setIsTry(true);
    if (auto *nav = navigationController())
        nav->pushViewController(reader, true);
}
