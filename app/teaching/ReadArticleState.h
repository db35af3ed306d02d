#pragma once

#include "model/BaseModel.h"

// The main site's answer to whether the user has bought a literacy column: "isRead" "1"
// bought or "0" not yet, the undiscounted and the discounted price, and the user's balance
// (numbers or numeric text, kept as sent).
class ReadArticleState : public BaseModel {
    Q_OBJECT
    Q_PROPERTY(QVariant isRead READ isRead WRITE setIsRead)
    Q_PROPERTY(QVariant oldUseIntegral READ oldUseIntegral WRITE setOldUseIntegral)
    Q_PROPERTY(QVariant newUseIntegral READ newUseIntegral WRITE setNewUseIntegral)
    Q_PROPERTY(QVariant userIntegral READ userIntegral WRITE setUserIntegral)
    ANLAN_FIELD(isRead, setIsRead)
    ANLAN_FIELD(oldUseIntegral, setOldUseIntegral)
    ANLAN_FIELD(newUseIntegral, setNewUseIntegral)
    ANLAN_FIELD(userIntegral, setUserIntegral)
};
