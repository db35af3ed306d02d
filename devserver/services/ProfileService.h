#pragma once

#include "devserver/Reply.h"

#include <QVariantMap>

#include <functional>
#include <memory>

namespace devserver {

class DevServer;
class PointsLedger;
class ServiceData;

// The profiles the news-and-user server keeps per user code, with the profile view and
// edit, the exam-role update, and the school and class lists of the exam-role screen.
// Starts from data/cms/profiles.json and data/cms/schools.json; edits are kept in memory
// for the server's life. A profile's points ("integral") are the points ledger's balance at
// the time of the request, the total the buy prompts and the statement show, so a charge or
// a recharge shows on the next view.
//
//   GET  /velt_cms4m/retailUserManager/viewUserInfoToInterface.action   userCode
//   POST /velt_cms4m/retailUserManager/editUserInfoToInterface.action   result "1" / "0"
//   POST /velt_cms4m/retailusermanager/updateUserExamRoleToInterface.action  result 1 / 0
//   GET  /velt_cms4m/organizationManager/getSchoolList.action  [provinceCode cityCode districtCode]
//   GET  /velt_cms4m/organizationManager/getClassList.action   schoolCode
//
// A registered account gets a profile of its registration (add): no birth date or phone
// yet, no level; 修改信息 fills the rest as for any profile.
class ProfileService {
public:
    struct Profiles {
        // The profile kept for a user code (empty when unknown).
        std::function<QVariantMap(const QString &userCode)> lookup;
        // Keeps a new account's profile (userCode, userName, userNum, userRealName,
        // province, city, district, schoolName, startSchoolYear).
        std::function<void(const QVariantMap &account)> add;
    };
    // Both are safe to call from the server thread while requests are served.
    static Profiles install(DevServer &server, const ServiceData &data, std::shared_ptr<PointsLedger> points);
};

} // namespace devserver
