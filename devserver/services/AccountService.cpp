/*
 * Answers login, registration, password and organisation requests from one account table held in
 * memory. install fills a shared AccountState from the data files and binds a handler to each
 * endpoint; every handler holds the shared pointer, so the state lives as long as they do. A
 * handler reads its fields from the request, works under the state's mutex and finds the account
 * by lower-cased name (login, registration) or by user code (the rest). Joining an organisation
 * runs through joinOrgState: apply sets it to 1, and sign works only at 3, a value that comes from
 * the demo data alone.
 */
#include "devserver/services/AccountService.h"

#include "devserver/DevServer.h"
#include "devserver/services/AccountEndpoints.h"
#include "devserver/services/Refusal.h"
#include "devserver/services/ServiceData.h"

#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

namespace devserver {

namespace {


struct Account {
    QString userName; // as registered
    QString password;
    QString userCode;
    QString userNum;
    QString userRealName;
    // 1 means under review and 3 allows signing; both block a further application, while other
    // values, such as the 0 of a new account, allow one.
    qint64 joinOrgState = 0;
    QString protocolState = QStringLiteral("0");
    QString orgCode;
    QString roleCode;
    QVariantMap extra; // province, city, district, schoolName, startSchoolYear
};

// The handlers take the mutex before they touch accounts, tree or roles. The two callbacks are set
// before any handler is bound and do not change afterwards.
struct AccountState {
    QMutex mutex;
    QMap<QString, Account> accounts; // by lower-cased name
    QVariantList orgTree;            // nodes: {orgCode, orgName, parentCode, children?}
    QVariantList roles;              // {roleCode, roleName, parentCode}
    // The first registration takes 1000, which gives userCode "U1000" and userNum "1000".
    int nextNumber = 1000;
    AccountService::Registered registered;
    AccountService::ProfileOf profileOf;
};

// A field of the form body or, for GET, of the query.
QString accountField(const Request &request, const char *name)
{
    const QString key = QLatin1String(name);
    // Presence decides, not content: a field sent empty in the form still wins over the same field
    // in the query.
    QVariant v = request.form.contains(key) ? request.form.value(key) : request.query.value(key);
    // A field sent more than once arrives as a list, and its first value counts. An empty list
    // gives an empty string.
    if (v.typeId() == QMetaType::QStringList)
        v = v.toStringList().value(0);
    return v.toString();
}

// Tells a field sent empty from one not sent at all, which accountField reads alike as an empty
// string.
bool hasField(const Request &request, const char *name)
{
    const QString key = QLatin1String(name);
    return request.form.contains(key) || request.query.contains(key);
}

QVariantMap loginReply(const AccountState &state, const Account &a)
{
    // The profile's name, once it has one: the one a profile edit saves.
    QString realName = a.userRealName;
    // This runs while login holds the state's mutex, which is not recursive, so a profileOf that
    // calls back into a handler here would deadlock.
    if (state.profileOf) {
        const QVariantMap profile = state.profileOf(a.userCode);
        // The key's presence is tested, so a profile whose name was saved as empty answers an
        // empty name, and only a profile without the key falls back to the account's.
        if (profile.contains(QStringLiteral("userRealName")))
            realName = profile.value(QStringLiteral("userRealName")).toString();
    }
    return {{"loginState", 1},
            {"errMsg", ""},
            {"userCode", a.userCode},
            {"userName", a.userName},
            {"userNum", a.userNum},
            {"userRealName", realName},
            {"protocolState", a.protocolState},
            {"joinOrgState", a.joinOrgState},
            {"roleCode", a.roleCode},
            {"orgCode", a.orgCode}};
}

// Scans the whole map, because it is keyed by name and not by code. The pointer leads into the
// map, so callers must hold the mutex for as long as they use it. An empty code matches no
// account, even one loaded without a code.
Account *byCode(AccountState &state, const QString &userCode)
{
    for (auto it = state.accounts.begin(); it != state.accounts.end(); ++it) {
        if (!userCode.isEmpty() && it->userCode == userCode)
            return &*it;
    }
    return nullptr;
}

// The children of a node (the top level for an empty code), without their own children.
QVariantList childrenOf(const QVariantList &tree, const QString &code, bool *found)
{
    QVariantList out;
    if (code.isEmpty())
        *found = true;
    // Searches depth first. With A holding B and B holding C, code "B" misses A, goes down into
    // A's children, matches B and returns C. The caller must pass *found as false.
    for (const QVariant &n : tree) {
        const QVariantMap node = n.toMap();
        if (code.isEmpty()) {
            QVariantMap flat = node;
            flat.remove("children");
            out.append(flat);
        } else if (node.value("orgCode").toString() == code) {
            *found = true;
            for (const QVariant &c : node.value("children").toList()) {
                QVariantMap flat = c.toMap();
                flat.remove("children");
                out.append(flat);
            }
            return out;
        } else {
            // An empty result can mean a leaf or a miss; only *found tells them apart. Without it
            // the search would go on to the siblings after matching a node that has no children.
            const QVariantList below = childrenOf(node.value("children").toList(), code, found);
            if (*found)
                return below;
        }
    }
    return code.isEmpty() ? out : QVariantList{};
}

// Looks at every depth. Unlike in childrenOf, an empty code does not stand for the top level here;
// it matches only a node whose own orgCode is empty or missing.
bool nodeExists(const QVariantList &tree, const QString &code)
{
    for (const QVariant &n : tree) {
        const QVariantMap node = n.toMap();
        if (node.value("orgCode").toString() == code || nodeExists(node.value("children").toList(), code))
            return true;
    }
    return false;
}

Reply login(AccountState &state, const Request &request)
{
    // Trimmed and lower-cased to fit the map's keys, so " Anna_1 " finds "anna_1". The password is
    // compared exactly as sent.
    const QString name = accountField(request, "userName").trimmed().toLower();
    const QString password = accountField(request, "password");
    QMutexLocker lock(&state.mutex);
    const auto it = state.accounts.constFind(name);
    // An unknown name and a wrong password get the same answer.
    if (name.isEmpty() || it == state.accounts.cend() || it->password != password)
        return Reply::json(QVariantMap{{"loginState", 0}, {"errMsg", "用户名或密码错误"}});
    return Reply::json(loginReply(state, *it));
}

// The password change of the news-and-user server: the old password must be the account's.
Reply changePassword(AccountState &state, const Request &request)
{
    QMutexLocker lock(&state.mutex);
    Account *a = byCode(state, accountField(request, "userCode"));
    // In this request "userPass" carries the new password and "password" the old one. The old one
    // is checked first, so an unknown user code gets the wrong-password message even when the new
    // password is empty.
    const QString newPassword = accountField(request, "userPass");
    if (!a || a->password != accountField(request, "password"))
        return Reply::json(QVariantMap{{"result", 0}, {"errMsg", "原密码错误"}});
    if (newPassword.isEmpty())
        return Reply::json(QVariantMap{{"result", 0}, {"errMsg", "新密码不能为空"}});
    a->password = newPassword;
    return Reply::json(QVariantMap{{"result", 1}, {"errMsg", ""}});
}

Reply registration(AccountState &state, const Request &request)
{
    // Five to sixteen characters, starting with a letter or digit and not digits alone: "abc12"
    // passes, "12345" fails the lookahead and "_abcd" fails on its first character.
    static const QRegularExpression namePattern(
        QStringLiteral("^(?!\\d+$)[a-zA-Z0-9][a-zA-Z0-9_]{4,15}$"));
    static const QRegularExpression passPattern(QStringLiteral("^[a-zA-Z0-9]{6,8}$"));
    const QString name = accountField(request, "userName");
    const QString password = accountField(request, "userPass");
    const QString realName = accountField(request, "userRealName");
    // Runs before the pattern checks, so a blank field gets the message about incomplete data and
    // not one about its format. Spaces alone count as blank.
    for (const char *required : {"userName", "userPass", "userRealName", "province", "city", "district",
                                 "schoolName", "startSchoolYear"}) {
        if (accountField(request, required).trimmed().isEmpty())
            return refusal(QStringLiteral("请确保信息填写完整"));
    }
    if (!namePattern.match(name).hasMatch())
        return refusal(QStringLiteral("用户名格式不正确"));
    if (!passPattern.match(password).hasMatch())
        return refusal(QStringLiteral("密码格式不正确"));
    // Held from the duplicate check to the insertion, so two simultaneous registrations of one
    // name cannot both succeed. "Anna_1" and "anna_1" share a key and count as the same name.
    QMutexLocker lock(&state.mutex);
    const QString key = name.toLower();
    if (state.accounts.contains(key))
        return refusal(QStringLiteral("用户名已存在"));
    Account a;
    a.userName = name;
    a.password = password;
    const int number = state.nextNumber++;
    a.userCode = QStringLiteral("U%1").arg(number);
    a.userNum = QString::number(number);
    a.userRealName = realName;
    for (const char *k : {"province", "city", "district", "schoolName", "startSchoolYear"})
        a.extra.insert(QLatin1String(k), accountField(request, k));
    state.accounts.insert(key, a);
    // Called after the account is stored and with the mutex still held, so the callback must not
    // come back into these handlers. The map it gets leaves out the password.
    if (state.registered) {
        QVariantMap account = a.extra;
        account.insert(QStringLiteral("userCode"), a.userCode);
        account.insert(QStringLiteral("userName"), a.userName);
        account.insert(QStringLiteral("userNum"), a.userNum);
        account.insert(QStringLiteral("userRealName"), a.userRealName);
        state.registered(account);
    }
    return Reply::json(QVariantMap{{"result", 1}, {"errMsg", ""}});
}

Reply sign(AccountState &state, const Request &request)
{
    QMutexLocker lock(&state.mutex);
    Account *a = byCode(state, accountField(request, "userCode"));
    // Signing again is harmless: the state stays 3, protocolState stays "1" and the answer is 1
    // once more.
    if (!a || a->joinOrgState != 3)
        return Reply::json(QVariantMap{{"result", 0}});
    a->protocolState = QStringLiteral("1");
    return Reply::json(QVariantMap{{"result", 1}});
}

Reply orgList(AccountState &state, const Request &request)
{
    QMutexLocker lock(&state.mutex);
    // childrenOf needs this to steer its search; the reply does not use it, so an unknown code
    // answers an empty array just as a leaf does.
    bool found = false;
    return Reply::json(childrenOf(state.orgTree, accountField(request, "orgCode"), &found));
}

Reply roleList(AccountState &state, const Request &)
{
    QMutexLocker lock(&state.mutex);
    return Reply::json(state.roles);
}

Reply apply(AccountState &state, const Request &request)
{
    QMutexLocker lock(&state.mutex);
    Account *a = byCode(state, accountField(request, "userCode"));
    const QString orgCode = accountField(request, "orgCode");
    const QString roleCode = accountField(request, "roleCode");
    bool roleKnown = false;
    for (const QVariant &r : state.roles)
        roleKnown = roleKnown || r.toMap().value("roleCode").toString() == roleCode;
    // A missing roleCode reads as an empty string and would match a role listed with an empty
    // code, hence the separate hasField test. The organisation may lie at any depth of the tree.
    if (!a || !hasField(request, "roleCode") || !roleKnown || !nodeExists(state.orgTree, orgCode)
        || a->joinOrgState == 1 || a->joinOrgState == 3)
        return Reply::json(QVariantMap{{"result", 0}});
    a->joinOrgState = 1; // under review
    a->orgCode = orgCode;
    a->roleCode = roleCode;
    return Reply::json(QVariantMap{{"result", 1}});
}

} // namespace

void AccountService::install(DevServer &server, const ServiceData &data, Registered registered, ProfileOf profileOf)
{
    auto state = std::make_shared<AccountState>();
    state->registered = std::move(registered);
    state->profileOf = std::move(profileOf);
    // A document without "users" gives an empty list, and the server starts with no accounts.
    for (const QVariant &u : data.load(QStringLiteral("demo-users.json")).toMap().value("users").toList()) {
        const QVariantMap m = u.toMap();
        Account a;
        a.userName = m.value("userName").toString();
        a.password = m.value("password").toString();
        a.userCode = m.value("userCode").toString();
        a.userNum = m.value("userNum").toString();
        a.userRealName = m.value("userRealName").toString();
        a.joinOrgState = m.value("joinOrgState").toLongLong();
        a.protocolState = m.value("protocolState", QStringLiteral("0")).toString();
        a.orgCode = m.value("orgCode").toString();
        a.roleCode = m.value("roleCode").toString();
        // A user without a name is skipped, since login could not reach it. Of two names that
        // differ only in case, the later one replaces the earlier.
        if (!a.userName.isEmpty())
            state->accounts.insert(a.userName.toLower(), a);
    }
    const QVariantMap org = data.load(QStringLiteral("oa/org_tree.json")).toMap();
    state->orgTree = org.value("organizations").toList();
    state->roles = org.value("roles").toList();

    using namespace AccountEndpoints;
    // Both login paths work on the same state, so an account registered on "cms" can log in on
    // "oa" at once.
    server.setBuiltin("cms", "POST", kCmsLogin, [state](const Request &r) { return login(*state, r); });
    server.setBuiltin("oa", "POST", kOaLogin, [state](const Request &r) { return login(*state, r); });
    server.setBuiltin("cms", "POST", kRegister, [state](const Request &r) { return registration(*state, r); });
    server.setBuiltin("cms", "POST", kChangePassword, [state](const Request &r) { return changePassword(*state, r); });
    server.setBuiltin("oa", "POST", kSign, [state](const Request &r) { return sign(*state, r); });
    server.setBuiltin("oa", "GET", kOrgList, [state](const Request &r) { return orgList(*state, r); });
    server.setBuiltin("oa", "GET", kRoleList, [state](const Request &r) { return roleList(*state, r); });
    // Bound as GET although it changes the account, so its fields arrive in the query, where
    // accountField looks when the form lacks them.
    server.setBuiltin("oa", "GET", kApply, [state](const Request &r) { return apply(*state, r); });
}

} // namespace devserver
