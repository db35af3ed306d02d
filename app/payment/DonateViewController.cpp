/*
 * Shows a donation form, checks what was typed, posts it as an order and hands the reply to WeChat
 * Pay. Control runs from clickConfirm through readytoPay to payWithResult, each step reached only
 * if the one before succeeds. The line edits themselves hold the state: nothing is copied out of
 * them until the request is filled. viewDidLoad must have run before the other methods, as it
 * creates the widgets they use without a check.
 */
#include "payment/DonateViewController.h"

#include "account/LoginViewController.h"
#include "account/OAAcountTool.h"
#include "core/BaseNavigationController.h"
#include "core/DrawerButtons.h"
#include "data/DOVDataService.h"
#include "data/ServerConfig.h"
#include "payment/DonationOrderRequest.h"
#include "payment/OrderReplyHandling.h"
#include "payment/WeixinPay.h"
#include "shell/AppDelegate.h"

#include "platform/app/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>

namespace {
// Controls are 30 high, so a row step of 40 leaves 10 between them.
constexpr int kDonateRowHeight = 40;
constexpr int kFieldX = 90;
}

DonateViewController::DonateViewController(QObject *parent) : BaseViewController(parent) {}

// Adds one caption and its input to m_containerView, which must already exist and owns both. The
// caption spans 15 to 85, just short of the field at 90; on a screen 320 wide the field gets 320 -
// 90 - 15 = 215.
QLineEdit *DonateViewController::addField(const QString &caption, const QString &name, int y)
{
    auto *label = new QLabel(caption, m_containerView);
    label->setGeometry(15, y, kFieldX - 20, 30);
    auto *field = new QLineEdit(m_containerView);
    field->setObjectName(name);
    field->setGeometry(kFieldX, y, screenWidth() - kFieldX - 15, 30);
    field->setMaxLength(100);
    return field;
}

void DonateViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // With the bar hidden, the form supplies its own title and, through setupMenuButton, its own
    // way out.
    if (navigationController())
        navigationController()->setNavigationBarHidden(true);
    m_scrollView = new platform::ScrollView(view());
    m_scrollView->setGeometry(view()->rect());
    m_containerView = new QWidget(m_scrollView->contentView());
    const int w = screenWidth();

    auto *title = new QLabel(QStringLiteral("爱心捐助"), m_containerView);
    title->setAlignment(Qt::AlignCenter);
    title->setGeometry(50, 20, w - 100, 30);
    m_countLabel = new QLabel(m_containerView);
    m_countLabel->setObjectName(QStringLiteral("countLabel"));
    m_countLabel->setAlignment(Qt::AlignCenter);
    m_countLabel->setGeometry(0, 60, w, 24);

    // y is a running position, so the order of the statements below is the order on screen: name
    // 100, phone 140, amount 180, then the teacher, school and class rows at 220, 260, 300 and
    // 340. The button lands at 400 and the container ends at 460. A row inserted in between shifts
    // everything after it.
    int y = 100;
    m_nameTextField = addField(QStringLiteral("姓名"), QStringLiteral("nameTextField"), y);
    m_teleTextField = addField(QStringLiteral("电话"), QStringLiteral("teleTextField"), y += kDonateRowHeight);
    y += kDonateRowHeight;
    auto *amountLabel = new QLabel(QStringLiteral("金额(元)"), m_containerView);
    amountLabel->setGeometry(15, y, kFieldX - 20, 30);
    auto *minus = new QPushButton(QStringLiteral("-"), m_containerView);
    minus->setObjectName(QStringLiteral("minusButton"));
    minus->setGeometry(kFieldX, y, 30, 30);
    connect(minus, &QPushButton::clicked, this, [this] { clickCountButton(MinusTag); });
    m_countTextField = new QLineEdit(QStringLiteral("1"), m_containerView);
    m_countTextField->setObjectName(QStringLiteral("countTextField"));
    m_countTextField->setAlignment(Qt::AlignCenter);
    m_countTextField->setGeometry(kFieldX + 35, y, 80, 30);
    // Nine characters at most keep the amount far inside the range of qint64, so parsing it cannot
    // overflow.
    m_countTextField->setMaxLength(9);
    auto *plus = new QPushButton(QStringLiteral("+"), m_containerView);
    plus->setObjectName(QStringLiteral("plusButton"));
    plus->setGeometry(kFieldX + 120, y, 30, 30);
    connect(plus, &QPushButton::clicked, this, [this] { clickCountButton(PlusTag); });
    m_teacherNameTextField = addField(QStringLiteral("老师姓名"), QStringLiteral("teacherNameTextField"), y += kDonateRowHeight);
    m_teacherTeleTextField = addField(QStringLiteral("老师电话"), QStringLiteral("teacherTeleTextField"), y += kDonateRowHeight);
    m_schoolTextField = addField(QStringLiteral("学校"), QStringLiteral("schoolTextField"), y += kDonateRowHeight);
    m_classTextField = addField(QStringLiteral("班级"), QStringLiteral("classTextField"), y += kDonateRowHeight);
    y += kDonateRowHeight + 20;
    m_donateButton = new QPushButton(QStringLiteral("我要捐款"), m_containerView);
    m_donateButton->setObjectName(QStringLiteral("donateButton"));
    m_donateButton->setGeometry(40, y, w - 80, 40);
    m_donateButton->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid white; border-radius: 10px;"
                                                 " background: #e8534a; color: white; }"));
    connect(m_donateButton, &QPushButton::clicked, this, [this] { clickConfirm(); });
    m_containerView->setGeometry(0, 0, w, y + 60);

    // Made after the scroll view, and on the view rather than in the container, so the button lies
    // above the form and stays put while it scrolls.
    setupMenuButton();

    auto &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, platform::Keyboard::willShowNotification(),
                       [this](const platform::Notification &n) { keyboardWillShowAction(n.userInfo); });
    center.addObserver(this, platform::Keyboard::willHideNotification(),
                       [this](const platform::Notification &) { keyboardWillHideAction(); });

    // The count stays hidden until a reply with a body comes; a null body leaves it hidden without
    // an alert. A body of 12 shows 目前已有12人捐款.
    m_countLabel->hide();
    // The reply may come after the form is gone, so the callback holds a weak pointer and tests it
    // before touching the label.
    QPointer<DonateViewController> self(this);
    DOVDataService::getIntGeneralURL(ServerConfig::MainSiteBaseURL(), QStringLiteral("donation/getPaidCountToInterface.action"),
                                     {}, QStringLiteral("GET"), [self](const QString &body) {
                                         if (!self || body.isNull())
                                             return;
                                         self->m_countLabel->setText(QStringLiteral("目前已有%1人捐款").arg(body));
                                         self->m_countLabel->show();
                                     });
    m_isFromAnotherTF = false;
    setIsTapAnywhereToDismissKeyBoard(true);
    m_scrollView->setBounces(false);
    // The scrolled size is taken from the container, so this has to follow the layout above, where
    // its height becomes known.
    m_scrollView->setContentSize(m_containerView->size());
}

void DonateViewController::viewDidDisappear(bool animated)
{
    BaseViewController::viewDidDisappear(animated);
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void DonateViewController::setupMenuButton()
{
    auto *button = new QPushButton(view());
    button->setObjectName(QStringLiteral("menuButton"));
    button->setGeometry(0, 10, 44, 44);
    button->setFlat(true);
    // The picture is white and the page is white: a dark disc behind it lets it be seen.
    button->setStyleSheet(QStringLiteral("QPushButton#menuButton{border:none;border-radius:22px;background:rgba(0,0,0,110);}"));
    button->setIcon(platform::Images::named(QStringLiteral("返回按钮.png")));
    button->setIconSize(QSize(44, 44));
    // As the drawer's centre the button opens the left menu; presented over another screen,
    // it closes the form and that screen shows again.
    connect(button, &QPushButton::clicked, this, [this] {
        if (navigationController() && navigationController()->presentingViewController())
            dismissViewControllerAnimated(true);
        else
            DrawerButtons::toggleLeft();
    });
}

// Steps the amount by one yuan, reading just the leading digits of the field: "12abc" counts as
// 12, and plus writes back 13. Text without leading digits counts as 0, so plus gives 1 and minus
// alerts. Minus goes from 2 to 1 but refuses at 1, leaving the text as it was.
void DonateViewController::clickCountButton(int tag)
{
    qint64 amount = 0;
    const QRegularExpressionMatch digits = QRegularExpression(QStringLiteral("^\\d+")).match(m_countTextField->text());
    if (digits.hasMatch())
        amount = digits.captured().toLongLong();
    if (tag == PlusTag) {
        ++amount;
    } else if (tag == MinusTag) {
        if (amount <= 1) {
            alert(QStringLiteral("金额不可小于1元"));
            return;
        }
        --amount;
    } else {
        return;
    }
    m_countTextField->setText(QString::number(amount));
}

void DonateViewController::alert(const QString &message)
{
    (new platform::AlertView(QString(), message, nullptr, QStringLiteral("确定"), {}))->show();
}

// Checks run from general to specific and stop at the first failure with a single alert: an empty
// field, then a space, then the amount. Nothing is sent unless all pass.
void DonateViewController::clickConfirm()
{
    const QList<QLineEdit *> required{m_nameTextField,        m_teleTextField,        m_countTextField,
                                      m_teacherNameTextField, m_teacherTeleTextField, m_schoolTextField,
                                      m_classTextField};
    for (QLineEdit *field : required) {
        if (field->text().isEmpty()) {
            alert(QStringLiteral("请检查输入内容！"));
            return;
        }
    }
    // Only these three are refused for a space; the teacher, school and class fields may contain
    // one.
    for (QLineEdit *field : {m_nameTextField.data(), m_teleTextField.data(), m_countTextField.data()}) {
        if (field->text().contains(QLatin1Char(' '))) {
            alert(QStringLiteral("请勿输入空格"));
            return;
        }
    }
    // Only a whole number of yuan, at least 1, becomes an order.
    bool whole = false;
    // The number is parsed just to judge the text: "5" passes, while "0", "-3" and "1.5" are
    // refused. toLongLong would read "+5" as 5, hence the separate test for a leading plus, since
    // the text itself is what gets sent.
    const qint64 amount = m_countTextField->text().toLongLong(&whole);
    if (!whole || amount < 1 || m_countTextField->text().startsWith(QLatin1Char('+'))) {
        alert(QStringLiteral("金额不可小于1元"));
        return;
    }
    readytoPay();
}

// Relies on clickConfirm having checked the fields; it does no checking of the input itself.
void DonateViewController::readytoPay()
{
    DonationOrderRequest request;
    // Goes out as typed, not as the parsed number.
    request.totalFee = m_countTextField->text();
    request.phn = m_teleTextField->text();
    request.name = m_nameTextField->text();
    request.tname = m_teacherNameTextField->text();
    request.tphn = m_teacherTeleTextField->text();
    request.cname = m_classTextField->text();
    request.sname = m_schoolTextField->text();
    // Donating does not require a login: for a visitor userCode is simply left unset. Only a
    // logged-in user whose stored code is empty is stopped here.
    if (AppDelegate::shared().logined()) {
        request.userCode = OAAcountTool::getOAUserCode();
        if (request.userCode.isEmpty()) {
            // Logged in without a stored user: log in again rather than send an order nobody owns.
            presentViewController(new BaseNavigationController(new LoginViewController), true);
            // Nothing has been posted at this point and no retry is arranged, so after logging in
            // the user has to tap the donate button again.
            return;
        }
    }
    // Guards the callback in case the form is destroyed before the order's reply arrives.
    QPointer<DonateViewController> self(this);
    OrderReplyHandling::post(this, ServerConfig::MainSiteBaseURL(), DonationOrderRequest::path(), request.fields(),
                             QStringLiteral("网络有问题，请稍候再试"), [self](const QVariant &reply) {
                                 if (self)
                                     self->payWithResult(reply);
                             });
}

// The reply is passed on unread; the form does not look at it or follow how the payment ends.
void DonateViewController::payWithResult(const QVariant &reply) { WeixinPay::shareWeixinPay()->jumpToBizPay(reply); }

void DonateViewController::keyboardWillShowAction(const QVariantMap &userInfo)
{
    // If userInfo lacks the frame, the empty variant converts to a null rectangle and the height
    // becomes 0.
    m_keyboardHeight = userInfo.value(platform::Keyboard::frameEndKey()).toRect().height();
    m_isFromAnotherTF = true;
}

void DonateViewController::keyboardWillHideAction()
{
    m_isFromAnotherTF = false;
    // An amount left blank falls back to 1, the starting value, once the keyboard goes. Other
    // texts stay as they are, so a typed "0" is left for clickConfirm to refuse.
    if (m_countTextField && m_countTextField->text().isEmpty())
        m_countTextField->setText(QStringLiteral("1"));
}
