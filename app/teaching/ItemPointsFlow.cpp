/*
 * Runs the check and, on the answer 0 alone, the charge, turning each answer into one of the
 * caller's steps. Both requests are asynchronous, so the steps are copied into the callbacks and
 * wanted is asked again at each answer.
 */
#include "teaching/ItemPointsFlow.h"

#include "teaching/ItemPointsRequests.h"

#include "platform/ui/AlertView.h"

#include <QPointer>

namespace {

// An unset stillWanted counts as yes.
bool wanted(const ItemPointsFlow::Steps &steps) { return !steps.stillWanted || steps.stillWanted(); }

} // namespace

void ItemPointsFlow::check(const QVariant &columnCode, const std::shared_ptr<ColumnModel> &column,
                           const std::shared_ptr<ModuleModel> &module, const std::shared_ptr<ContentModel> &item,
                           QObject *context, const Steps &steps)
{
    QPointer<QObject> alive(context);
    // Copies everything by value, since check has returned by the time the answer comes. The
    // context is copied as a guarded pointer, so charge is never given a dangling one.
    ItemPointsRequests::check(columnCode, module, item, context, [=](std::optional<qint64> answer) {
        if (!wanted(steps))
            return;
        if (!answer)
            steps.notice(QStringLiteral("网络不给力"));
        else if (*answer == 1)
            steps.bought();
        else if (*answer == 0)
            charge(column, module, item, alive.data(), steps);
    });
}

void ItemPointsFlow::charge(const std::shared_ptr<ColumnModel> &column, const std::shared_ptr<ModuleModel> &module,
                            const std::shared_ptr<ContentModel> &item, QObject *context, const Steps &steps)
{
    ItemPointsRequests::charge(column, module, item, context, [steps](std::optional<qint64> answer) {
        if (!wanted(steps))
            return;
        // Tested first because the comparisons below dereference the optional. No answer is kept
        // apart from 0, which would offer a recharge.
        if (!answer) {
            steps.notice(QStringLiteral("网络不给力"));
        } else if (*answer == 1) {
            steps.charged();
        } else if (*answer == 0) {
            (new platform::AlertView(QStringLiteral("提示"), steps.rechargeMessage, steps.rechargeDelegate,
                                     QStringLiteral("取消"), {QStringLiteral("确定")}))
                ->show();
        } else if (*answer == -1) {
            steps.notice(QStringLiteral("操作失败"));
        }
    });
}
