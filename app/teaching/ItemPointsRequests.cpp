/*
 * Builds the parameters of the points check and the charge and sends both through sendPoints,
 * which filters the replies. Both take the user from userCode, so they concern whoever is logged
 * in when they are sent. The item must not be null, whereas a missing module or column just leaves
 * its values empty.
 */
#include "teaching/ItemPointsRequests.h"

#include "account/OAAcountTool.h"
#include "data/DOVDataService.h"
#include "data/OrderedParams.h"
#include "teaching/ItemPointsReply.h"

#include <QPointer>

namespace {

// Shared by both requests: sends, reads the reply with ItemPointsReply and passes the result on,
// including an empty one, so the caller also hears of a failure.
void sendPoints(const QString &path, const OrderedParams &params, const QString &method, QObject *context,
          ItemPointsRequests::Answer answer)
{
    QPointer<QObject> alive(context);
    DOVDataService::requestEducationWithURL(path, params, method, [alive, answer](const QVariant &reply) {
        // With a null context the guard is null from the start, so the request still goes out but
        // its answer is never delivered.
        if (alive && answer)
            answer(ItemPointsReply::answer(reply));
    });
}

} // namespace

QVariant ItemPointsRequests::userCode()
{
    // Read from the account for each request rather than kept, so a login in between takes effect.
    const QString code = OAAcountTool::getOAUserCode();
    return code.isEmpty() ? QVariant() : QVariant(code);
}

void ItemPointsRequests::check(const QVariant &columnCode, const std::shared_ptr<ModuleModel> &module,
                               const std::shared_ptr<ContentModel> &item, QObject *context, Answer answer)
{
    // The column code comes from the caller here, while the charge takes it from the item itself.
    const OrderedParams params{{QStringLiteral("userCode"), userCode()},
                               {QStringLiteral("moduleType"), module ? module->MODULETYPEID() : QVariant()},
                               {QStringLiteral("columnCode"), columnCode},
                               {QStringLiteral("articleCode"), item->CONTENTCODE()}};
    sendPoints(QStringLiteral("/integralManager/isReadArticleToInterface.action"), params, QStringLiteral("GET"), context,
         std::move(answer));
}

void ItemPointsRequests::charge(const std::shared_ptr<ColumnModel> &column, const std::shared_ptr<ModuleModel> &module,
                                const std::shared_ptr<ContentModel> &item, QObject *context, Answer answer)
{
    // The price sent is the item's own INTEGRAL, unlike ColumnPointsCharge, which sends the
    // column's.
    const OrderedParams params{{QStringLiteral("columnName"), column ? column->COLUMNSNAME() : QVariant()},
                               {QStringLiteral("moduleName"), module ? module->MODULENAME() : QVariant()},
                               {QStringLiteral("moduleType"), module ? module->MODULETYPEID() : QVariant()},
                               {QStringLiteral("articleName"), item->CONTENTTITLE()},
                               {QStringLiteral("articleCode"), item->CONTENTCODE()},
                               {QStringLiteral("totalIntegral"), item->INTEGRAL()},
                               {QStringLiteral("userCode"), userCode()},
                               {QStringLiteral("integralDetailType"), QStringLiteral("2")},
                               {QStringLiteral("columnCode"), item->COLUMNSCODE()}};
    sendPoints(QStringLiteral("/integralManager/insertIntegralDetail.action"), params, QStringLiteral("POST"), context,
         std::move(answer));
}
