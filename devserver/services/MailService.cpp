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
    QString fileCode;
    QString fileType;
    QString isreaded = QStringLiteral("0");
    QString iscollection = QStringLiteral("0");
    QString isdeleted = QStringLiteral("0");
};

struct State {
    QMutex mutex;
    QMap<QString, Mail> mails;
    QMap<QString, QList<Entry>> boxes; // user code -> entries
    QMap<QString, QString> names;      // user code -> display name
    QMap<QString, QString> categories; // code -> name
    QVariantList categoryList;
    int next = 1;
};

QString nameList(const State &state, const QStringList &codes)
{
    QStringList names;
    for (const QString &code : codes)
        names << state.names.value(code, code);
    return names.join(QLatin1Char(','));
}

QVariantMap row(const State &state, const Mail &mail, const Entry &entry)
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

void deliver(State &state, const Mail &mail, const QVariantMap &receiverState = {})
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
        state.boxes[code].append(received);
    }
}

void seed(State &state, const ServiceData &data)
{
    const QVariantMap demo = data.load(QStringLiteral("oa/mail.json")).toMap();
    for (const QVariant &u : demo.value("users").toList())
        state.names.insert(u.toMap().value("userCode").toString(), u.toMap().value("userName").toString());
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
        state.next = std::max(state.next, mail.fileCode.mid(1).toInt() + 1);
    }
}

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

Reply list(State &state, const Request &r)
{
    QMutexLocker lock(&state.mutex);
    const QString user = ServiceData::field(r, "userCode");
    QList<const Entry *> shown;
    const QList<Entry> &box = state.boxes[user];
    for (const Entry &e : box)
        if (inFolder(e, r))
            shown.append(&e);
    std::stable_sort(shown.begin(), shown.end(), [&](const Entry *a, const Entry *b) {
        return state.mails.value(a->fileCode).createTime > state.mails.value(b->fileCode).createTime;
    });
    const int number = ServiceData::field(r, "pageNumber").toInt();
    const int size = ServiceData::field(r, "pageSize").toInt();
    QVariantList rows;
    if (number >= 1 && size >= 1)
        for (const Entry *e : shown.mid(qsizetype(number - 1) * size, size))
            rows.append(row(state, state.mails.value(e->fileCode), *e));
    return Reply::json(QVariantMap{{"rows", rows}, {"total", shown.size()}});
}

Reply unread(State &state, const Request &r)
{
    QMutexLocker lock(&state.mutex);
    int n = 0;
    for (const Entry &e : state.boxes.value(ServiceData::field(r, "userCode")))
        n += e.fileType == QStringLiteral("R") && e.isdeleted == QStringLiteral("0") && e.isreaded == QStringLiteral("0");
    return Reply::json(QVariantMap{{"unreadNum", n}});
}

Reply detail(State &state, const Request &r)
{
    QMutexLocker lock(&state.mutex);
    const QString code = ServiceData::field(r, "fileCode");
    const QString type = ServiceData::field(r, "fileType");
    for (Entry &e : state.boxes[ServiceData::field(r, "userCode")]) {
        if (e.fileCode != code || e.fileType != type || e.isdeleted == QStringLiteral("2"))
            continue;
        if (e.fileType == QStringLiteral("R"))
            e.isreaded = QStringLiteral("1");
        const Mail mail = state.mails.value(code);
        QVariantMap result = row(state, mail, e);
        result.insert("content", mail.content);
        result.insert("receiverNames", nameList(state, mail.receivers));
        result.insert("attachmentArr",
                      QString::fromUtf8(QJsonDocument::fromVariant(mail.attachments).toJson(QJsonDocument::Compact)));
        return Reply::json(QVariantMap{{"result", result}});
    }
    return Reply::json(QVariantMap{});
}

Reply change(State &state, const Request &r)
{
    QMutexLocker lock(&state.mutex);
    const QString user = ServiceData::field(r, "userCode");
    const QJsonDocument doc = QJsonDocument::fromJson(ServiceData::field(r, "fileCodeArr").toUtf8());
    const QString deleted = ServiceData::field(r, "isdeleted");
    const QString collected = ServiceData::field(r, "iscollection");
    const bool deleteChange = QStringList{"0", "1", "2"}.contains(deleted);
    const bool collectChange = QStringList{"0", "1"}.contains(collected);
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

Reply send(State &state, const Request &r)
{
    QMutexLocker lock(&state.mutex);
    const QString sender = ServiceData::field(r, "senderCode");
    const QString title = ServiceData::field(r, "fileTitle");
    const QJsonDocument doc = QJsonDocument::fromJson(ServiceData::field(r, "receiverCodeArr").toUtf8());
    QStringList receivers;
    for (const QVariant &v : doc.toVariant().toList())
        if (const QString code = v.toMap().value("code").toString(); !code.isEmpty() && !receivers.contains(code))
            receivers << code;
    if (sender.isEmpty() || title.isEmpty() || receivers.isEmpty())
        return Reply::json(QVariantMap{{"result", 0}});
    const QString content = ServiceData::field(r, "fileContent");
    Mail mail{QStringLiteral("F%1").arg(state.next++, 4, 10, QLatin1Char('0')), sender, title, content, content,
              ServiceData::field(r, "categoryCode"), QDateTime::currentMSecsSinceEpoch(), receivers, {}};
    deliver(state, mail);
    return Reply::json(QVariantMap{{"result", 1}});
}

} // namespace

void MailService::install(DevServer &server, const ServiceData &data)
{
    using namespace MailEndpoints;
    auto state = std::make_shared<State>();
    seed(*state, data);
    server.setBuiltin(kRole, "GET", kList, [state](const Request &r) { return list(*state, r); });
    server.setBuiltin(kRole, "GET", kUnread, [state](const Request &r) { return unread(*state, r); });
    server.setBuiltin(kRole, "GET", kDetail, [state](const Request &r) { return detail(*state, r); });
    server.setBuiltin(kRole, "POST", kState, [state](const Request &r) { return change(*state, r); });
    server.setBuiltin(kRole, "POST", kSend, [state](const Request &r) { return send(*state, r); });
    const QVariantList categories = state->categoryList;
    server.setBuiltin(kRole, "GET", kCategories,
                      [categories](const Request &) { return Reply::json(QVariantMap{{"result", categories}}); });
    const QString prefix = QString::fromLatin1(kAttachments);
    server.setBuiltin(kRole, "GET", prefix + QLatin1Char('*'),
                      FileFolder::handler(prefix, data.filePath(QStringLiteral("oa/attachments"))));
}

} // namespace devserver
