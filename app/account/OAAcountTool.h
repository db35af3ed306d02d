#pragma once

#include <QString>

// Who is logged in, read from the stored account. Writes nothing. "Nothing" is a null
// QString (isNull()); a stored empty text is an empty, non-null QString.
class OAAcountTool {
public:
    OAAcountTool() = delete;

    static QString getOAUserCode();      // "userCode" of the stored login reply
    static QString getOAUserRealName();  // "userRealName" of the stored login reply
    static QString getOAUserName();      // "OAuserName"
    static QString getOAPassWord();      // "OApassword"
    static QString getPushId();          // "user_id", kept across logins
    static QString getChannelId();       // "channel_id", kept across logins
    static QString getOAProtocolState(); // "protocolState": "0" or "1"
    static qint64 getOAJoinOrgState();   // "joinOrgState" as an integer; 0 when logged out
    static QString getConferenceName();  // "OAuserName@<group-chat domain>"
    static QString getUUID();            // the device identifier kept in the user defaults

    // The keychain item that remembers the last login's account name and password.
    static QString keychainIdentifier() { return QStringLiteral("identifier"); }
};
