/*
 * Serves the profile, exam-role, school and class endpoints from one in-memory state that install
 * fills from two JSON files. The request handlers and the two functions handed back to the caller
 * share that state through a shared_ptr. Whatever touches the profiles takes the state's mutex
 * first; the school and class lists are read without it, because they are set before the endpoints
 * are registered and not changed afterwards. Edits change the map in memory, and the files are not
 * written back.
 */
#include "devserver/services/ProfileService.h"

#include "devserver/DevServer.h"
#include "devserver/services/PointsLedger.h"
#include "devserver/services/ProfileEndpoints.h"
#include "devserver/services/ServiceData.h"

#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

#include <memory>

namespace devserver {

namespace {

// Lives as long as a handler or a returned function still holds it. The mutex guards profiles;
// points and schools are set in install before the first endpoint is registered and are then only
// read, so code that changes them later would need the lock too.
struct ProfileState {
    QMutex mutex;
    QMap<QString, QVariantMap> profiles; // by user code; the points are the ledger's
    std::shared_ptr<PointsLedger> points;
    // schoolList also reads a cityCode from each entry. Where it is missing it reads as empty, and
    // a city's code then does not select that school.
    QVariantList schools; // {orgCode, orgName, districtCode, classes: [{orgCode, orgName}]}
};

Reply viewProfile(ProfileState &state, const Request &r)
{
    // Held across the ledger call below as well. QMutex is not recursive, so the ledger must not
    // call back into lookup or add from balance.
    QMutexLocker lock(&state.mutex);
    const QString userCode = ServiceData::field(r, "userCode");
    const auto it = state.profiles.constFind(userCode);
    if (it == state.profiles.cend())
        return Reply::json(QVariantMap{}); // an unknown user: an empty profile
    // A copy, so the balance goes into the answer and not into the kept profile. It replaces any
    // "integral" the profile came with.
    QVariantMap profile = *it;
    profile.insert(QStringLiteral("integral"), state.points->balance(userCode));
    return Reply::json(profile);
}

// All checks come before the first write, so a refused edit leaves the profile as it was. The
// result is a string here, while updateExamRole answers a number.
Reply editProfile(ProfileState &state, const Request &r)
{
    QMutexLocker lock(&state.mutex);
    auto it = state.profiles.find(ServiceData::field(r, "userCode"));
    // Both the fields that must be non-empty and the ones stored, so a name added here becomes
    // required too. Unlike the exam-role update, an empty "district" is refused.
    static const QStringList texts{"userName", "province", "city", "district", "userRealName", "schoolName", "phone"};
    if (it == state.profiles.end())
        return Reply::json(QVariantMap{{"result", "0"}});
    for (const QString &key : texts)
        if (ServiceData::field(r, key).isEmpty())
            return Reply::json(QVariantMap{{"result", "0"}});
    const QString y = ServiceData::field(r, "birthYear"), m = ServiceData::field(r, "birthMonth"), d = ServiceData::field(r, "birthDay");
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    bool yearOk = false;
    // The flag tells a missing or non-numeric year from a real 0: "2019" gives 2019, while ""
    // gives 0 with yearOk false and is refused.
    const int startYear = ServiceData::field(r, "startSchoolYear").toInt(&yearOk);
    if (!digits.match(y).hasMatch() || !digits.match(m).hasMatch() || !digits.match(d).hasMatch() || !yearOk)
        return Reply::json(QVariantMap{{"result", "0"}});
    for (const QString &key : texts)
        it->insert(key, ServiceData::field(r, key));
    // The parts are joined as sent, without padding: 2008, 3 and 7 become "2008-3-7".
    it->insert("birthDate", y + "-" + m + "-" + d);
    it->insert("startSchoolYear", startYear);
    return Reply::json(QVariantMap{{"result", "1"}});
}

// Works as editProfile does: everything is checked first, then written in one go under the lock.
Reply updateExamRole(ProfileState &state, const Request &r)
{
    QMutexLocker lock(&state.mutex);
    auto it = state.profiles.find(ServiceData::field(r, "userCode"));
    const QString role = ServiceData::field(r, "examRole");
    // Every key must be sent; "district" may be empty (a city without districts).
    static const QStringList keys{"province", "city", "district", "examRole", "schoolName", "organizationCode"};
    // Tested on the maps themselves, since ServiceData::field gives an empty string both for a
    // field that is missing and for one sent empty.
    for (const QString &key : keys)
        if (!r.form.contains(key) && !r.query.contains(key))
            return Reply::json(QVariantMap{{"result", 0}});
    // The role is compared as text, so "01" is refused although it is the number 1.
    if (it == state.profiles.end() || (role != "1" && role != "2" && role != "3")
        || ServiceData::field(r, "organizationCode").isEmpty())
        return Reply::json(QVariantMap{{"result", 0}});
    // The organization's code is stored under its own name, leaving an "organizationCode" in the
    // profile untouched. The region and school name go to the same keys editProfile writes, so the
    // later of the two calls wins.
    for (const QString &key : keys)
        it->insert(key == "organizationCode" ? QStringLiteral("examOrganizationCode") : key, ServiceData::field(r, key));
    return Reply::json(QVariantMap{{"result", 1}});
}

// Schools of a district; a city's code in the district's place gives the city's schools;
// no codes give every school.
Reply schoolList(const ProfileState &state, const Request &r)
{
    const QString district = ServiceData::field(r, "districtCode");
    const QString city = ServiceData::field(r, "cityCode");
    QVariantList out;
    for (const QVariant &s : state.schools) {
        const QVariantMap school = s.toMap();
        const QString d = school.value("districtCode").toString();
        const QString c = school.value("cityCode").toString();
        // With district "12" and city "12" the second comparison fails for a school in district
        // "1203" of city "12", and the third takes it. With district "1203" and city "12" only
        // that district's schools match. The classes are left out of the answer; classList gives
        // them.
        if (district.isEmpty() || d == district || (district == city && c == city))
            out.append(QVariantMap{{"orgCode", school.value("orgCode")}, {"orgName", school.value("orgName")}});
    }
    return Reply::json(out);
}

// Answers the classes of the first school with the code. An unknown code and a school without
// classes both give an empty array.
Reply classList(const ProfileState &state, const Request &r)
{
    const QString code = ServiceData::field(r, "schoolCode");
    for (const QVariant &s : state.schools) {
        const QVariantMap school = s.toMap();
        if (school.value("orgCode").toString() == code)
            return Reply::json(school.value("classes").toList());
    }
    return Reply::json(QVariantList{});
}

} // namespace

// Fills the state completely before registering the endpoints, which is what lets the list
// handlers do without the lock.
ProfileService::Profiles ProfileService::install(DevServer &server, const ServiceData &data,
                                                 std::shared_ptr<PointsLedger> points)
{
    auto state = std::make_shared<ProfileState>();
    state->points = std::move(points);
    // A missing or unreadable file turns into an empty list along this chain, so the service then
    // starts without profiles.
    for (const QVariant &p : data.load("cms/profiles.json").toMap().value("profiles").toList()) {
        const QVariantMap profile = p.toMap();
        // Without this check a row lacking a code would be kept under the empty key, and a request
        // without "userCode" would find it. Of two rows with the same code the later one stays.
        if (!profile.value("userCode").toString().isEmpty())
            state->profiles.insert(profile.value("userCode").toString(), profile);
    }
    state->schools = data.load("cms/schools.json").toMap().value("schools").toList();

    server.setBuiltin("cms", "GET", ProfileEndpoints::kView,
                      [state](const Request &r) { return viewProfile(*state, r); });
    server.setBuiltin("cms", "POST", ProfileEndpoints::kEdit,
                      [state](const Request &r) { return editProfile(*state, r); });
    server.setBuiltin("cms", "POST", ProfileEndpoints::kExamRole,
                      [state](const Request &r) { return updateExamRole(*state, r); });
    server.setBuiltin("cms", "GET", ProfileEndpoints::kSchoolList,
                      [state](const Request &r) { return schoolList(*state, r); });
    server.setBuiltin("cms", "GET", ProfileEndpoints::kClassList,
                      [state](const Request &r) { return classList(*state, r); });
    Profiles profiles;
    // Returns a copy taken under the lock, so the caller may use it freely afterwards. The points
    // are not filled in from the ledger here, as viewProfile does.
    profiles.lookup = [state](const QString &userCode) {
        QMutexLocker lock(&state->mutex);
        return state->profiles.value(userCode);
    };
    profiles.add = [state](const QVariantMap &account) {
        QVariantMap profile = account;
        // The school year as the demo profiles hold it: a number.
        profile.insert(QStringLiteral("startSchoolYear"), account.value("startSchoolYear").toString().toInt());
        // These keys are set even though they have no value yet, so the view answers them as
        // empty, not as absent.
        profile.insert(QStringLiteral("birthDate"), QString());
        profile.insert(QStringLiteral("phone"), QString());
        profile.insert(QStringLiteral("vipLevel"), 0);
        profile.insert(QStringLiteral("levelName"), QStringLiteral("无等级"));
        // Taken only for the insert, as the profile is built from local data. An existing profile
        // with the same code is replaced.
        QMutexLocker lock(&state->mutex);
        state->profiles.insert(profile.value("userCode").toString(), profile);
    };
    return profiles;
}

} // namespace devserver
