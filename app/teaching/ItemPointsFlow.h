#pragma once

#include "model/ColumnModel.h"
#include "model/ContentModel.h"
#include "model/ModuleModel.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

namespace platform {
class AlertViewDelegate;
}

// The per-item points sequence the paid item list and the player both run: ask whether the
// user has bought the item (bought: it opens); not yet bought, charge its price (charged: it
// opens as `charged` says; too few points: the recharge prompt; refused: "操作失败"). No
// usable answer at either step shows "网络不给力" and goes no further: it never leads to a
// charge, nor offers a recharge, since nothing is known to be short. Answers reach the steps
// only while the context lives and, when stillWanted is set, only while it says yes.
class ItemPointsFlow {
public:
    struct Steps {
        std::function<bool()> stillWanted;
        std::function<void()> bought;
        std::function<void()> charged;
        std::function<void(const QString &)> notice;
        // The recharge prompt: its message (the screens word it apart) and who hears its
        // buttons ("取消", "确定").
        QString rechargeMessage;
        platform::AlertViewDelegate *rechargeDelegate = nullptr;
    };

    ItemPointsFlow() = delete;

    static void check(const QVariant &columnCode, const std::shared_ptr<ColumnModel> &column,
                      const std::shared_ptr<ModuleModel> &module, const std::shared_ptr<ContentModel> &item,
                      QObject *context, const Steps &steps);

private:
    static void charge(const std::shared_ptr<ColumnModel> &column, const std::shared_ptr<ModuleModel> &module,
                       const std::shared_ptr<ContentModel> &item, QObject *context, const Steps &steps);
};
