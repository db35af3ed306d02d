#pragma once

#include <QString>
#include <QVariantMap>
#include <functional>

// What a login and a logout change on the device, outside any screen: the stored account,
// the chat stack, the device's push registration, the remembered credentials and the
// "LoginINandOUT" announcement.
class AccountSession {
public:
    // The chat stack's operations the account needs: by default the application delegate's
    // chat service; tests may put others in their place (until the shared instances reset).
    struct ChatOperations {
        std::function<void()> connect;
        std::function<void()> disconnect;
        // Tears the stack down, closes and deletes the chat stores, builds a new unconnected
        // stack. Empty: the chat store folder is only emptied.
        std::function<void()> resetChatStores;
    };
    static void setChatOperations(ChatOperations operations);

    // The name as it is sent and stored: trimmed of white space and line breaks at both
    // ends, then lower-cased.
    static QString loginName(const QString &typedName);

    // A successful login (the reply's "loginState" is 1), in this order: the reply, the name
    // and the password stored ("OAUserDic", "OAuserName", "OApassword", "loginState" YES,
    // "userID") and synchronised; the chat stream connects; the device registration goes
    // out; the keychain item "identifier" takes the reply's "userName" and the typed
    // password; "LoginINandOUT" is posted. The login screen and the inline forms (每日一题)
    // log in the same way.
    static void didLogin(const QString &typedName, const QString &typedPassword, const QVariantMap &reply);
    // A refused login: "loginState" = NO, not synchronised.
    static void didRefuseLogin();

    // The right menu's logout: "loginState" and "cityNow" removed, then the rest of
    // logoutKeepingLoginState().
    static void logout();
    // The chat stream disconnected; "OAUserDic", "OAuserName", "OApassword" removed and
    // synchronised; the chat stack torn down, its stores deleted, a new stack built; the
    // device deregistered; "LoginINandOUT" posted without waiting for that reply. The
    // keychain item, "userID", "rememberState" and the push ids stay.
    static void logoutKeepingLoginState();

    // The chat store folder: the home + "/Library/Application Support/禾木安澜".
    static QString chatStoreFolder();

};
