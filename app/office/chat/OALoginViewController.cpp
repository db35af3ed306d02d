/*
 * Turns a two-field form into changes of the stored defaults and of the app-wide chat connection.
 * viewDidLoad builds the fields before the buttons, whose handlers read them or act on the shared
 * state. Login writes the defaults first and then restarts the connection through AppDelegate;
 * logout removes the same entries and disconnects.
 */
#include "office/chat/OALoginViewController.h"

#include "shell/AppDelegate.h"

#include "platform/app/UserDefaults.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationItem.h"
#include "platform/xmpp/XmppStream.h"

#include <QPushButton>

namespace {
// Login and logout share these two constants, so logout removes exactly what login wrote. Changing
// a text would leave values already stored under the old key behind.
const QString kUserNameKey = QStringLiteral("kXMPPLoginUserNameKey");
const QString kPasswordKey = QStringLiteral("kXMPPLoginPasswordKey");
} // namespace

OALoginViewController::OALoginViewController(QObject *parent) : BaseViewController(parent) {}

void OALoginViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("OA登录"));
    initNavBarButton();
    m_userName = new QLineEdit(view());
    m_userName->setObjectName(QStringLiteral("OAUserNameTextField"));
    m_userName->setPlaceholderText(QStringLiteral("用户名"));
    m_userName->setGeometry(30, 40, screenWidth() - 60, 36);
    m_password = new QLineEdit(view());
    m_password->setObjectName(QStringLiteral("OAPasswordTextField"));
    m_password->setPlaceholderText(QStringLiteral("密码"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setGeometry(30, 90, screenWidth() - 60, 36);
    auto *login = new QPushButton(QStringLiteral("登录"), view());
    login->setObjectName(QStringLiteral("OALoginButton"));
    // The buttons share the width left by 30 at each side and 10 between them: on a screen 320
    // wide each gets (320 - 70) / 2 = 125, so this one spans 30 to 155 and the other 165 to 290.
    login->setGeometry(30, 150, (screenWidth() - 70) / 2, 40);
    connect(login, &QPushButton::clicked, this, [this] { OALoginAction(); });
    auto *logout = new QPushButton(QStringLiteral("注销"), view());
    logout->setObjectName(QStringLiteral("OALogoutButton"));
    logout->setGeometry(40 + (screenWidth() - 70) / 2, 150, (screenWidth() - 70) / 2, 40);
    connect(logout, &QPushButton::clicked, this, [this] { loginout(); });
}

void OALoginViewController::initNavBarButton()
{
    navigationItem()->setLeftBarButtonItem(platform::BarButtonItem::withImage(
        platform::Images::named(QStringLiteral("返回按钮.png")), QStringLiteral("backButton"), this, [this] { backAction(); }));
}

void OALoginViewController::backAction() { dismissViewControllerAnimated(true); }

void OALoginViewController::OALoginAction()
{
    endEditing();
    // An empty field ends the action before anything is stored or the connection is touched.
    if (m_userName->text().isEmpty() || m_password->text().isEmpty()) {
        showTextMessage(QStringLiteral("请输入用户名或密码"));
        return;
    }
    auto &defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setObject(m_userName->text().trimmed(), kUserNameKey);
    defaults.setObject(m_password->text().trimmed(), kPasswordKey);
    defaults.synchronize();
    platform::XmppStream *stream = AppDelegate::shared().xmppStream();
    // A stream that does not report itself disconnected is closed first, so connect follows a
    // disconnect; with no stream, this step is skipped.
    if (stream && !stream->isDisconnected())
        AppDelegate::shared().disconnect();
    AppDelegate::shared().connect();
}

void OALoginViewController::loginout()
{
    // The fields keep their text, so a later tap on login stores it again.
    auto &defaults = platform::UserDefaults::standardUserDefaults();
    defaults.removeObjectForKey(kUserNameKey);
    defaults.removeObjectForKey(kPasswordKey);
    defaults.synchronize();
    AppDelegate::shared().disconnect();
}
