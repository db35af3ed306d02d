/*
 * Serves a teaching-content catalogue and sells its items and columns for points. At install the
 * catalogue file is read into lookup tables that the request handlers then only read, and its
 * balances go to the points ledger. The check handlers report whether a user has bought something;
 * the charge handlers repeat that test, take the price from the ledger and then record the code as
 * bought. All handlers share one state object and its lock.
 */
#include "devserver/services/TeachingService.h"

#include "devserver/DevServer.h"
#include "devserver/services/PointsLedger.h"
#include "devserver/services/Refusal.h"
#include "devserver/services/ServiceData.h"
#include "devserver/services/TeachingEndpoints.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

namespace devserver {

namespace {

// Columns and items are held twice: in file order under their parent for the list replies, and
// singly by code for checks and charges. Nothing changes here after install, so handlers read it
// without the lock.
struct TeachingCatalogue {
    QHash<QString, QVariantMap> modules;      // by code
    QHash<QString, QStringList> typeModules;  // type code to module codes
    QHash<QString, QVariantList> columns;     // by module code
    QHash<QString, QVariantMap> columnByCode;
    QHash<QString, QVariantList> items;       // by column code
    QHash<QString, QVariantMap> itemByCode;
};

struct TeachingState {
    TeachingCatalogue catalogue;
    std::shared_ptr<PointsLedger> points;
    // Guards the bought sets. The charge handlers keep it across the ledger call too, so two
    // requests for the same purchase cannot both find it missing and both pay.
    QMutex mutex;
    // Items and columns share one set per user, so a code must not occur in both, or buying one
    // would count as buying the other.
    QHash<QString, QSet<QString>> bought; // user code to column and item codes
};

TeachingCatalogue read(const QVariantMap &file)
{
    TeachingCatalogue c;
    for (const QVariant &m : file.value("modules").toList())
        c.modules.insert(m.toMap().value("MODULECODE").toString(), m.toMap());
    const QVariantMap types = file.value("typeModules").toMap();
    for (auto it = types.cbegin(); it != types.cend(); ++it)
        c.typeModules.insert(it.key(), it.value().toStringList());
    const QVariantMap columns = file.value("columns").toMap();
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        c.columns.insert(it.key(), it.value().toList());
        for (const QVariant &col : it.value().toList())
            c.columnByCode.insert(col.toMap().value("COLUMNSCODE").toString(), col.toMap());
    }
    const QVariantMap items = file.value("items").toMap();
    for (auto it = items.cbegin(); it != items.cend(); ++it) {
        c.items.insert(it.key(), it.value().toList());
        for (const QVariant &item : it.value().toList())
            c.itemByCode.insert(item.toMap().value("CONTENTCODE").toString(), item.toMap());
    }
    return c;
}

// Goes through text, so 30 and "30" both give 30. A missing value, or one that is no whole number
// such as "abc" or 12.5, gives 0, which itemCheck treats as free.
int price(const QVariantMap &record) { return record.value("INTEGRAL").toString().toInt(); }

QVariantMap spending(const QVariantMap &fields)
{
    QVariantMap row{{"INTEGRALDETAILTYPE", 2}, {"DISCOUNT", 100},
                    {"INTEGRALDETAILCREATETIME", QDateTime::currentMSecsSinceEpoch()}};
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        row.insert(it.key(), it.value());
    return row;
}

Reply items(const TeachingState &state, const Request &r)
{
    const QVariantList all = state.catalogue.items.value(ServiceData::field(r, "columnsCode"));
    const QString title = ServiceData::field(r, "contentTitle");
    QVariantList matching;
    for (const QVariant &item : all)
        if (title.isEmpty() || item.toMap().value("CONTENTTITLE").toString().contains(title))
            matching.append(item);
    // Missing, unreadable, zero or negative values become 1, so the page start is never below 0.
    // With size 10 and number 3 the slice starts at index 20: of 25 matches it returns the last 5,
    // with a total of 25. A page past the end is empty.
    const qint64 size = qMax(1, ServiceData::field(r, "pageSize").toInt());
    const qint64 number = qMax(1, ServiceData::field(r, "pageNumber").toInt());
    return Reply::json(QVariantMap{{"rows", matching.mid((number - 1) * size, size)}, {"total", matching.size()}});
}

Reply itemCheck(TeachingState &state, const Request &r)
{
    const QString user = ServiceData::field(r, "userCode");
    const QString code = ServiceData::field(r, "articleCode");
    const auto item = state.catalogue.itemByCode.constFind(code);
    QMutexLocker lock(&state.mutex);
    // An unknown item gives 0. Reading with value() instead of the [] operator means that asking
    // about a user adds no empty set for them.
    const bool read = item != state.catalogue.itemByCode.cend() && (price(*item) < 1 || state.bought.value(user).contains(code));
    return Reply::json(read ? 1 : 0);
}

Reply itemCharge(TeachingState &state, const Request &r)
{
    const QString user = ServiceData::field(r, "userCode");
    const QString code = ServiceData::field(r, "articleCode");
    const auto item = state.catalogue.itemByCode.constFind(code);
    if (user.isEmpty() || item == state.catalogue.itemByCode.cend())
        return Reply::json(-1);
    QMutexLocker lock(&state.mutex);
    // A repeated charge succeeds without touching the ledger, so a client that sends the request
    // again pays once.
    if (state.bought.value(user).contains(code))
        return Reply::json(1);
    const int cost = price(*item);
    // The price comes from the catalogue, not from the request. The code is recorded only after
    // the spend succeeds, so a short balance leaves the item unbought.
    if (!state.points->spend(user, cost, spending({{"ARTICLENAME", item->value("CONTENTTITLE")},
                                                   {"COLUMNNAME", ServiceData::field(r, "columnName")},
                                                   {"REALINTEGRAL", cost}, {"TOTALINTEGRAL", cost}})))
        return Reply::json(0);
    state.bought[user].insert(code);
    return Reply::json(1);
}

Reply columnCheck(TeachingState &state, const Request &r)
{
    const QString user = ServiceData::field(r, "userCode");
    const QString code = ServiceData::field(r, "columnCode");
    const int cost = price(state.catalogue.columnByCode.value(code));
    QMutexLocker lock(&state.mutex);
    const bool read = state.bought.value(user).contains(code);
    // Multiplying before dividing matters in integer arithmetic: a price of 99 gives 792 / 10 =
    // 79, rounded down, while 8 / 10 first would give 0.
    return Reply::json(QVariantMap{{"isRead", read ? "1" : "0"},
                                   {"oldUseIntegral", cost},
                                   {"newUseIntegral", cost * 8 / 10},
                                   {"userIntegral", state.points->balance(user)}});
}

Reply columnCharge(TeachingState &state, const Request &r)
{
    const QString user = ServiceData::field(r, "userCode");
    const QString code = ServiceData::field(r, "columnCode");
    const auto column = state.catalogue.columnByCode.constFind(code);
    if (user.isEmpty() || column == state.catalogue.columnByCode.cend())
        return refusal(QStringLiteral("栏目不存在"));
    QMutexLocker lock(&state.mutex);
    if (state.bought.value(user).contains(code))
        return Reply::json(QVariantMap{{"result", 1}, {"errMsg", ""}});
    const int cost = price(*column);
    if (!state.points->spend(user, cost, spending({{"ARTICLENAME", ""}, {"COLUMNNAME", column->value("COLUMNSNAME")},
                                                   {"REALINTEGRAL", cost}, {"TOTALINTEGRAL", cost}})))
        return refusal(QStringLiteral("积分不足"));
    state.bought[user].insert(code);
    return Reply::json(QVariantMap{{"result", 1}, {"errMsg", ""}});
}

} // namespace

void TeachingService::install(DevServer &server, const ServiceData &data, std::shared_ptr<PointsLedger> points)
{
    using namespace TeachingEndpoints;
    // Each handler holds a copy of this pointer, so the state outlives install for as long as a
    // handler is registered.
    auto state = std::make_shared<TeachingState>();
    const QVariantMap file = data.load(QString::fromLatin1(kCatalogueFile)).toMap();
    state->catalogue = read(file);
    state->points = std::move(points);
    // Uses the member because the parameter is empty after the move. Seeding comes before the
    // handlers are registered, so they never work on unseeded balances.
    state->points->seed(file.value("balances").toMap());

    server.setBuiltin(kCatalogueRole, "GET", kModules, [state](const Request &r) {
        QVariantList list;
        // Keeps the order of the type's list; a listed code with no module record is skipped, so
        // the reply can be shorter than that list.
        for (const QString &code : state->catalogue.typeModules.value(ServiceData::field(r, "moduleType")))
            if (state->catalogue.modules.contains(code))
                list.append(state->catalogue.modules.value(code));
        return Reply::json(list);
    });
    server.setBuiltin(kCatalogueRole, "GET", kColumns, [state](const Request &r) {
        return Reply::json(state->catalogue.columns.value(ServiceData::field(r, "moduleCode")));
    });
    server.setBuiltin(kCatalogueRole, "GET", kItems, [state](const Request &r) { return items(*state, r); });
    server.setBuiltin(kCatalogueRole, "GET", kItemText, [state](const Request &r) {
        return Reply::json(state->catalogue.itemByCode.value(ServiceData::field(r, "contentCode")));
    });
    server.setBuiltin(kItemPointsRole, "GET", kItemCheck, [state](const Request &r) { return itemCheck(*state, r); });
    server.setBuiltin(kItemPointsRole, "POST", kItemCharge, [state](const Request &r) { return itemCharge(*state, r); });
    server.setBuiltin(kColumnPointsRole, "GET", kColumnCheck, [state](const Request &r) { return columnCheck(*state, r); });
    server.setBuiltin(kColumnPointsRole, "POST", kColumnCharge, [state](const Request &r) { return columnCharge(*state, r); });
}

} // namespace devserver
