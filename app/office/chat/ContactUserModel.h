#pragma once

#include "model/BaseModel.h"

// A chat contact as the office server describes one; kept with the address book, which
// reads the roster store instead.
class ContactUserModel : public BaseModel {
    Q_OBJECT
    Q_PROPERTY(QVariant userId READ userId WRITE setUserId)
    Q_PROPERTY(QVariant userName READ userName WRITE setUserName)
    Q_PROPERTY(QVariant userNameCn READ userNameCn WRITE setUserNameCn)
    Q_PROPERTY(QVariant userNameNick READ userNameNick WRITE setUserNameNick)
    ANLAN_FIELD(userId, setUserId)
    ANLAN_FIELD(userName, setUserName)
    ANLAN_FIELD(userNameCn, setUserNameCn)
    ANLAN_FIELD(userNameNick, setUserNameNick)

public:
    ContactUserModel() = default;
};
