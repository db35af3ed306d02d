#pragma once

#include "model/ColumnModel.h"
#include "model/ContentModel.h"
#include "model/ModuleModel.h"

#include <QObject>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

// The education server's per-item points requests, as the paid item list and the player
// send them: whether the user has bought an item, and the charge for it. The answer reaches
// the block on the main thread, read by ItemPointsReply (nothing when there was no usable
// answer), and only while the context lives. The user is the stored account's.
class ItemPointsRequests {
public:
    using Answer = std::function<void(std::optional<qint64>)>;

    ItemPointsRequests() = delete;

    // "userCode", "moduleType", "columnCode", "articleCode": 1 bought, 0 not yet.
    static void check(const QVariant &columnCode, const std::shared_ptr<ModuleModel> &module,
                      const std::shared_ptr<ContentModel> &item, QObject *context, Answer answer);
    // The charge of the item's price: 1 charged, 0 too few points, -1 failed.
    static void charge(const std::shared_ptr<ColumnModel> &column, const std::shared_ptr<ModuleModel> &module,
                       const std::shared_ptr<ContentModel> &item, QObject *context, Answer answer);
    // The stored account's user code, or no value when nobody is logged in.
    static QVariant userCode();
};
