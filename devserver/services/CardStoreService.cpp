/*
 * Serves the book shop and the picture cards. The commodities are loaded once and then served from
 * memory, while cards are built anew for each request by cardsOf, which expands a category's short
 * description into full card maps. The catalogue, the card list and the reader cards are different
 * cuts of that one result. Points are split in two: the ledger holds the balances, and a
 * PointsState shared by the handlers holds who has paid and whether cards cost points. A charge
 * goes to the ledger first and marks the user paid only if the spending succeeded.
 */
#include "devserver/services/CardStoreService.h"

#include "devserver/DevServer.h"
#include "devserver/Reply.h"
#include "devserver/Request.h"
#include "devserver/services/CardStoreEndpoints.h"
#include "devserver/services/PointsLedger.h"
#include "devserver/services/ServiceData.h"

#include <QDateTime>
#include <QMutex>
#include <QSet>

namespace devserver {

namespace {

// How many entries of each category the catalogue shows as thumbnails.
constexpr int kCatalogueEntries = 8;

// Shared by the points handlers through a shared_ptr in their closures, so it lives as long as
// they do. The mutex guards both fields below it; balances are not kept here but in the ledger.
struct PointsState {
    QMutex mutex;
    QString needPoints = QStringLiteral("1");
    QSet<QString> paidUsers;
};

// Derives every path of a card from its category code and its number, counted from 1. For code
// "abc" and number 14 the stem is "abc-14", the sound is "card-02" ((14 - 1) % 12 + 1 = 2) and
// there is no video, since 14 % 3 is 2.
QVariantMap cardAt(const QString &code, int number, const QString &cnName, const QString &enName)
{
    const QString stem = QStringLiteral("%1-%2").arg(code).arg(number, 2, 10, QLatin1Char('0'));
    // Twelve sounds are reused in turn: card 12 gets "card-12" and card 13 starts again at
    // "card-01".
    const QString sound = QStringLiteral("card-%1").arg((number - 1) % 12 + 1, 2, 10, QLatin1Char('0'));
    QVariantMap card{{"imgUrl", QStringLiteral("upload/images/%1-600x450.png").arg(stem)},
                     {"thumbUrl", QStringLiteral("upload/images/%1-thumb-190x266.png").arg(stem)},
                     {"imgSound", QStringLiteral("upload/audio/%1.mp3").arg(sound)},
                     {"cnName", cnName},
                     {"enName", enName},
                     {"cnSound", QStringLiteral("upload/audio/%1-cn.wav").arg(stem)},
                     {"enSound", QStringLiteral("upload/audio/%1-en.wav").arg(stem)},
                     {"expand", QStringLiteral("%1：看一看，说一说，它是什么样子的？").arg(cnName)},
                     {"categoryCode", code},
                     {"selected", false}};
    // Cards 1, 4, 7 and so on carry a video; the others lack the key altogether instead of holding
    // an empty one.
    if (number % 3 == 1)
        card.insert("videoUrl", QStringLiteral("upload/video/%1.mp4").arg(stem));
    return card;
}

// A row of the points statement: type 2 spent, 3 given.
QVariantMap pointsRow(int type, int points, const QString &what)
{
    return {{"INTEGRALDETAILTYPE", type}, {"ARTICLENAME", what}, {"COLUMNNAME", what}, {"REALINTEGRAL", points},
            {"TOTALINTEGRAL", points}, {"DISCOUNT", 100}, {"INTEGRALDETAILCREATETIME", QDateTime::currentMSecsSinceEpoch()}};
}

// Cuts one page out of a full list. A missing or unreadable number becomes 0 and is raised to 1,
// so a request without pageSize gets a single row. Page 3 of size 10 starts at index 20, and a
// page past the end is empty.
QVariantList pageOf(const QVariantList &all, const Request &r)
{
    const int size = qMax(1, ServiceData::field(r, "pageSize").toInt());
    const int number = qMax(1, ServiceData::field(r, "pageNumber").toInt());
    return all.mid(qint64(number - 1) * size, size);
}

// Builds one section per category in file order, calling cardsOf for each so that the thumbnails
// match what the card list serves.
QVariantList catalogue(const ServiceData &data)
{
    QVariantList sections;
    for (const QVariant &c : data.load(QStringLiteral("card/categories.json")).toList()) {
        const QVariantMap category = c.toMap();
        const QString code = category.value("categoryCode").toString();
        const QVariantList cards = CardStoreService::cardsOf(data, code);
        QVariantList entries;
        for (const QVariant &card : cards.mid(0, kCatalogueEntries)) {
            QVariantMap entry = card.toMap();
            // Every other thumbnail path begins with "/", as the server's own data does.
            QString thumb = entry.value("thumbUrl").toString();
            // The size is taken before the append, so the first entry keeps its path as it is and
            // the second gets the slash.
            if (entries.size() % 2)
                thumb.prepend(QLatin1Char('/'));
            entries.append(QVariantMap{{"categoryCode", code}, {"cnName", entry.value("cnName")},
                                       {"imgUrl", entry.value("imgUrl")}, {"thumbUrl", thumb}});
        }
        // Counts all cards of the category, not just the thumbnails shown; countAsText decides
        // only whether the JSON holds "30" or 30.
        const QVariant count = category.value("countAsText").toBool() ? QVariant(QString::number(cards.size()))
                                                                       : QVariant(cards.size());
        sections.append(QVariantMap{{"categoryName", category.value("categoryName")}, {"cardCount", count}, {"cardList", entries}});
    }
    return sections;
}

} // namespace

// The search does not stop at the first match: categories sharing a code add their cards one after
// another, each numbered from 1. An unknown code gives an empty list.
QVariantList CardStoreService::cardsOf(const ServiceData &data, const QString &categoryCode)
{
    QVariantList cards;
    for (const QVariant &c : data.load(QStringLiteral("card/categories.json")).toList()) {
        const QVariantMap category = c.toMap();
        if (category.value("categoryCode").toString() != categoryCode)
            continue;
        // A positive "generated" takes precedence over a "cards" list and makes that many numbered
        // cards.
        if (const int generated = category.value("generated").toInt(); generated > 0) {
            for (int i = 1; i <= generated; ++i)
                cards.append(cardAt(categoryCode, i, QStringLiteral("数字%1").arg(i), QStringLiteral("Number %1").arg(i)));
        } else {
            int i = 0;
            // Each element is a pair of Chinese and English name; value() turns a missing one into
            // an empty string.
            for (const QVariant &names : category.value("cards").toList()) {
                const QVariantList pair = names.toList();
                cards.append(cardAt(categoryCode, ++i, pair.value(0).toString(), pair.value(1).toString()));
            }
        }
    }
    return cards;
}

// The handlers hold their own copies of the data object and the commodities, so they do not depend
// on the caller's references. The ledger must not be null, as it is dereferenced without a check.
void CardStoreService::install(DevServer &server, const ServiceData &data, std::shared_ptr<PointsLedger> ledger)
{
    using namespace CardStoreEndpoints;
    const QVariantList commodities = data.load(QStringLiteral("store/commodities.json")).toList();
    server.setBuiltin(kStoreRole, "GET", kCommodityList, [commodities](const Request &r) {
        const QVariantList rows = pageOf(commodities, r);
        return Reply::json(QVariantMap{{"rows", rows.isEmpty() ? QVariant::fromValue(nullptr) : QVariant(rows)},
                                       {"total", commodities.size()}});
    });
    server.setBuiltin(kStoreRole, "GET", kCommodityInfo, [commodities](const Request &r) {
        const QString code = ServiceData::field(r, "commodityCode");
        for (const QVariant &c : commodities)
            if (c.toMap().value("commodityCode").toString() == code)
                return Reply::json(QVariantMap{{"commodity", c}});
        return Reply::json(QVariantMap{{"commodity", QVariant::fromValue(nullptr)}});
    });

    server.setBuiltin(kCardRole, "GET", kCatalogue, [data](const Request &) { return Reply::json(catalogue(data)); });
    server.setBuiltin(kCardRole, "GET", kCardList, [data](const Request &r) {
        const QVariantList all = cardsOf(data, ServiceData::field(r, "categoryCode"));
        QVariantList rows;
        for (const QVariant &card : pageOf(all, r)) {
            const QVariantMap c = card.toMap();
            rows.append(QVariantMap{{"imgUrl", c.value("imgUrl")}, {"cnName", c.value("cnName")}, {"categoryCode", c.value("categoryCode")}});
        }
        return Reply::json(QVariantMap{{"rows", rows}, {"total", all.size()}});
    });
    server.setBuiltin(kCardRole, "GET", kShowCards, [data](const Request &r) {
        // Always counts from the first card, as no page number is read; without pageSize a single
        // card is sent.
        const int size = qMax(1, ServiceData::field(r, "pageSize").toInt());
        return Reply::json(cardsOf(data, ServiceData::field(r, "categoryCode")).mid(0, size));
    });

    auto state = std::make_shared<PointsState>();
    server.setBuiltin(kCardRole, "GET", kNeedPoints, [state](const Request &) {
        QMutexLocker lock(&state->mutex);
        return Reply::json(QVariantMap{{"result", state->needPoints}});
    });
    server.setBuiltin(kCardRole, "GET", kPaidState, [state, ledger](const Request &r) {
        const QString user = ServiceData::field(r, "userCode");
        // Read before the lock is taken, so the ledger is never called while this mutex is held;
        // the charge below keeps the same order.
        const int own = ledger->balance(user);
        QMutexLocker lock(&state->mutex);
        return Reply::json(QVariantMap{{"result", state->paidUsers.contains(user) ? "1" : "0"},
                                       {"newUseIntegral", kCardPrice},
                                       {"oldUseIntegral", kOldCardPrice},
                                       {"userIntegral", own}});
    });
    // The checks run left to right, so an empty user or another detail type answers "0" before the
    // ledger is touched. The price is the constant, not a figure from the request.
    server.setBuiltin(kCardRole, "POST", kCharge, [state, ledger](const Request &r) {
        const QString user = ServiceData::field(r, "userCode");
        if (user.isEmpty() || ServiceData::field(r, "integralDetailType") != QLatin1String("2")
            || !ledger->spend(user, kCardPrice, pointsRow(2, kCardPrice, QStringLiteral("看图识物"))))
            return Reply::json(QVariantMap{{"result", "0"}});
        QMutexLocker lock(&state->mutex);
        state->paidUsers.insert(user);
        return Reply::json(QVariantMap{{"result", "1"}});
    });
    server.setBuiltin(kCardRole, "POST", kSetNeedPoints, [state](const Request &r) {
        QMutexLocker lock(&state->mutex);
        state->needPoints = ServiceData::field(r, "result");
        return Reply::json(QVariantMap{{"result", state->needPoints}});
    });
    server.setBuiltin(kCardRole, "POST", kGrantPoints, [ledger](const Request &r) {
        const QString user = ServiceData::field(r, "userCode");
        // A negative or unreadable number counts as 0. Granting raises the balance only; it does
        // not mark the user as paid.
        const int points = qMax(0, ServiceData::field(r, "points").toInt());
        ledger->add(user, points, pointsRow(3, points, QStringLiteral("赠送积分")));
        return Reply::json(QVariantMap{{"result", "1"}, {"userIntegral", ledger->balance(user)}});
    });
}

} // namespace devserver
