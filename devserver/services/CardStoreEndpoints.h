#pragma once

// The book shop's and the picture cards' endpoints as they reach the devserver (role, then
// the literal path), shared by CardStoreService and the tests. The store's base is a site
// root; the card server's base ends in "/velt_card/" and the points paths begin with "/",
// so they arrive with two slashes.
namespace devserver::CardStoreEndpoints {

inline constexpr char kStoreRole[] = "store";
inline constexpr char kCommodityList[] = "/commodity/getCommodityListToInterface.action";
inline constexpr char kCommodityInfo[] = "/commodity/getCommodityInfoToInterface.action";

inline constexpr char kCardRole[] = "card";
inline constexpr char kCatalogue[] = "/velt_card/cardCategory/getCategoryAndCardListToInterface.action";
inline constexpr char kCardList[] = "/velt_card/card/getCardListByCategoryToInterface.action";
inline constexpr char kShowCards[] = "/velt_card/card/getShowCardListToInterface.action";
inline constexpr char kNeedPoints[] = "/velt_card//card/getCardIsNeedIntegralToInterface.action";
inline constexpr char kPaidState[] = "/velt_card//card/getIsPayedAndTimeLimitToInterface.action";
inline constexpr char kCharge[] = "/velt_card//integralDetail/insertIntegralDetailToInterface.action";

// Test and demo settings of the stand-in card server (no client of the application calls
// them): whether cards cost points ("result" "1" or "2", for everybody), and points given to
// a user without a payment.
inline constexpr char kSetNeedPoints[] = "/velt_card/devserver/needIntegral";
inline constexpr char kGrantPoints[] = "/velt_card/devserver/grantPoints";

// What a category costs, and the figure the paid-state reply gives as the old price.
inline constexpr int kCardPrice = 10;
inline constexpr int kOldCardPrice = 20;

} // namespace devserver::CardStoreEndpoints
