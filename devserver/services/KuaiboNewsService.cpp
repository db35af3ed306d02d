/*
 * Serves a fixed set of demo news to the office role and counts praises for it. The content is
 * built once, on first use, and then only read; the lists, pages and pictures all come from that
 * one object. Installing registers the four interface routes plus one route per picture and page.
 * Praises are kept apart in a small locked state shared by three of the routes, and a news list
 * has them added to a copy of its items just before it is sent, so the accessors used by tests
 * keep giving the starting counts.
 */
#include "devserver/services/KuaiboNewsService.h"

#include "devserver/DevServer.h"
#include "devserver/services/DemoPng.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QTimeZone>

#include <memory>

namespace devserver {

namespace {

const QString kKuaiboRoot = QStringLiteral("/velt_oa/");

// Titles are reused in turn once count passes four, so a category with four or more items needs
// all four filled, while one with a single item can leave the rest empty.
struct Category {
    const char *name;
    int count;
    DemoPng::Rgb from;
    DemoPng::Rgb to;
    std::array<const char *, 4> titles;
};

const std::array<Category, 6> &categories()
{
    static const std::array<Category, 6> list{{
        {"安全预警", 14, DemoPng::Rgb{214, 48, 49}, DemoPng::Rgb{253, 203, 110},
         {"寒潮蓝色预警：注意上下学路上防寒防滑", "大风天气提醒：远离广告牌和临时搭建物",
          "冬季用火用电安全提示", "降雪天气家长接送注意事项"}},
        {"安全教育", 10, DemoPng::Rgb{9, 132, 227}, DemoPng::Rgb{129, 236, 236},
         {"消防安全第一课：学会使用灭火器", "防拐骗情景剧走进小学课堂",
          "网络安全周：保护好个人信息", "地震应急疏散演练总结"}},
        {"校园动态", 6, DemoPng::Rgb{0, 148, 50}, DemoPng::Rgb{163, 203, 56},
         {"我市中小学开展安全大检查", "校园安保人员培训顺利结业",
          "校车安全驾驶员表彰大会召开", "平安校园创建经验交流会"}},
        {"交通安全", 3, DemoPng::Rgb{108, 92, 231}, DemoPng::Rgb{162, 155, 254},
         {"上下学路上请走人行横道", "乘坐校车安全须知", "骑行电动车务必佩戴头盔",
          "冬季雾天出行安全提示"}},
        {"防溺水", 9, DemoPng::Rgb{0, 106, 160}, DemoPng::Rgb{116, 185, 255},
         {"防溺水“六不”要牢记", "冰面危险，请勿在河湖冰面上玩耍", "家长防溺水安全责任书",
          "遇到有人落水怎么办"}},
        {"食品卫生", 1, DemoPng::Rgb{225, 112, 85}, DemoPng::Rgb{250, 177, 160},
         {"校园食堂食品安全抽检结果公布", "", "", ""}},
    }};
    return list;
}

// Noon of 11 December 2026 in Beijing time: the newest item; each older one is 12 hours
// earlier, so two items fall on one day.
qint64 newestKuaiboTime()
{
    // Built in UTC, so the result does not depend on the time zone of the machine: 04:00 UTC is
    // 12:00 at UTC+8.
    return QDateTime(QDate(2026, 12, 11), QTime(4, 0), QTimeZone::utc()).toMSecsSinceEpoch();
}
constexpr qint64 kHalfDay = 12LL * 3600 * 1000;

QString kuaiboPageHtml(const QString &title, const QString &text, const QString &picture)
{
    QString html = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                                  "<meta name=\"viewport\" content=\"width=device-width\">"
                                  "<title>%1</title></head><body style=\"font-family:sans-serif;margin:12px\">"
                                  "<h2>%1</h2>")
                       .arg(title.toHtmlEscaped());
    if (!picture.isEmpty())
        html += QStringLiteral("<p><img src=\"%1\" style=\"width:100%\"></p>").arg(picture);
    html += QStringLiteral("<p>%1</p></body></html>").arg(text.toHtmlEscaped());
    return html;
}

struct Content {
    QVariantList batch;
    QHash<QString, QVariantList> news;        // category -> items, newest first
    QHash<QString, QByteArray> pictures;      // path after the root -> PNG
    QHash<QString, QString> pages;            // path after the root -> HTML
};

Content build()
{
    Content c;
    const qint64 newest = newestKuaiboTime();
    for (int ci = 0; ci < int(categories().size()); ++ci) {
        const Category &cat = categories()[ci];
        const QString code = QString::number(ci + 1);
        const QString picture = QStringLiteral("kuaibo/pic/news%1.png").arg(code);
        c.pictures.insert(picture, DemoPng::gradient(160, 120, cat.from, cat.to));
        QVariantList items;
        for (int k = 0; k < cat.count; ++k) {
            // Category code, then the item number padded to three digits: the first item of
            // category 1 is N1001, its fourteenth N1014. Praises are counted under these codes, so
            // they have to stay unique across categories.
            const QString newsCode = QStringLiteral("N%1%2").arg(code).arg(k + 1, 3, 10, QLatin1Char('0'));
            // The four titles repeat, and from the fifth item on a round number keeps them apart:
            // k = 4 takes title 0 with （2）, k = 13 takes title 1 with （4）.
            QString title = QString::fromUtf8(cat.titles[size_t(k) % 4]);
            if (k >= 4)
                title += QStringLiteral("（%1）").arg(k / 4 + 1);
            const QString summary = QStringLiteral("%1：%2。请家长和同学们相互转告。")
                                        .arg(QString::fromUtf8(cat.name), title);
            // The third item of the second category has a picture that is not on the server.
            const QString thumb = (ci == 1 && k == 2) ? QStringLiteral("kuaibo/pic/missing.png") : picture;
            const QString html = QStringLiteral("kuaibo/news/%1.html").arg(newsCode);
            const QString filter = QStringLiteral("kuaibo/news/%1_text.html").arg(newsCode);
            // The pages lie in kuaibo/news/, which is why the picture address climbs one level to
            // reach kuaibo/pic/. It names the category picture even where the thumbnail is the
            // missing one.
            c.pages.insert(html, kuaiboPageHtml(title, summary, QStringLiteral("../pic/news%1.png").arg(code)));
            c.pages.insert(filter, kuaiboPageHtml(title, summary, QString()));
            // Time falls by 12 hours per item and by 7 minutes per category, at most 35 minutes,
            // so no two news items share a publish time. Clicks fall by 7 per item and stay
            // positive with the present counts: the fourteenth item of category 1 has 120 - 91 =
            // 29.
            QVariantMap item{
                {"inscribe", QStringLiteral("市教育局")},
                {"thumbnailUrl", thumb},
                {"filterImgUrl", filter},
                {"htmlUrl", html},
                {"publishTime", newest - k * kHalfDay - ci * 7 * 60 * 1000},
                {"author", QStringLiteral("安澜编辑部")},
                {"newsCategoryCode", code},
                {"newsSummary", summary},
                {"newsTitle", title},
                {"newsCode", newsCode},
                {"categoryName", QString::fromUtf8(cat.name)},
                {"clickCount", 120 - k * 7 + ci},
                {"praiseCount", (k * 3 + ci) % 17},
                // The newest warning is urgent (a red title).
                {"examine", (ci == 0 && k == 0) ? 2 : 1},
            };
            items.append(item);
        }
        // Items were appended with k rising and time falling, so the list is newest first; the
        // paging by endTime relies on this order and does not sort.
        c.news.insert(code, items);
    }

    struct BatchItem {
        const char *code;
        const char *title;
        const char *content;
        bool page;
    };
    const std::array<BatchItem, 3> batch{{
        {"KB2026121101", "关于做好寒潮天气校园安全工作的通知",
         "受强冷空气影响，明日起我市将有明显降温。请各校做好防寒防冻、防滑防摔工作，合理调整户外活动。", true},
        {"KB2026121002", "周末安全提醒",
         "周末请家长看护好孩子：不去河湖冰面玩耍，不私自外出，注意用火用电安全。", false},
        {"KB2026120903", "校园周边交通整治专项行动",
         "本周起交警部门在各校门口开展交通整治，请家长接送时有序停车。", true},
    }};
    c.pictures.insert(QStringLiteral("kuaibo/pic/batch.png"),
                      DemoPng::gradient(160, 120, DemoPng::Rgb{192, 57, 43}, DemoPng::Rgb{241, 196, 15}));
    // Batch items are a day apart and an hour after the newest news: 13:00 Beijing time on 11, 10
    // and 9 December, matching the dates in their codes.
    for (int i = 0; i < int(batch.size()); ++i) {
        const BatchItem &b = batch[size_t(i)];
        const QString code = QString::fromUtf8(b.code);
        QVariantMap item{
            {"createTime", newest - i * 2 * kHalfDay + 3600 * 1000},
            {"creatorCode", QStringLiteral("U0001")},
            {"creatorName", QStringLiteral("市教育局安全办")},
            {"fileCode", code},
            {"fileExpandCode", QStringLiteral("")},
            {"fileTitle", QString::fromUtf8(b.title)},
            {"fileContent", QString::fromUtf8(b.content)},
            {"inscribe", QStringLiteral("市教育局安全办")},
            {"pushSummary", QString::fromUtf8(b.content).left(30)},
            {"tag", QStringLiteral("")},
            {"thumbnailUrl", QStringLiteral("kuaibo/pic/batch.png")},
        };
        if (b.page) {
            const QString html = QStringLiteral("kuaibo/file/%1.html").arg(code);
            const QString filter = QStringLiteral("kuaibo/file/%1_text.html").arg(code);
            item.insert("htmlUrl", html);
            item.insert("htmlFilterImgUrl", filter);
            c.pages.insert(html, kuaiboPageHtml(QString::fromUtf8(b.title), QString::fromUtf8(b.content),
                                          QStringLiteral("../pic/batch.png")));
            c.pages.insert(filter, kuaiboPageHtml(QString::fromUtf8(b.title), QString::fromUtf8(b.content), QString()));
        }
        c.batch.append(item);
    }
    return c;
}

// A function-local static is initialised once even with several threads calling, and it is const
// afterwards, so handlers and tests can read it without a lock.
const Content &content()
{
    static const Content c = build();
    return c;
}

// Praise counts raised since start, per news code; the handlers run on the server thread,
// tests read the lists from theirs.
struct PraiseState {
    QMutex mutex;
    QHash<QString, int> added;

    // Takes the list by value, so the raised counts land in a copy and the shared content stays as
    // built. It locks the mutex itself; a caller already holding it would block, as QMutex is not
    // recursive.
    QVariantList withPraise(QVariantList items)
    {
        QMutexLocker lock(&mutex);
        for (QVariant &v : items) {
            QVariantMap m = v.toMap();
            m["praiseCount"] = m.value("praiseCount").toInt() + added.value(m.value("newsCode").toString());
            v = m;
        }
        return items;
    }
};

// A missing or non-numeric value gives the fallback, while a negative number passes and is left to
// the caller.
int intValue(const QVariant &v, int fallback)
{
    bool ok = false;
    const int n = v.toString().toInt(&ok);
    return ok ? n : fallback;
}

} // namespace

QVariantList KuaiboNewsService::batch() { return content().batch; }

QVariantList KuaiboNewsService::news(const QString &category) { return content().news.value(category); }

QStringList KuaiboNewsService::categoryNames()
{
    QStringList out;
    for (const Category &cat : categories())
        out << QString::fromUtf8(cat.name);
    return out;
}

void KuaiboNewsService::install(DevServer &server)
{
    auto praise = std::make_shared<PraiseState>();
    const QString oa = QStringLiteral("oa");

    server.setBuiltin(oa, "GET", frontBatchPath(), [](const Request &) {
        return Reply::json(content().batch);
    });

    server.setBuiltin(oa, "GET", pushNewsPath(), [praise](const Request &request) {
        const QVariantList all = content().news.value(request.query.value("newsCa").toString());
        // Eight items when no usable size is sent. Negative sizes are raised to 0, giving an empty
        // list, because mid with a negative length would return everything.
        const int pageSize = qMax(0, intValue(request.query.value("pageSize"), 8));
        return Reply::json(praise->withPraise(all.mid(0, pageSize)));
    });

    // Groups of one day (two items), at most three groups a page, older than "endTime".
    server.setBuiltin(oa, "GET", moreNewsPath(), [praise](const Request &request) {
        const QVariantList all = praise->withPraise(content().news.value(request.query.value("newsCa").toString()));
        // Without a numeric endTime paging starts at the newest item. The comparison is strict, so
        // a client that sends the time of the last item it has does not get it again: in category
        // 1 the first page holds items 1 to 6, the next 7 to 12, the last 13 and 14.
        bool hasEnd = false;
        const qint64 endTime = request.query.value("endTime").toString().toLongLong(&hasEnd);
        QVariantList older;
        for (const QVariant &item : all) {
            if (!hasEnd || item.toMap().value("publishTime").toLongLong() < endTime)
                older.append(item);
        }
        QVariantList groups;
        // An odd count leaves a last group of one. The QVariant wrapper keeps each group a nested
        // list; appending the plain list would splice its items into groups.
        for (int i = 0; i < older.size() && groups.size() < 3; i += 2)
            groups.append(QVariant(older.mid(i, 2)));
        return Reply::json(groups);
    });

    server.setBuiltin(oa, "GET", praisePath(), [praise](const Request &request) {
        const QString code = request.query.value("newsCode").toString();
        // The code is looked up before counting, so unknown codes add no entry to the map. The
        // search needs no lock, as the content does not change; only the count does.
        bool known = false;
        for (const QVariantList &items : content().news) {
            for (const QVariant &item : items)
                known = known || item.toMap().value("newsCode").toString() == code;
        }
        if (!known)
            return Reply::json(QVariantMap{{"result", 0}, {"errMsg", QStringLiteral("没有这条新闻")}});
        QMutexLocker lock(&praise->mutex);
        praise->added[code] += 1;
        return Reply::json(QVariantMap{{"result", 1}, {"errMsg", QStringLiteral("")}});
    });

    // One route per picture, its bytes held by the handler. The missing.png path is not in this
    // map, so it gets no route here.
    for (auto it = content().pictures.cbegin(); it != content().pictures.cend(); ++it) {
        const QByteArray png = it.value();
        server.setBuiltin(oa, "GET", kKuaiboRoot + it.key(), [png](const Request &) {
            return Reply::raw(png, "image/png");
        });
    }
    for (auto it = content().pages.cbegin(); it != content().pages.cend(); ++it) {
        const QByteArray html = it.value().toUtf8();
        server.setBuiltin(oa, "GET", kKuaiboRoot + it.key(), [html](const Request &) {
            return Reply::raw(html, "text/html;charset=UTF-8");
        });
    }
}

} // namespace devserver
