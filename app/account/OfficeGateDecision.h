#pragma once

#include <QString>
#include <QVariant>

// What the office gate does with the office server's fresh login reply.
class OfficeGateDecision {
public:
    enum class Outcome {
        NoReply,  // toast "请求超时"
        Refused,  // toast with the reply's "errMsg"
        Pending,  // toast "正在审核中..."
        Join,     // present the organisation join
        Sign,     // present the agreement
        Enter,    // the office tab bar becomes the drawer's centre
        Nothing,  // only the overlay goes
    };
    struct Result {
        Outcome outcome = Outcome::Nothing;
        QString message;            // the toast text, when there is one
        bool replaceStored = false; // Enter only: the fresh reply replaces "OAUserDic"
    };

    // `reply` as the request layer gave it: nothing for a failure; a reply that is not a
    // dictionary counts as unreadable. `storedProtocolState` is the stored reply's
    // "protocolState" (null when missing).
    static Result decide(const QVariant &reply, const QString &storedProtocolState);
};
