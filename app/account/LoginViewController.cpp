/*
 * Shows the login form, sends the typed account to the server and acts on the answer. viewDidLoad
 * builds the form, reads the remember choice and the keychain, and then wires the fields. The
 * login button and the Return key both lead to loginAction, which checks the input; loadlogin
 * sends the request, and afterLoginAction either hands the reply to AccountSession and closes the
 * screen or, on a refusal, shows the server's message. Focus events of the two fields pass through
 * eventFilter to the keyboard helper, which works on the scroll view.
 */
#include "account/LoginViewController.h"

#include "account/AccountSession.h"
#include "account/AnswerRegisterViewController.h"
#include "account/LoginReply.h"
#include "account/OAAcountTool.h"
#include "account/XieYiViewController.h"
#include "Tool/StringHelper.h"
#include "data/DOVDataService.h"
#include "data/ServerConfig.h"
#include "platform/app/Application.h"
#include "platform/app/Keychain.h"
#include "platform/app/UserDefaults.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Images.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardAvoidance.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewTag.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QPushButton *loginImageButton(const QString &image, QWidget *parent)
{
    auto *b = new QPushButton(parent);
    b->setFlat(true);
    b->setIcon(QIcon(platform::Images::named(image)));
    b->setStyleSheet(QStringLiteral("QPushButton{border:none;}"));
    return b;
}

QLineEdit *textField(QWidget *parent, const QString &placeholder, const QString &name)
{
    auto *f = new QLineEdit(parent);
    f->setObjectName(name);
    f->setPlaceholderText(placeholder);
    f->setClearButtonEnabled(true);
    f->setStyleSheet(QStringLiteral("QLineEdit{background:white;border:1px solid #d0d0d0;border-radius:4px;padding:0 6px;}"));
    return f;
}

} // namespace

LoginViewController::LoginViewController(QObject *parent)
    : BaseViewController(parent)
{
}

void LoginViewController::viewDidLoad()
{
    // The order matters: buildForm makes the scroll view and fields that the keyboard helper and
    // verify use, and m_isRemember must be known before initView picks the picture of the remember
    // box.
    BaseViewController::viewDidLoad();
    buildForm();
    const int screenH = platform::Application::sharedApplication().screenSize().height();
    m_keyboard = new platform::KeyboardAvoidance(m_scrollView, {screenH - 64, 60, 100}, this);

    const QVariant remember = platform::UserDefaults::standardUserDefaults().objectForKey(QStringLiteral("rememberState"));
    // Only a stored empty text turns remembering off. A key never written gives an invalid value
    // and counts as on, as does "isRemember", so the box starts ticked on a first run.
    m_isRemember = !(remember.isValid() && remember.toString().isEmpty());

    platform::KeychainItemWrapper item(OAAcountTool::keychainIdentifier());
    m_password = item.objectForKey(platform::kSecValueData).toString();
    m_username = item.objectForKey(platform::kSecAttrAccount).toString();
    // One saved half is enough: a name without a password still fills the form. With remembering
    // off, the pair is read into the members but the fields stay blank.
    if (m_isRemember && (!m_password.isEmpty() || !m_username.isEmpty()))
        verify();

    setTitle(QStringLiteral("登录"));

    auto *back = platform::BarButtonItem::withImage(platform::Images::named(QStringLiteral("返回按钮.png")),
                                                    QStringLiteral("backButton"), this, [this] { backAction(); });
    back->button()->setVisible(!m_shouldHiddenLeftNavigationItem);
    navigationItem()->setLeftBarButtonItem(back);

    initView();
}

// The form: the two fields, the login button, the remember box and the two links, in a
// scroll view that moves the form above the keyboard.
void LoginViewController::buildForm()
{
    // Everything is placed from the screen width w. With w = 320 the fields run from 20 to 300,
    // the terms link from 140 to 220 and the register link from 230 to 300, flush with the fields.
    // The remember box itself is left to initView, because its picture depends on a choice that
    // isn't read yet.
    const int w = platform::Application::sharedApplication().screenSize().width();
    m_scrollView = new platform::ScrollView(view());
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_scrollView->setGeometry(view()->rect());
    m_scrollView->setContentSize(view()->size());
    QWidget *content = m_scrollView->contentView();

    auto *logo = new QLabel(content);
    logo->setPixmap(platform::Images::named(QStringLiteral("icon.png")).scaled(80, 80, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    logo->setAlignment(Qt::AlignCenter);
    logo->setGeometry((w - 80) / 2, 40, 80, 80);

    m_nameTextFiled = textField(content, QStringLiteral("请输入用户名"), QStringLiteral("nameTextFiled"));
    m_nameTextFiled->setGeometry(20, 150, w - 40, 40);
    m_passWordTestFiled = textField(content, QStringLiteral("请输入密码"), QStringLiteral("passWordTestFiled"));
    m_passWordTestFiled->setEchoMode(QLineEdit::Password);
    m_passWordTestFiled->setGeometry(20, 200, w - 40, 40);

    auto *login = new QPushButton(QStringLiteral("登录"), content);
    login->setObjectName(QStringLiteral("loginButton"));
    login->setGeometry(20, 250, w - 40, 44);
    login->setStyleSheet(QStringLiteral("QPushButton{background:#2a8ee0;color:white;border:none;border-radius:4px;font-size:17px;}"));
    connect(login, &QPushButton::clicked, this, [this] { loginAction(); });

    auto *rememberLabel = new QLabel(QStringLiteral("记住密码"), content);
    rememberLabel->setGeometry(48, 304, 80, 22);

    auto *terms = new QPushButton(QStringLiteral("协议条款"), content);
    terms->setObjectName(QStringLiteral("xieyiButton"));
    terms->setFlat(true);
    terms->setStyleSheet(QStringLiteral("QPushButton{border:none;color:#2a8ee0;}"));
    terms->setGeometry(w - 180, 300, 80, 30);
    connect(terms, &QPushButton::clicked, this, [this] { xieyiAction(); });

    auto *reg = new QPushButton(QStringLiteral("注册"), content);
    reg->setObjectName(QStringLiteral("registerButton"));
    reg->setFlat(true);
    reg->setStyleSheet(QStringLiteral("QPushButton{border:none;color:#2a8ee0;}"));
    reg->setGeometry(w - 90, 300, 70, 30);
    connect(reg, &QPushButton::clicked, this, [this] { registerAction(); });
}

void LoginViewController::initView()
{
    for (QLineEdit *f : {m_nameTextFiled.data(), m_passWordTestFiled.data()}) {
        f->installEventFilter(this);
        f->clearFocus();
        connect(f, &QLineEdit::returnPressed, this, [this, f] { textFieldShouldReturn(f); });
    }
    platform::ViewTag::setTag(m_nameTextFiled, 200);
    platform::ViewTag::setTag(m_passWordTestFiled, 201);

    m_rememberBtn = loginImageButton(m_isRemember ? QStringLiteral("打勾.png") : QStringLiteral("未打勾.png"),
                                m_scrollView->contentView());
    m_rememberBtn->setObjectName(QStringLiteral("rememberBtn"));
    m_rememberBtn->setGeometry(21, 304, 22, 22);
    m_rememberBtn->setIconSize(QSize(22, 22));
    // The tick isn't Qt's checked state: m_isRemember holds it, and rememberAction updates the
    // picture and the "ticked" property along with it.
    m_rememberBtn->setCheckable(false);
    m_rememberBtn->setProperty("ticked", m_isRemember);
    connect(m_rememberBtn, &QPushButton::clicked, this, [this] { rememberAction(); });
}

void LoginViewController::verify()
{
    m_nameTextFiled->setText(m_username);
    m_passWordTestFiled->setText(m_password);
}

void LoginViewController::rememberAction()
{
    auto &defaults = platform::UserDefaults::standardUserDefaults();
    m_isRemember = !m_isRemember;
    // Off is stored as an empty text and not by removing the key, since viewDidLoad takes a
    // missing key as on. The choice is saved at once, whether or not a login follows; the keychain
    // pair isn't touched here.
    defaults.setObject(m_isRemember ? QStringLiteral("isRemember") : QStringLiteral(""), QStringLiteral("rememberState"));
    m_rememberBtn->setIcon(QIcon(platform::Images::named(m_isRemember ? QStringLiteral("打勾.png") : QStringLiteral("未打勾.png"))));
    m_rememberBtn->setProperty("ticked", m_isRemember);
}

void LoginViewController::xieyiAction()
{
    // The terms screen is made only once a navigation controller is found to take it; without one
    // the tap does nothing.
    if (platform::NavigationController *nav = navigationController())
        nav->pushViewController(new XieYiViewController, true);
}

void LoginViewController::registerAction()
{
    if (platform::NavigationController *nav = navigationController())
        nav->pushViewController(new AnswerRegisterViewController, true);
}

void LoginViewController::backAction() { dismissViewControllerAnimated(true); }

bool LoginViewController::textFieldShouldReturn(QLineEdit *)
{
    // Both fields are looked at, whichever one sent Return. Only the name is trimmed: a name of
    // blanks counts as missing and gets the focus, while blanks in the password count as typed.
    const QString n = StringHelper::trimString(m_nameTextFiled->text());
    const QString p = m_passWordTestFiled->text();
    if (!n.isEmpty() && !p.isEmpty())
        loginAction();
    else if (n.isEmpty())
        m_nameTextFiled->setFocus();
    else if (m_password.isEmpty())
        m_passWordTestFiled->setFocus();
    return true;
}

double LoginViewController::keyboardHeight() const
{
    // The helper exists only after viewDidLoad; before that the height comes straight from the
    // platform.
    return m_keyboard ? m_keyboard->keyboardHeight() : platform::Keyboard::height();
}

void LoginViewController::textFieldDidBeginEditing(QLineEdit *field)
{
    if (m_keyboard)
        m_keyboard->fieldDidBeginEditing(field);
}

void LoginViewController::keyboardWillShowAction(const QVariantMap &userInfo)
{
    if (m_keyboard)
        m_keyboard->keyboardWillShow(userInfo);
}

void LoginViewController::keyboardWillHideAction()
{
    if (m_keyboard)
        m_keyboard->keyboardWillHide();
}

bool LoginViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The test against the two fields is what makes the cast to QLineEdit valid. The event is only
    // observed here and still goes on to the base class.
    if (event->type() == QEvent::FocusIn && (watched == m_nameTextFiled || watched == m_passWordTestFiled))
        textFieldDidBeginEditing(static_cast<QLineEdit *>(watched));
    return BaseViewController::eventFilter(watched, event);
}

// The trimmed name decides: a name of blanks asks for input instead of sending an empty name.
void LoginViewController::loginAction()
{
    endEditing();
    if (!StringHelper::trimString(m_nameTextFiled->text()).isEmpty() && !m_passWordTestFiled->text().isEmpty())
        loadlogin();
    else
        showTextMessage(QStringLiteral("请输入用户名或密码"));
}

void LoginViewController::loadlogin()
{
    // The fields aren't checked again here, so a user's login has to come through loginAction. The
    // name is sent in the form AccountSession::loginName gives it, the password exactly as typed.
    const QString name = AccountSession::loginName(m_nameTextFiled->text());
    const QString password = m_passWordTestFiled->text();
    showHUD(QStringLiteral("正在登录"));
    // The answer can come after the screen is gone. The QPointer turns null when the controller is
    // deleted, so the callback stops before it touches a dead object; a plain captured this could
    // not tell.
    QPointer<LoginViewController> self(this);
    DOVDataService::requestGeneralURL(
        ServerConfig::CMSBaseURL(), QStringLiteral("/retailUserManager/userLoginToInterface.action"),
        {{QStringLiteral("userName"), name}, {QStringLiteral("password"), password}}, QStringLiteral("POST"),
        [self](const QVariant &reply) {
            if (!self)
                return;
            self->hideHUD();
            if (reply.isValid())
                self->afterLoginAction(reply);
            else
                self->showTextMessage(QStringLiteral("服务器故障,稍后重试"));
        });
}

void LoginViewController::afterLoginAction(const QVariant &reply)
{
    // A reply that is not a dictionary is no login reply: treated like a server failure.
    if (reply.typeId() != QMetaType::QVariantMap) {
        showTextMessage(QStringLiteral("服务器故障,稍后重试"));
        return;
    }
    const QVariantMap dic = reply.toMap();
    const LoginReply login(dic);
    // loginState reads 0 when the key is absent, so a dictionary without it is handled as a
    // refusal. A state other than 1 or 0 matches neither branch and leaves the form as it is.
    const qint64 state = login.loginState();
    if (state == 1) {
        // A success without a user code would store an account nobody can use.
        if (login.userCode().isEmpty()) {
            showTextMessage(QStringLiteral("服务器故障,稍后重试"));
            return;
        }
        // Runs before the screen closes because it reads the name and password from the fields;
        // the session gets the whole map, not the parsed LoginReply.
        AccountSession::didLogin(m_nameTextFiled->text(), m_passWordTestFiled->text(), dic);
        dismissViewControllerAnimated(true);
    } else if (state == 0) {
        showTextMessage(login.errMsg());
        AccountSession::didRefuseLogin();
    }
}
