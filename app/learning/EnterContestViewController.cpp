/*
 * Shows one form for two uses, entering the contest or asking an expert for guidance, with
 * m_isGuide choosing between them. That flag must be set before the view loads, since the title,
 * the expert table and its request depend on it there. Confirming goes through the filled fields,
 * then the login, then payMoney, which posts the order that fits the use and hands the reply to
 * WeixinPay. The layout is recomputed when the root view is resized or the experts arrive. m_lift
 * links focus and keyboard: a low field sets it, the keyboard's arrival reads it and its departure
 * clears it.
 */
#include "learning/EnterContestViewController.h"

#include "account/LoginViewController.h"
#include "account/OAAcountTool.h"
#include "core/WebViewViewController.h"
#include "data/DOVDataService.h"
#include "data/ServerConfig.h"
#include "learning/CompoModel.h"
#include "learning/ContestBackButton.h"
#include "learning/ExpertModel.h"
#include "learning/ExpertTableViewCell.h"
#include "payment/ContestEntryOrderRequest.h"
#include "payment/GuidanceOrderRequest.h"
#include "payment/OrderReplyHandling.h"
#include "payment/WeixinPay.h"
#include "model/JsonValue.h"
#include "shell/AppDelegate.h"

#include "platform/app/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewTag.h"

#include <QEvent>
#include <QLabel>

namespace {
constexpr int kContestRowHeight = 44;
constexpr int kContestCaptionWidth = 80;
constexpr int kExpertRowHeight = 36;
// Fields with this tag or a higher one lift the page: the phone field has 2 and the work's title
// 3, while name and address, with 0 and 1, stay put.
constexpr int kLiftTag = 2;
const QString kOrderFailed = QStringLiteral("网络有问题请稍候再试");
} // namespace

EnterContestViewController::EnterContestViewController(QObject *parent) : BaseViewController(parent) {}

EnterContestViewController::~EnterContestViewController()
{
    // The keyboard observers capture a bare this, so they have to be removed before the object
    // goes.
    if (auto *center = platform::NotificationCenter::defaultCenterIfMade())
        center->removeObserver(this);
}

QLineEdit *EnterContestViewController::addField(const QString &caption, const QString &name, int tag, int y)
{
    // The caption takes the left 80 and the field the rest less a margin of 10, so a form 359 wide
    // gives a field of 269. m_contentView must already have its width, as layoutPage does not
    // resize the fields later.
    const int w = m_contentView->width();
    auto *label = new QLabel(caption, m_contentView);
    label->setFont(platform::Fonts::system(14));
    label->setGeometry(10, y, kContestCaptionWidth - 10, 32);
    auto *field = new QLineEdit(m_contentView);
    field->setObjectName(name);
    field->setFont(platform::Fonts::system(14));
    field->setGeometry(kContestCaptionWidth, y, w - kContestCaptionWidth - 10, 32);
    field->setMaxLength(100);
    platform::ViewTag::setTag(field, tag);
    // Without this filter the field's FocusIn would not reach eventFilter, and m_lift would never
    // be set for it.
    field->installEventFilter(this);
    return field;
}

void EnterContestViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    ContestBackButton::add(this);
    setTitle(m_isGuide ? QStringLiteral("我要指导") : QStringLiteral("我要参赛"));

    QWidget *root = view();
    root->setStyleSheet(QStringLiteral("background:rgb(245,245,245);"));
    m_sv = new platform::ScrollView(root);
    m_sv->setObjectName(QStringLiteral("sv"));
    m_sv->setGeometry(root->rect());
    m_keyboardPage = m_sv.data();
    m_contentView = new QWidget(m_sv->contentView());
    m_contentView->setObjectName(QStringLiteral("contentView"));
    m_contentView->setStyleSheet(QStringLiteral("#contentView{background:white;border-radius:6px;}"));
    m_contentView->setAttribute(Qt::WA_StyledBackground, true);
    m_contentView->setGeometry(8, 10, root->width() - 16, 400);

    // y runs down the form: the first three rows start at 12, 56 and 100, the introduction at 144,
    // and its 70 of height plus a gap of 12 puts the work's title at 226.
    int y = 12;
    m_nameTF = addField(QStringLiteral("姓名"), QStringLiteral("nameTF"), 0, y);
    m_addressTF = addField(QStringLiteral("地址"), QStringLiteral("addressTF"), 1, y += kContestRowHeight);
    m_teleTF = addField(QStringLiteral("电话"), QStringLiteral("teleTF"), kLiftTag, y += kContestRowHeight);
    y += kContestRowHeight;
    auto *introCaption = new QLabel(QStringLiteral("简介"), m_contentView);
    introCaption->setFont(platform::Fonts::system(14));
    introCaption->setGeometry(10, y, kContestCaptionWidth - 10, 32);
    m_introTextView = new QPlainTextEdit(m_contentView);
    m_introTextView->setObjectName(QStringLiteral("introTextView"));
    m_introTextView->setFont(platform::Fonts::system(14));
    m_introTextView->setGeometry(kContestCaptionWidth, y, m_contentView->width() - kContestCaptionWidth - 10, 70);
    y += 70 + 12;
    m_comNameTF = addField(QStringLiteral("作品题目"), QStringLiteral("comNameTF"), kLiftTag + 1, y);

    m_exTV = new platform::TableView(m_contentView);
    m_exTV->setObjectName(QStringLiteral("exTV"));
    m_exTV->setRowHeight(kExpertRowHeight);
    m_exTV->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    // layoutPage makes the table as tall as all its rows, so scrolling is left to the page.
    m_exTV->setScrollEnabled(false);
    m_exTV->setDataSource(this);
    m_exTV->setDelegate(this);
    m_exTV->setVisible(m_isGuide);

    m_confirmButton = new QPushButton(QStringLiteral("确认提交"), m_contentView);
    m_confirmButton->setObjectName(QStringLiteral("confirmButton"));
    m_confirmButton->setFont(platform::Fonts::system(15));
    m_confirmButton->setStyleSheet(QStringLiteral("QPushButton{border:none;border-radius:4px;background:rgb(226,73,60);color:white;}"));
    connect(m_confirmButton, &QPushButton::clicked, this, &EnterContestViewController::clickConfirm);

    auto &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, platform::Keyboard::willShowNotification(),
                       [this](const platform::Notification &n) { keyboardWillShowAction(n.userInfo); });
    center.addObserver(this, platform::Keyboard::willHideNotification(),
                       [this](const platform::Notification &) { keyboardWillHideAction(); });
    m_lift = false;
    setIsTapAnywhereToDismissKeyBoard(true);
    root->installEventFilter(this);
    layoutPage();
    if (m_isGuide)
        getTeachers();
}

void EnterContestViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // The contest page shows no bar, so a screen pushed from it has to bring it back for the title
    // and back button.
    if (navigationController())
        navigationController()->setNavigationBarHidden(false);
}

bool EnterContestViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == view()) {
        layoutPage();
    } else if (event->type() == QEvent::FocusIn) {
        // A field low on the form lifts the page when the keyboard comes.
        if (auto *field = qobject_cast<QLineEdit *>(watched); field && platform::ViewTag::tag(field) >= kLiftTag)
            m_lift = true;
    }
    // The event is only watched here; the base class decides whether it goes on to its target. The
    // introduction has no filter installed, so focusing it leaves m_lift as it was.
    return BaseViewController::eventFilter(watched, event);
}

void EnterContestViewController::layoutPage()
{
    const int w = view()->width();
    m_sv->setGeometry(view()->rect());
    const int inner = m_contentView->width();
    if (m_isGuide) {
        // Each step needs the one before: with three experts the table starts at 266 and is 108
        // tall, the button follows at 384, and the form is 429 tall, which is also what the page
        // scrolls over.
        m_exTV->setGeometry((inner - 150) / 2, m_comNameTF->y() + 40, 150, kExpertRowHeight * int(m_expertArray.size()));
        m_confirmButton->setGeometry((inner - 130) / 2, m_exTV->geometry().bottom() + 1 + 10, 130, 35);
    } else {
        // Without the table the button sits 30 below the title field, at 288, and the form is 333
        // tall.
        m_confirmButton->setGeometry((inner - 130) / 2, m_comNameTF->geometry().bottom() + 1 + 30, 130, 35);
    }
    m_contentView->setGeometry(8, 10, w - 16, m_confirmButton->geometry().bottom() + 1 + 10);
    m_sv->setContentSize(m_contentView->size());
}

void EnterContestViewController::getTeachers()
{
    showHUD(QStringLiteral("加载中..."));
    QPointer<EnterContestViewController> self(this);
    DOVDataService::requestGeneralURL(ServerConfig::MainSiteBaseURL(), QStringLiteral("expert/getCompositionExpertListToInterface.action"),
                                      {}, QStringLiteral("GET"), [self](const QVariant &reply) {
                                          if (!self)
                                              return;
                                          self->hideHUD();
                                          // On a failed load no expert gets chosen, so a later
                                          // confirm stops at payMoney's expert test once it gets
                                          // that far.
                                          if (reply.typeId() != QMetaType::QVariantList) {
                                              self->showTextMessage(QStringLiteral("网络有问题，请稍候再试"));
                                              self->m_exTV->hide();
                                              return;
                                          }
                                          self->m_expertArray = BaseModel::createList<ExpertModel>(reply, BaseModel::OtherElements::Skipped);
                                          // The first expert is chosen by default; value(0) gives
                                          // null for an empty list, which payMoney tests for.
                                          self->m_experModel = self->m_expertArray.value(0);
                                          self->m_exTV->reloadData();
                                          // The table's height comes from the number of experts,
                                          // so the button and the form move down before the first
                                          // row is selected.
                                          self->layoutPage();
                                          if (!self->m_expertArray.isEmpty()) {
                                              self->m_exTV->selectRowAtIndexPath({0, 0}, true);
                                              self->m_exTV->setContentOffset(QPoint(0, 0));
                                          }
                                      });
}

platform::TableViewCell *EnterContestViewController::cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    auto *cell = static_cast<ExpertTableViewCell *>(table->dequeueReusableCellWithIdentifier(ExpertTableViewCell::identifier()));
    if (!cell)
        cell = new ExpertTableViewCell;
    cell->setModel(m_expertArray.value(ip.row).get());
    return cell;
}

void EnterContestViewController::didSelectRowAtIndexPath(platform::TableView *, platform::IndexPath ip)
{
    // at() requires a valid index, so a row outside the list is dropped and the former choice
    // stays.
    if (ip.row >= 0 && ip.row < m_expertArray.size())
        m_experModel = m_expertArray.at(ip.row);
}

void EnterContestViewController::clickConfirm()
{
    // The introduction is not among the tested fields and may stay empty.
    for (QLineEdit *field : {m_nameTF.data(), m_addressTF.data(), m_teleTF.data(), m_comNameTF.data()}) {
        if (field->text().isEmpty()) {
            (new platform::AlertView(QStringLiteral("请检查填写内容"), QString(), nullptr, QStringLiteral("确定"), {}))->show();
            return;
        }
    }
    // The shell's logged-in test alone is not enough: an order needs the stored user code.
    if (!AppDelegate::shared().logined() || OAAcountTool::getOAUserCode().isEmpty()) {
        presentViewController(new LoginViewController, true);
        // Nothing goes on by itself after the login: the user comes back to the form and confirms
        // again.
        return;
    }
    payMoney();
}

void EnterContestViewController::payMoney()
{
    if (!WeixinPay::isInstallWeixin()) {
        // Without the payment app the order is left to a web page, so neither the event nor the
        // expert is needed on this path.
        if (navigationController()) {
            auto *page = new WebViewViewController;
            page->setUrlString(ServerConfig::MainSiteBaseURL() + QStringLiteral("view/front/compositions/submit_composition.jsp"));
            navigationController()->pushViewController(page, true);
        }
        return;
    }
    if (!m_model) {
        // No event arrived on the contest page: there is nothing to order for.
        showTextMessage(kOrderFailed);
        return;
    }
    QString path;
    QVariantMap fields;
    if (m_isGuide) {
        if (!m_experModel) {
            showTextMessage(QStringLiteral("请先选择专家！"));
            return;
        }
        GuidanceOrderRequest order;
        order.guidanceFee = JsonValue::text(m_experModel->guidanceFee());
        order.eventCode = m_model->eventCode;
        order.userCode = OAAcountTool::getOAUserCode();
        order.expertCode = m_experModel->expertCode();
        path = GuidanceOrderRequest::path();
        fields = order.fields();
    } else {
        ContestEntryOrderRequest order;
        order.entryFee = m_model->entryFee;
        order.eventCode = m_model->eventCode;
        order.userCode = OAAcountTool::getOAUserCode();
        path = ContestEntryOrderRequest::path();
        fields = order.fields();
    }
    // The reply may come after the screen is gone, and payment is then not started.
    QPointer<EnterContestViewController> self(this);
    OrderReplyHandling::post(this, ServerConfig::MainSiteBaseURL(), path, fields, kOrderFailed, [self](const QVariant &reply) {
        if (self)
            self->payWithResult(reply);
    });
}

void EnterContestViewController::payWithResult(const QVariant &reply) { WeixinPay::shareWeixinPay()->jumpToBizPay(reply); }

void EnterContestViewController::keyboardWillShowAction(const QVariantMap &userInfo)
{
    m_keyboardHeight = userInfo.value(platform::Keyboard::frameEndKey()).toRect().height();
    auto *page = qobject_cast<platform::ScrollView *>(m_keyboardPage.data());
    // Only a low field moves the page: with m_lift set, a keyboard 216 tall scrolls it up by 216.
    if (m_lift && page)
        page->setContentOffset(QPoint(0, m_keyboardHeight), true);
}

void EnterContestViewController::keyboardWillHideAction()
{
    if (auto *page = qobject_cast<platform::ScrollView *>(m_keyboardPage.data()))
        page->setContentOffset(QPoint(0, 0), false);
    // Cleared so that the next focus on the name or address field does not lift the page.
    m_lift = false;
}
