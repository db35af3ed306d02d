/*
 * Moves the device between the logged-in and the logged-out state. A login writes the account to
 * the user defaults before it starts the chat connection, the device registration and the keychain
 * entry; a logout disconnects the chat before it clears the stored reply, name and password and
 * resets the chat stores. Both end by posting "LoginINandOUT", so observers run after the stored
 * state has changed. The chat work goes through a replaceable set of functions, kept in one shared
 * instance behind a mutex.
 */
#include "account/AccountSession.h"

#include "account/LoginReply.h"
#include "account/OAAcountTool.h"
#include "account/OAUserDeviceRegistration.h"
#include "Tool/StringHelper.h"
#include "Tool/ToolClass.h"
#include "platform/app/ApplicationHome.h"
#include "platform/app/Keychain.h"
#include "platform/app/NotificationCenter.h"
#include "platform/app/SharedInstance.h"
#include "platform/app/UserDefaults.h"
#include "shell/AppDelegate.h"
#include "shell/XmppStreamService.h"

#include <QDir>
#include <QMutex>

namespace {

// Chat operations a test put in place of the application's own; read under g_mutex.
struct Replacement {
    AccountSession::ChatOperations operations;
    // Separate from the functions themselves, so that a replacement made of empty functions still
    // counts as one and does not fall back to the application's chat stack.
    bool replaced = false;
};
QMutex g_mutex;
Replacement &replacement()
{
    static platform::SharedInstance<Replacement> instance;
    return instance.get();
}

// The application's own chat stack, unless a test put other operations in its place.
AccountSession::ChatOperations chatOperations()
{
    // The set is returned by value and the lock ends with this function, so the operations run
    // unlocked and may themselves call setChatOperations() without a deadlock.
    QMutexLocker lock(&g_mutex);
    if (replacement().replaced)
        return replacement().operations;
    AccountSession::ChatOperations app;
    app.connect = [] { AppDelegate::shared().connect(); };
    app.disconnect = [] { AppDelegate::shared().disconnect(); };
    app.resetChatStores = [] {
        if (XmppStreamService *service = AppDelegate::shared().xmppStreamService())
            service->resetChatStores();
        else
            ToolClass::removeAllFilesAtFolderPath(AccountSession::chatStoreFolder());
    };
    return app;
}

void call(const std::function<void()> &f)
{
    if (f)
        f();
}

} // namespace

void AccountSession::setChatOperations(ChatOperations operations)
{
    QMutexLocker lock(&g_mutex);
    replacement() = {std::move(operations), true};
}

QString AccountSession::loginName(const QString &typedName) { return StringHelper::trimString(typedName).toLower(); }

void AccountSession::didLogin(const QString &typedName, const QString &typedPassword, const QVariantMap &reply)
{
    const QString name = loginName(typedName);
    auto &defaults = platform::UserDefaults::standardUserDefaults();
    LoginReply::store(reply);
    defaults.setObject(name, QStringLiteral("OAuserName"));
    defaults.setObject(typedPassword, QStringLiteral("OApassword"));
    defaults.setBool(true, QStringLiteral("loginState"));
    // A logout leaves "userID" in place, so a reply without a usable number must remove it here;
    // otherwise the previous account's id would stay beside the new name.
    const QVariant userNum = reply.value(QStringLiteral("userNum"));
    if (userNum.isValid() && !userNum.isNull())
        defaults.setObject(userNum, QStringLiteral("userID"));
    else
        defaults.removeObjectForKey(QStringLiteral("userID"));
    defaults.synchronize();

    call(chatOperations().connect);

    OAUserDeviceRegistration::send();

    platform::KeychainItemWrapper item(OAAcountTool::keychainIdentifier());
    // The account is the name from the reply, not the typed one stored as "OAuserName"; a null
    // name becomes an empty string.
    item.setObject(LoginReply(reply).userName().isNull() ? QStringLiteral("") : LoginReply(reply).userName(),
                   platform::kSecAttrAccount);
    item.setObject(typedPassword, platform::kSecValueData);

    platform::NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("LoginINandOUT"));
}

void AccountSession::didRefuseLogin()
{
    platform::UserDefaults::standardUserDefaults().setBool(false, QStringLiteral("loginState"));
}

void AccountSession::logout()
{
    auto &defaults = platform::UserDefaults::standardUserDefaults();
    // Both keys go before the shared part runs, so its synchronize() covers their removal and
    // observers of its notification no longer find them.
    defaults.removeObjectForKey(QStringLiteral("loginState"));
    defaults.removeObjectForKey(QStringLiteral("cityNow"));
    logoutKeepingLoginState();
}

void AccountSession::logoutKeepingLoginState()
{
    // One copy serves the whole logout, so disconnect and reset come from the same set even if it
    // is replaced in between.
    const ChatOperations ops = chatOperations();
    call(ops.disconnect);
    auto &defaults = platform::UserDefaults::standardUserDefaults();
    LoginReply::remove();
    defaults.removeObjectForKey(QStringLiteral("OAuserName"));
    defaults.removeObjectForKey(QStringLiteral("OApassword"));
    defaults.synchronize();
    // The stores are closed before their files go, so nothing writes into deleted files.
    if (ops.resetChatStores)
        ops.resetChatStores();
    else
        ToolClass::removeAllFilesAtFolderPath(chatStoreFolder());
    OAUserDeviceRegistration::sendDeregistration();
    platform::NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("LoginINandOUT"));
}

QString AccountSession::chatStoreFolder()
{
    return platform::ApplicationHome::path() + QStringLiteral("/Library/Application Support/禾木安澜");
}
