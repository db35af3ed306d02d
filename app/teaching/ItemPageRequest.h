#pragma once

#include "data/DOVDataService.h"

#include <QVariant>

// One page of 30 items of a column from the education server, its parameters in the order
// the server reads them: "pageSize" 30, "pageNumber", "contentTitle" "" and "columnsCode"
// (left out when the column has no code). The reply carries the items under "rows".
class ItemPageRequest {
public:
    ItemPageRequest() = delete;
    static constexpr int kPageSize = 30;
    static void send(int pageNumber, const QVariant &columnsCode, DOVDataService::Block block);
};
