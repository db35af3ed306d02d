#pragma once

// The payment endpoints as they reach the devserver (role, then the literal path), shared by
// PayService and the tests. The education base ends in "/qovd_cms/" and its paths begin with
// "/", so they arrive with two slashes; the main site's and the store's bases are site roots.
namespace devserver::PayEndpoints {

inline constexpr char kPackagesRole[] = "education";
inline constexpr char kPackages[] = "/qovd_cms//integralManager/getIntegralListToInterface.action";
inline constexpr char kUserLevelRole[] = "education";
inline constexpr char kUserLevel[] = "/qovd_cms//retailUserManager/getUserVipLevelInfoToInterface.action";
inline constexpr char kLevelsRole[] = "education";
inline constexpr char kLevels[] = "/qovd_cms//vipLevelManager/getVipLevelListToInterface";
inline constexpr char kStatementRole[] = "education";
inline constexpr char kStatement[] = "/qovd_cms//integralManager/getIntegralDetailListToInterface";
inline constexpr char kPointsOrderRole[] = "education";
inline constexpr char kPointsOrder[] = "/qovd_cms//orderManager/insertUnpaidIntegralOrderToInterface.action";
inline constexpr char kBookOrderRole[] = "store";
inline constexpr char kBookOrder[] = "//orderManager/insertUnpaidOrderToInterface.action";
inline constexpr char kDonationOrderRole[] = "mainsite";
inline constexpr char kDonationOrder[] = "/donation/insertUnifiedDonationInfo.action";
inline constexpr char kDonationCountRole[] = "mainsite";
inline constexpr char kDonationCount[] = "/donation/getPaidCountToInterface.action";
inline constexpr char kContestOrderRole[] = "mainsite";
inline constexpr char kContestOrder[] = "//register/insertUnifiedRegisterPayInfoForWxToInterface.action";
inline constexpr char kGuidanceOrderRole[] = "mainsite";
inline constexpr char kGuidanceOrder[] = "//expertGuidance/insertUnifiedGuidancePayInfoForWxToInterface.action";
inline constexpr char kRechargePageRole[] = "mainsite";
inline constexpr char kRechargePage[] = "/view/front/recharge_integral.shtml";

// The WeChat Pay gateway the WeChat kit stand-in pays through (no client of the
// application's own code calls it).
inline constexpr char kGatewayRole[] = "mainsite";
inline constexpr char kGatewayPay[] = "/wxpay/pay";
// A test's step: the next payment ends with this "ret" (-2 cancelled by the user, -1 refused).
inline constexpr char kGatewayNextOutcome[] = "/wxpay/nextOutcome";

// The Alipay gateway the Alipay kit stand-in pays through, and where a merchant registers
// the public key its orders are verified with (form field "publicKey", PEM).
inline constexpr char kAlipayRole[] = "mainsite";
inline constexpr char kAlipayPay[] = "/alipay/pay";
inline constexpr char kAlipayMerchantKey[] = "/alipay/merchantKey";

// The merchant the devserver signs for.
inline constexpr char kAppId[] = "wx0a1b2c3d4e5f6a7b";
inline constexpr char kPartnerId[] = "1900000109";

} // namespace devserver::PayEndpoints
