#pragma once

#include <QString>
#include <QVariantList>
#include <memory>

namespace devserver {

class DevServer;
class PointsLedger;
class ServiceData;

// The book shop's commodities and the picture cards, from the demo files store/commodities.json
// and card/categories.json (paths in CardStoreEndpoints.h):
//
//   GET store list      pageNumber (from 1), pageSize: {"rows": [...], "total": N}; "rows"
//                       is null on a page past the end
//   GET store detail    commodityCode: {"commodity": {...}}, null for an unknown code
//   GET card catalogue  a bare array of {categoryName, cardCount (text or number, as the
//                       demo file says), cardList: the category's first entries}
//   GET card list       categoryCode, pageNumber, pageSize: {"rows": [...], "total": N}
//   GET reader cards    categoryCode, pageSize: a bare array of cards (picture, thumbnail,
//                       sounds, names, text, a video on every third card)
//   GET need points     {"result": "1"} (cards cost points, the start) or "2"
//   GET paid state      userCode: {"result": "0" unpaid or "1", "newUseIntegral",
//                       "oldUseIntegral", "userIntegral" (the user's points balance)}
//   POST charge         integralDetailType "2", userCode: {"result": "1"} after lowering the
//                       balance by the price and marking the user paid; "0" when short
//   POST set need points   result "1"/"2";  POST grant points   userCode, points
class CardStoreService {
public:
    static void install(DevServer &server, const ServiceData &data, std::shared_ptr<PointsLedger> ledger);

    // The cards of a category as the demo data makes them (all of them, in order).
    static QVariantList cardsOf(const ServiceData &data, const QString &categoryCode);
};

} // namespace devserver
