/*
 * Keeps an in-memory mail system for the demo users and answers the office mail routes from it. A
 * mail's text is stored once; each user's box holds entries that refer to it by code and carry
 * that user's own flags. Seeding fills the organisations, users, categories and mails before a
 * route is registered. After that every handler but the category and attachment ones holds the one
 * mutex for its whole run, since even reading a list or a mail changes flags. Nothing is written
 * back to the data folder.
 */
#include "devserver/services/MailService.h"

#include "devserver/DevServer.h"
#include "devserver/FileFolder.h"
#include "devserver/services/MailEndpoints.h"
#include "devserver/services/ServiceData.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <memory>

namespace devserver {

namespace {

struct Mail {
    QString fileCode;
    QString senderCode;
    QString fileTitle;
    QString fileContent;
    QString content;
    QString categoryCode;
    qint64 createTime = 0;
    QStringList receivers;
    QVariantList attachments;
};

// One mail in one user's folders: received ("R") or sent ("S"), with that user's flags.
struct Entry {
    // Code and type together pick out an entry: a user who mails themselves has both an S and an R
    // entry for the same code.
    QString fileCode;
    QString fileType;
    QString isreaded = QStringLiteral("0");
    QString iscollection = QStringLiteral("0");
    // "0" is in place, "1" in the deleted folder, "2" hidden from the folders, the unread count
    // and the detail.
    QString isdeleted = QStringLiteral("0");
    // A received mail has reached its receiver once a folder list of theirs included it.
    QString isreceived = QStringLiteral("0");
};

// One organisation of data/oa/org_tree.json with the users that belong to it directly.
struct Org {
    QString code;
    QString name;
    QString parentCode;
    QStringList children;
    QStringList members;
};

// The mutex guards every other field. The helpers nameList, mailRow, deliver and people do not
// lock, so the handler calling them has to hold the lock already; seeding runs without it, before
// the state is shared.
struct MailState {
    QMutex mutex;
    QMap<QString, Mail> mails;
    QMap<QString, QList<Entry>> boxes; // user code -> entries
    QMap<QString, QString> names;      // user code -> display name
    QMap<QString, Org> orgs;           // organisation code -> organisation
    QStringList orgOrder;              // organisation codes, depth first as in the file
    QMap<QString, QString> categories; // code -> name
    QVariantList categoryList;
    int next = 1;
};

QString nameList(const MailState &state, const QStringList &codes)
{
    QStringList names;
    for (const QString &code : codes)
        names << state.names.value(code, code);
    return names.join(QLatin1Char(','));
}

// Shared by the folder list and the detail. Only the first receiver is named, with 等 added when
// there are more; the detail adds the full list of names under its own key.
QVariantMap mailRow(const MailState &state, const Mail &mail, const Entry &entry)
{
    return {{"fileCode", mail.fileCode},
            {"fileType", entry.fileType},
            {"fileTitle", mail.fileTitle},
            {"fileContent", mail.fileContent},
            {"createTime", mail.createTime},
            {"senderName", state.names.value(mail.senderCode, mail.senderCode)},
            {"senderCode", mail.senderCode},
            {"receiverName", nameList(state, mail.receivers.mid(0, 1))
                                 + (mail.receivers.size() > 1 ? QStringLiteral("等") : QString())},
            {"categoryName", state.categories.value(mail.categoryCode)},
            {"attachmentCount", mail.attachments.size()},
            {"isreaded", entry.isreaded},
            {"iscollection", entry.iscollection},
            {"isdeleted", entry.isdeleted},
            {"fileLevel", 1},
            {"keyword", QString()},
            {"locateCode", QString()},
            {"referenceNum", QString()},
            {"sendFileType", QStringLiteral("0")}};
}

// Files the mail under its code, then adds one entry to the sender's box and one to each
// receiver's. The sender's copy starts as read; a receiver's starts unread, uncollected, not
// deleted and not received unless receiverState gives that user other flags. A receiver listed
// twice would get two entries, which is why send removes duplicates first.
void deliver(MailState &state, const Mail &mail, const QVariantMap &receiverState = {})
{
    state.mails.insert(mail.fileCode, mail);
    Entry sent{mail.fileCode, QStringLiteral("S"), QStringLiteral("1")};
    state.boxes[mail.senderCode].append(sent);
    for (const QString &code : mail.receivers) {
        Entry received{mail.fileCode, QStringLiteral("R")};
        const QVariantMap flags = receiverState.value(code).toMap();
        received.isreaded = flags.value("isreaded", received.isreaded).toString();
        received.iscollection = flags.value("iscollection", received.iscollection).toString();
        received.isdeleted = flags.value("isdeleted", received.isdeleted).toString();
        received.isreceived = flags.value("isreceived", received.isreceived).toString();
        state.boxes[code].append(received);
    }
}

void addOrgs(MailState &state, const QVariantList &list, const QString &parentCode)
{
    for (const QVariant &v : list) {
        const QVariantMap m = v.toMap();
        const QString code = m.value("orgCode").toString();
        // An entry with an empty or already known code is dropped together with everything below
        // it. Each organisation thus has at most one parent, so walking the children cannot loop.
        if (code.isEmpty() || state.orgs.contains(code))
            continue;
        // Inserted before the recursion, because a child is attached to its parent only if the
        // parent is already in the map. Top organisations have the empty parent code, which is
        // never a key.
        state.orgs.insert(code, Org{code, m.value("orgName").toString(), parentCode, {}, {}});
        state.orgOrder << code;
        if (state.orgs.contains(parentCode))
            state.orgs[parentCode].children << code;
        addOrgs(state, m.value("children").toList(), code);
    }
}

void seedMail(MailState &state, const ServiceData &data)
{
    addOrgs(state, data.load(QStringLiteral("oa/org_tree.json")).toMap().value("organizations").toList(), QString());
    const QVariantMap demo = data.load(QStringLiteral("oa/mail.json")).toMap();
    for (const QVariant &u : demo.value("users").toList()) {
        const QVariantMap m = u.toMap();
        const QString code = m.value("userCode").toString();
        state.names.insert(code, m.value("userName").toString());
        if (const QString org = m.value("orgCode").toString(); state.orgs.contains(org))
            state.orgs[org].members << code;
    }
    state.categoryList = demo.value("categories").toList();
    for (const QVariant &c : state.categoryList)
        state.categories.insert(c.toMap().value("categoryCode").toString(), c.toMap().value("categoryName").toString());
    for (const QVariant &m : demo.value("mails").toList()) {
        const QVariantMap map = m.toMap();
        Mail mail{map.value("fileCode").toString(), map.value("senderCode").toString(),
                  map.value("fileTitle").toString(),  map.value("fileContent").toString(),
                  map.value("content").toString(),    map.value("categoryCode").toString(),
                  map.value("createTime").toLongLong(), map.value("receiverCodes").toStringList(),
                  map.value("attachments").toList()};
        deliver(state, mail, map.value("receiverState").toMap());
        // Drops the leading letter and moves the counter past the highest seeded number: F0012
        // gives at least 13. A code without a number there reads as 0 and leaves the counter
        // alone.
        state.next = std::max(state.next, mail.fileCode.mid(1).toInt() + 1);
    }
}

// The request's flags are tried in a fixed order: deleted folder, then collection, then received
// or sent. A deleted mail shows only in the deleted folder, even if collected; the first two
// folders mix both types, and without a flag or type nothing matches.
bool inFolder(const Entry &e, const Request &r)
{
    if (e.isdeleted == QStringLiteral("2"))
        return false;
    if (ServiceData::field(r, "isdeleted") == QStringLiteral("1"))
        return e.isdeleted == QStringLiteral("1");
    if (e.isdeleted != QStringLiteral("0"))
        return false;
    if (ServiceData::field(r, "iscollection") == QStringLiteral("1"))
        return e.iscollection == QStringLiteral("1");
    const QString type = ServiceData::field(r, "fileType");
    return !type.isEmpty() && e.fileType == type;
}

Reply list(MailState &state, const Request &r)
{
    QMutexLocker lock(&state.mutex);
    const QString user = ServiceData::field(r, "userCode");
    QList<Entry *> shown;
    // The pointers collected below point into this list, so nothing may add entries to the box
    // until the rows are built. An unknown user gets an empty box here.
    QList<Entry> &box = state.boxes[user];
    for (Entry &e : box)
        if (inFolder(e, r))
            shown.append(&e);
    std::stable_sort(shown.begin(), shown.end(), [&](const Entry *a, const Entry *b) {
        return state.mails.value(a->fileCode).createTime > state.mails.value(b->fileCode).createTime;
    });
    const int number = ServiceData::field(r, "pageNumber").toInt();
    const int size = ServiceData::field(r, "pageSize").toInt();
    QVariantList rows;
    // Missing or non-numeric paging fields read as 0 and give no rows, though the total is still
    // sent. Page 2 of size 10 starts at index 10; the cast makes the multiplication use qsizetype,
    // so on 64-bit platforms a large page number does not overflow int.
    if (number >= 1 && size >= 1)
        for (Entry *e : shown.mid(qsizetype(number - 1) * size, size)) {
            if (e->fileType == QStringLiteral("R"))
                e->isreceived = QStringLiteral("1");
            rows.append(mailRow(state, state.mails.value(e->fileCode), *e));
        }
    return Reply::json(QVariantMap{{"rows", rows}, {"total", shown.size()}});
}

Reply unread(MailState &state, const Request &r)
{
    QMutexLocker lock(&state.mutex);
    int n = 0;
    for (const Entry &e : state.boxes.value(ServiceData::field(r, "userCode")))
        n += e.fileType == QStringLiteral("R") && e.isdeleted == QStringLiteral("0") && e.isreaded == QStringLiteral("0");
    return Reply::json(QVariantMap{{"unreadNum", n}});
}

Reply mailDetail(MailState &state, const Request &r)
{
    QMutexLocker lock(&state.mutex);
    const QString code = ServiceData::field(r, "fileCode");
    const QString type = ServiceData::field(r, "fileType");
    for (Entry &e : state.boxes[ServiceData::field(r, "userCode")]) {
        if (e.fileCode != code || e.fileType != type || e.isdeleted == QStringLiteral("2"))
            continue;
        // Set before the row is built, so the reply already shows the mail as read, and the next
        // unread count no longer includes it.
        if (e.fileType == QStringLiteral("R"))
            e.isreaded = QStringLiteral("1");
        const Mail mail = state.mails.value(code);
        QVariantMap result = mailRow(state, mail, e);
        result.insert("content", mail.content);
        result.insert("receiverNames", nameList(state, mail.receivers));
        // The attachments go out as compact JSON text inside a string, not as a nested array, so a
        // client has to parse them a second time.
        result.insert("attachmentArr",
                      QString::fromUtf8(QJsonDocument::fromVariant(mail.attachments).toJson(QJsonDocument::Compact)));
        return Reply::json(QVariantMap{{"result", result}});
    }
    return Reply::json(QVariantMap{});
}

Reply change(MailState &state, const Request &r)
{
    QMutexLocker lock(&state.mutex);
    const QString user = ServiceData::field(r, "userCode");
    const QJsonDocument doc = QJsonDocument::fromJson(ServiceData::field(r, "fileCodeArr").toUtf8());
    const QString deleted = ServiceData::field(r, "isdeleted");
    const QString collected = ServiceData::field(r, "iscollection");
    const bool deleteChange = QStringList{"0", "1", "2"}.contains(deleted);
    const bool collectChange = QStringList{"0", "1"}.contains(collected);
    // Exactly one of the two flags must hold a valid value: both or neither makes the booleans
    // equal and the request is refused. For example, isdeleted "1" with iscollection absent
    // passes, and isdeleted "1" with iscollection "0" does not.
    if (user.isEmpty() || !doc.isArray() || deleteChange == collectChange)
        return Reply::json(QVariantMap{{"result", 0}});
    for (const QVariant &ref : doc.toVariant().toList()) {
        const QVariantMap m = ref.toMap();
        for (Entry &e : state.boxes[user]) {
            if (e.fileCode != m.value("fileCode").toString() || e.fileType != m.value("fileType").toString())
                continue;
            if (deleteChange)
                e.isdeleted = deleted;
            else
                e.iscollection = collected;
        }
    }
    return Reply::json(QVariantMap{{"result", 1}});
}

// The users a receiver code stands for: every member of an organisation and of the
// organisations below it, or the one user.
QStringList people(const MailState &state, const QString &code)
{
    if (code.isEmpty())
        return {};
    // Not checked against the known users: a non-empty code that is no organisation is taken as
    // one user.
    if (!state.orgs.contains(code))
        return {code};
    const Org &org = state.orgs[code];
    QStringList out = org.members;
    for (const QString &child : org.children)
        out << people(state, child);
    return out;
}

QVariantMap node(const QString &code, const QString &name, const QString &parentCode, const char *type)
{
    return {{"code", code}, {"name", name}, {"parentCode", parentCode}, {"type", QString::fromLatin1(type)}};
}

// Top nodes: every organisation that has members of its own, depth first (type "1").
// A node's children: its organisations (type "1"), then its own members (type "2").
Reply tree(MailState &state, const Request &r)
{
    QMutexLocker lock(&state.mutex);
    const QString code = ServiceData::field(r, "nodeCode");
    QVariantList nodes;
    if (ServiceData::field(r, "userCode").isEmpty())
        return Reply::json(QVariantMap{{"result", nodes}});
    // The opening list is flat: an organisation with members appears here even when it also lies
    // below another listed one, and its parentCode still names its real parent. An unknown node
    // code gives an empty list.
    if (code.isEmpty()) {
        for (const QString &c : state.orgOrder)
            if (const Org &org = state.orgs[c]; !org.members.isEmpty())
                nodes.append(node(org.code, org.name, org.parentCode, "1"));
    } else if (state.orgs.contains(code)) {
        const Org &org = state.orgs[code];
        for (const QString &c : org.children)
            nodes.append(node(c, state.orgs[c].name, code, "1"));
        for (const QString &m : org.members)
            nodes.append(node(m, state.names.value(m), code, "2"));
    }
    return Reply::json(QVariantMap{{"result", nodes}});
}

// The receivers of a mail the user sent, with whether it reached them and whether they read it.
Reply feedback(MailState &state, const Request &r)
{
    QMutexLocker lock(&state.mutex);
    const Mail mail = state.mails.value(ServiceData::field(r, "fileCode"));
    const QString readed = ServiceData::field(r, "isreaded");
    const QString received = ServiceData::field(r, "isreceived");
    QVariantList matching;
    if (!mail.fileCode.isEmpty() && mail.senderCode == ServiceData::field(r, "userCode")) {
        for (const QString &code : mail.receivers) {
            Entry mark;
            for (const Entry &e : state.boxes.value(code))
                if (e.fileCode == mail.fileCode && e.fileType == QStringLiteral("R"))
                    mark = e;
            // An empty filter accepts any value, and two set filters must both hold: isreaded "0"
            // with isreceived "1" finds those whom the mail reached but who have not read it.
            if ((readed.isEmpty() || readed == mark.isreaded) && (received.isEmpty() || received == mark.isreceived))
                matching.append(QVariantMap{{"receiverCode", code},
                                            {"receiverName", state.names.value(code, code)},
                                            {"isreaded", mark.isreaded},
                                            {"isreceived", mark.isreceived}});
        }
    }
    const int number = ServiceData::field(r, "pageNumber").toInt();
    const int size = ServiceData::field(r, "pageSize").toInt();
    const QVariantList rows =
        number >= 1 && size >= 1 ? matching.mid(qsizetype(number - 1) * size, size) : QVariantList{};
    return Reply::json(QVariantMap{{"rows", rows}, {"total", matching.size()}});
}

Reply send(MailState &state, const Request &r)
{
    QMutexLocker lock(&state.mutex);
    const QString sender = ServiceData::field(r, "senderCode");
    const QString title = ServiceData::field(r, "fileTitle");
    const QJsonDocument doc = QJsonDocument::fromJson(ServiceData::field(r, "receiverCodeArr").toUtf8());
    QStringList receivers;
    // Organisations are expanded to their people, and someone chosen both directly and through an
    // organisation is kept once, in first-seen order.
    for (const QVariant &v : doc.toVariant().toList())
        for (const QString &code : people(state, v.toMap().value("code").toString()))
            if (!receivers.contains(code))
                receivers << code;
    // Refused before a number is drawn, so failed requests leave no gap in the mail codes.
    if (sender.isEmpty() || title.isEmpty() || receivers.isEmpty())
        return Reply::json(QVariantMap{{"result", 0}});
    const QString content = ServiceData::field(r, "fileContent");
    // The number is padded to four digits, 13 giving F0013, and simply grows longer from 10000 on.
    // The one text sent fills both the list's fileContent and the detail's content; mails sent
    // this way have no attachments.
    Mail mail{QStringLiteral("F%1").arg(state.next++, 4, 10, QLatin1Char('0')), sender, title, content, content,
              ServiceData::field(r, "categoryCode"), QDateTime::currentMSecsSinceEpoch(), receivers, {}};
    deliver(state, mail);
    return Reply::json(QVariantMap{{"result", 1}});
}

} // namespace

void MailService::install(DevServer &server, const ServiceData &data)
{
    using namespace MailEndpoints;
    // Each handler capturing this pointer holds a share of the state, so it lives as long as they
    // do. Seeding comes first, while no handler can reach it.
    auto state = std::make_shared<MailState>();
    seedMail(*state, data);
    server.setBuiltin(kRole, "GET", kList, [state](const Request &r) { return list(*state, r); });
    server.setBuiltin(kRole, "GET", kUnread, [state](const Request &r) { return unread(*state, r); });
    server.setBuiltin(kRole, "GET", kDetail, [state](const Request &r) { return mailDetail(*state, r); });
    server.setBuiltin(kRole, "POST", kState, [state](const Request &r) { return change(*state, r); });
    server.setBuiltin(kRole, "POST", kSend, [state](const Request &r) { return send(*state, r); });
    server.setBuiltin(kRole, "GET", kTree, [state](const Request &r) { return tree(*state, r); });
    server.setBuiltin(kRole, "GET", kFeedback, [state](const Request &r) { return feedback(*state, r); });
    // A copy of its own, as the categories do not change after seeding; this handler therefore
    // needs no lock.
    const QVariantList categories = state->categoryList;
    server.setBuiltin(kRole, "GET", kCategories,
                      [categories](const Request &) { return Reply::json(QVariantMap{{"result", categories}}); });
    const QString prefix = QString::fromLatin1(kAttachments);
    server.setBuiltin(kRole, "GET", prefix + QLatin1Char('*'),
                      FileFolder::handler(prefix, data.filePath(QStringLiteral("oa/attachments"))));
}

} // namespace devserver
