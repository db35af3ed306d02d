/*
 * Sends the GET for one page of a column's items and hands the raw reply to the caller's block.
 */
#include "teaching/ItemPageRequest.h"

#include "data/OrderedParams.h"

void ItemPageRequest::send(int pageNumber, const QVariant &columnsCode, DOVDataService::Block block)
{
    // EducationViewController measures replies against the same kPageSize, so the size asked for
    // and the end-of-list test change together.
    const OrderedParams params{{QStringLiteral("pageSize"), kPageSize},
                               {QStringLiteral("pageNumber"), pageNumber},
                               {QStringLiteral("contentTitle"), QStringLiteral("")},
                               {QStringLiteral("columnsCode"), columnsCode}};
    DOVDataService::requestEducationWithURL(QStringLiteral("/getPhecmsContentListToInterface"), params,
                                            QStringLiteral("GET"), std::move(block));
}
