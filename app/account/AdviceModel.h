#pragma once

#include "model/BaseModel.h"

#include <memory>

// One published advice, or the operator's reply to one (the first element of its
// "replyList"). `time` is the display form of `createTime`, set by the store.
class AdviceModel : public BaseModel {
    Q_OBJECT
    Q_PROPERTY(QVariant adviceCode READ adviceCode WRITE setAdviceCode)
    Q_PROPERTY(QVariant adviceContent READ adviceContent WRITE setAdviceContent)
    Q_PROPERTY(QVariant userCode READ userCode WRITE setUserCode)
    Q_PROPERTY(QVariant userName READ userName WRITE setUserName)
    Q_PROPERTY(QVariant createTime READ createTime WRITE setCreateTime)
    Q_PROPERTY(QVariant time READ time WRITE setTime)
    ANLAN_FIELD(adviceCode, setAdviceCode)
    ANLAN_FIELD(adviceContent, setAdviceContent)
    ANLAN_FIELD(userCode, setUserCode)
    ANLAN_FIELD(userName, setUserName)
    ANLAN_FIELD(createTime, setCreateTime)
    ANLAN_FIELD(time, setTime)

public:
    AdviceModel() = default;

    std::shared_ptr<AdviceModel> reply() const { return m_reply; }
    void setReply(std::shared_ptr<AdviceModel> reply) { m_reply = std::move(reply); }

    // The base mapping, then `reply` from the first element of "replyList".
    BaseModel *initContentWithDic(const QVariant &dic) override;

    // An anonymous author: user code "-1" or empty.
    bool isAnonymous() const;
    // "匿名用户: " or "<userName>: ".
    QString authorPart() const;

private:
    std::shared_ptr<AdviceModel> m_reply;
};
