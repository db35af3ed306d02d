/*
 * Answers the news endpoints of the cms role from a demo JSON file, generated records and state
 * kept in memory. Articles are computed from section and position on each request and never
 * stored, so the list and the banners agree without sharing data. Comments, favourites, user
 * actions and channel overrides live in one NewsState that the handlers hold through a shared
 * pointer, and handlers that read or change it lock its mutex for the whole request. An article's
 * comments are generated when first needed and from then on kept and changed in place.
 */
#include "devserver/services/NewsService.h"

#include "devserver/DevServer.h"
#include "devserver/services/NewsEndpoints.h"
#include "devserver/services/ServiceData.h"

#include <QDateTime>
#include <QHash>
#include <QJsonDocument>
#include <QMutex>
#include <QSet>
#include <QTimeZone>

#include <memory>

namespace devserver {

namespace {

const QString kBase = QStringLiteral("/velt_cms4m");

int numberOr(const QString &text, int fallback)
{
    // Text that is empty, not a number or too large for an int gives the fallback. Callers pass -1
    // for ids, so a missing id fails their "greater than 0" tests.
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? n : fallback;
}

// 12 December 2026, 15:30 Beijing time: the newest article; each older one is 2 hours older.
qint64 newestArticleTime()
{
    // 07:30 UTC is 15:30 in Beijing (UTC+8). A fixed moment keeps the generated times the same on
    // every run.
    return QDateTime(QDate(2026, 12, 12), QTime(7, 30), QTimeZone::utc()).toMSecsSinceEpoch();
}

// The article kinds a channel cycles through: every TYPEID the list knows, with one, two
// and three thumbnails, the title keys, and colours.
QVariantMap demoArticle(int sectionId, int index, int articleId)
{
    // The section moves the time by minutes so that channels do not share times: section 3, index
    // 2 lies 4 h 3 min back, at 11:27 Beijing time. The widening to qint64 matters, because
    // 7,200,000 ms times an index of 299 no longer fits a 32-bit int.
    const qint64 time = newestArticleTime() - qint64(index) * 2 * 3600 * 1000 - sectionId * 60 * 1000;
    const QString id = QString::number(articleId);
    // COMMENTARYCOUNT repeats the formula of NewsState::commentsOf() and has to change together
    // with it. Article 3005 gets 0 and article 3007 gets 7 + 7 = 14. Comments written later do not
    // raise this number.
    QVariantMap a{
        {"ARTICLEID", articleId},
        {"CREATETIME", time},
        {"ARTICLEPATH", QStringLiteral("/article/%1.html").arg(id)},
        {"JUMPPATH", QString()},
        {"ARTICLENAME", QStringLiteral("频道%1 第%2条 安全教育资讯").arg(sectionId).arg(index + 1)},
        {"INTRODUCTION", QStringLiteral("  本文介绍校园安全的要点，请家长和同学们相互转告。 ")},
        {"COMMENTARYCOUNT", articleId % 5 == 0 ? 0 : 7 + articleId % 20},
        {"TITLECOLOR", QString()},
        {"TITLEKEY", QString()},
        {"CUSTOMTITLEKEY", QString()},
    };
    // The kind depends on the position, not on the id, so each channel starts with the same
    // sequence; index 10 is again a picture set with three thumbnails. Kinds 1, 3 and 6 have no
    // THUMBNAILIMAGE key at all.
    switch (index % 8) {
    case 0: // an article with one thumbnail
        a["TYPEID"] = 1;
        a["THUMBNAILIMAGE"] = QStringLiteral("/upload/images/news-%1-120x90.png").arg(id);
        a["TITLEKEY"] = QStringLiteral("S");
        break;
    case 1: // an article without a picture, red title
        a["TYPEID"] = 1;
        a["TITLECOLOR"] = QStringLiteral("#d63031");
        break;
    case 2: // a picture set with three thumbnails
        a["TYPEID"] = 2;
        // Several thumbnails travel as one comma-separated string. A single arg() call fills all
        // the %1 marks.
        a["THUMBNAILIMAGE"] = QStringLiteral("/upload/images/set-%1a-100x75.png,/upload/images/set-%1b-100x75.png,"
                                             "/upload/images/set-%1c-100x75.png")
                                  .arg(id);
        a["TITLEKEY"] = QStringLiteral("I");
        break;
    case 3: // an advertisement with a 600 x 200 picture
        a["TYPEID"] = 3;
        a["IMAGE"] = QStringLiteral("/upload/images/ad-%1-600x200.png").arg(id);
        a["ARTICLEPATH"] = QStringLiteral("/ad/%1.html").arg(id);
        break;
    case 4: // an article that jumps elsewhere, two thumbnails listed
        a["TYPEID"] = 1;
        a["THUMBNAILIMAGE"] = QStringLiteral("/upload/images/news-%1-120x90.png,/upload/images/news-%1b-120x90.png").arg(id);
        // The jump goes to the next id, which makes it distinguishable from ARTICLEPATH: article
        // 3005 jumps to 3006.
        a["JUMPPATH"] = QStringLiteral("/article/%1.html").arg(articleId + 1);
        a["CUSTOMTITLEKEY"] = QStringLiteral("快讯");
        break;
    case 5: // a picture set with two thumbnails
        a["TYPEID"] = 2;
        a["THUMBNAILIMAGE"] = QStringLiteral("/upload/images/set-%1a-100x75.png,/upload/images/set-%1b-100x75.png").arg(id);
        a["TITLEKEY"] = QStringLiteral("U");
        break;
    case 6: // a kind the list shows as an advertisement-style row that opens nothing
        a["TYPEID"] = 7;
        a["IMAGE"] = QStringLiteral("/upload/images/notice-%1-600x240.png").arg(id);
        break;
    default: // an article with a promotion key and its picture on another host
        a["TYPEID"] = 1;
        a["THUMBNAILIMAGE"] = QStringLiteral("/upload/images/news-%1-120x90.png").arg(id);
        a["TITLEKEY"] = QStringLiteral("X");
        break;
    }
    return a;
}

struct Comment {
    int id;
    int articleId;
    QString userName;
    QString userId;
    QString content;
    qint64 time;
    int praise = 0, tread = 0, report = 0;
};

// Shared by all handlers that keep state. The member functions do not lock, so the caller has to
// hold the mutex.
struct NewsState {
    QMutex mutex;
    QVariantMap demo;                              // cms/news.json
    // Holds whole replies, VALUEKEY included, not just channel lists.
    QHash<QString, QVariantMap> channelOverrides;  // areaId -> reply
    QSet<QString> favourites;                      // "user|article"
    QHash<int, QList<Comment>> comments;           // article -> newest first
    // The type is part of the key, so one user can both praise and tread the same comment, but
    // each only once.
    QSet<QString> actions;                         // "user|comment|type"
    // Incremented before use, so the first written comment gets 900001. Such ids do not follow the
    // "article * 100 + position" rule of the generated ones.
    int nextCommentId = 900000;

    QVariantList channelsOf(const QString &area) const
    {
        return demo.value("channels").toMap().value(area).toMap().value("result").toList();
    }

    int articleCount(int sectionId) const
    {
        // One channel can have its own length, for example to test paging. Keys absent from the
        // demo data count as 0, so the channel is then empty.
        if (sectionId == demo.value("longChannel").toInt())
            return demo.value("longChannelArticles").toInt();
        return demo.value("articlesPerChannel").toInt();
    }

    QList<Comment> &commentsOf(int articleId)
    {
        // Generates an article's comments on first use and returns the stored list from then on,
        // so counts and new comments persist. The reference points into the hash and must not be
        // kept across another call, which may insert and move entries.
        auto found = comments.find(articleId);
        if (found != comments.end())
            return *found;
        QList<Comment> list;
        // At most 7 + 19 = 26 comments, so the position always fits the two digits that the id
        // leaves for it. Article 3007 gets ids 300700 to 300713, and dividing by 100 gives the
        // article back.
        const int count = articleId % 5 == 0 ? 0 : 7 + articleId % 20;
        // The second name is empty on purpose of coverage: every fifth comment comes from a user
        // without a name.
        static const char *names[] = {"王老师", "", "李同学的家长", "张明", "陈晓"};
        for (int i = 0; i < count; ++i) {
            Comment c;
            c.id = articleId * 100 + i;
            c.articleId = articleId;
            c.userName = QString::fromUtf8(names[i % 5]);
            c.userId = QStringLiteral("demo%1").arg(i % 5);
            c.content = i % 3 == 0 ? QStringLiteral("说得好，孩子们的安全最重要。")
                                   : QStringLiteral("第%1条评论：学校的安全教育做得很细致，上下学路上的提醒也很及时，"
                                                    "希望多开展这样的活动。").arg(i + 1);
            // Steps of 90 minutes going back keep the list newest first, the order in which pages
            // are cut.
            c.time = newestArticleTime() - qint64(i) * 5400 * 1000;
            c.praise = (i * 7) % 13;
            c.tread = i % 3;
            c.report = 0;
            list << c;
        }
        // Returns the copy inside the hash; a reference to the local list would dangle.
        return *comments.insert(articleId, list);
    }
};

QVariantMap commentRecord(const Comment &c, const NewsState &state, const QString &user)
{
    // The prefix has to match the "user|comment|type" keys stored by the comment action handler.
    // Types 1, 2 and 3 become the PRAISE, TREAD and REPORT flags; without a user all three are
    // "N".
    const QString key = user + QLatin1Char('|') + QString::number(c.id) + QLatin1Char('|');
    return QVariantMap{
        {"FINE", "N"},
        {"COMMENTARYTIME", c.time},
        {"PRAISECOUNT", c.praise},
        {"COMMENTARYUSERNAME", c.userName},
        {"CONTENT", c.content},
        {"COMMENTARYID", c.id},
        {"COMMENTARYUSERID", c.userId},
        {"TREADCOUNT", c.tread},
        {"TOP", "N"},
        {"REPORTCOUNT", c.report},
        {"ISANONYMOUS", "0"},
        {"REPORTTIME", 0},
        {"PRAISE", !user.isEmpty() && state.actions.contains(key + "1") ? "Y" : "N"},
        {"REPORT", !user.isEmpty() && state.actions.contains(key + "3") ? "Y" : "N"},
        {"TREAD", !user.isEmpty() && state.actions.contains(key + "2") ? "Y" : "N"},
    };
}

QString articlePageHtml(int articleId)
{
    // The links are relative to "/velt_cms4m/article/": "../upload/images/..." leads to the cms
    // role's demo media, where the "-320x180" suffix sets the picture's size, and the next link
    // stays among the articles.
    const QString id = QString::number(articleId);
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                          "<meta name=\"viewport\" content=\"width=device-width\"><title>文章%1</title></head>"
                          "<body style=\"font-family:sans-serif;margin:12px\"><h2>安全教育资讯 %1</h2>"
                          "<p><img src=\"../upload/images/article-%1-320x180.png\" style=\"width:100%\"></p>"
                          "<p>冬季来临，请同学们注意防寒保暖，上下学路上注意交通安全。</p>"
                          "<p><a id=\"next\" href=\"%2.html\">下一篇</a></p></body></html>")
        .arg(id, QString::number(articleId + 1));
}

QString adHtml(const QString &id)
{
    // The id is the last piece of the request path as text, so it is escaped before it goes into
    // the page. The article page needs no such step because its id is an int.
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>广告%1</title></head>"
                          "<body style=\"font-family:sans-serif;margin:12px\"><h2>暑期安全夏令营报名</h2>"
                          "<p>名额有限，欢迎家长咨询。</p></body></html>")
        .arg(id.toHtmlEscaped());
}

} // namespace

QStringList NewsService::refusedWords()
{
    // The write handler looks for these anywhere in the text and with case kept, so "Badword"
    // passes.
    return {QStringLiteral("赌博"), QStringLiteral("诈骗"), QStringLiteral("badword")};
}

void NewsService::install(DevServer &server, const ServiceData &data)
{
    using namespace NewsEndpoints;
    auto state = std::make_shared<NewsState>();
    // If this yields no map, the demo data is empty: areas get an empty channel list and sections
    // report 0 articles.
    state->demo = data.load(QStringLiteral("cms/news.json")).toMap();
    const QString cms = QString::fromLatin1(kRole);

    server.setBuiltin(cms, "GET", kSections, [state](const Request &r) {
        QMutexLocker lock(&state->mutex);
        const QString area = ServiceData::field(r, "areaId");
        // An override wins over the demo list. An area found in neither gets a normal reply with
        // an empty list, not an error.
        if (state->channelOverrides.contains(area))
            return Reply::json(state->channelOverrides.value(area));
        QVariantMap reply = state->demo.value("channels").toMap().value(area).toMap();
        if (reply.isEmpty())
            reply = QVariantMap{{"VALUEKEY", 0}, {"result", QVariantList()}};
        return Reply::json(reply);
    });

    server.setBuiltin(cms, "*", kSetChannels, [state](const Request &r) {
        QMutexLocker lock(&state->mutex);
        const QString area = ServiceData::field(r, "areaId");
        const QString result = ServiceData::field(r, "result");
        // Only a null text removes the override. An empty but non-null one does not parse and
        // stores a reply whose "result" is null.
        if (result.isNull()) {
            state->channelOverrides.remove(area);
        } else {
            state->channelOverrides.insert(
                area, QVariantMap{{"VALUEKEY", numberOr(ServiceData::field(r, "VALUEKEY"), 0)},
                                  {"result", QJsonDocument::fromJson(result.toUtf8()).toVariant()}});
        }
        return Reply::json(QVariantMap{{"result", "1"}});
    });

    server.setBuiltin(cms, "GET", kArticles, [state](const Request &r) {
        QMutexLocker lock(&state->mutex);
        const int section = numberOr(ServiceData::field(r, "sectionId"), -1);
        const int page = qMax(1, numberOr(ServiceData::field(r, "page"), 1));
        const int rows = qBound(1, numberOr(ServiceData::field(r, "rows"), 15), 100);
        const int total = section > 0 ? state->articleCount(section) : 0;
        QVariantList list;
        // Page 2 with 15 rows covers i = 15 to 29, which in section 3 are the ids 3016 to 3030. A
        // page past the end gives no rows but still the total. Ids leave room for 1000 articles
        // per section before they run into the next one.
        for (int i = (page - 1) * rows; i < qMin(total, page * rows); ++i)
            list << demoArticle(section, i, section * 1000 + i + 1);
        return Reply::json(QVariantMap{{"total", total}, {"rows", list}});
    });

    server.setBuiltin(cms, "GET", kBanners, [state](const Request &r) {
        const int section = numberOr(ServiceData::field(r, "sectionId"), -1);
        QVariantList list;
        // Three banners a channel, one that jumps elsewhere and one picture set; a channel
        // whose id ends in 5 has none.
        if (section > 0 && section % 10 != 5) {
            // The banners are the channel's first three articles, so ids, times and paths equal
            // those in the article list.
            for (int i = 0; i < 3; ++i) {
                const int articleId = section * 1000 + i + 1;
                QVariantMap b = demoArticle(section, i, articleId);
                // TITLECOLOR and CUSTOMTITLEKEY are sent empty whatever the article has; the red
                // title of the second article is not carried over.
                list << QVariantMap{
                    {"ARTICLEID", articleId},
                    {"TITLEKEY", b.value("TITLEKEY")},
                    {"ARTICLENAME", QStringLiteral("推荐%1：%2").arg(i + 1).arg(b.value("ARTICLENAME").toString())},
                    {"CUSTOMTITLEKEY", QString()},
                    {"IMAGEPATH", QStringLiteral("/upload/images/banner-%1-640x400.png").arg(articleId)},
                    {"CREATETIME", b.value("CREATETIME")},
                    {"TYPEID", b.value("TYPEID")},
                    {"ARTICLEPATH", b.value("ARTICLEPATH")},
                    {"JUMPPATH", b.value("JUMPPATH")},
                    {"TITLECOLOR", QString()},
                };
            }
        }
        return Reply::json(QVariantMap{{"result", list}});
    });

    server.setBuiltin(cms, "GET", kPictures, [](const Request &r) {
        const QString article = ServiceData::field(r, "articleId");
        const int rows = qBound(1, numberOr(ServiceData::field(r, "rows"), 10), 10);
        QVariantList list;
        // Three pictures, the first twice as wide as high.
        const char *sizes[] = {"640x320", "480x640", "600x450"};
        // The limit of 3 also keeps i inside sizes. The size goes into the file name, from which
        // the media service makes a picture of just that shape.
        for (int i = 0; i < qMin(3, rows); ++i)
            list << QVariantMap{{"IMAGETITLE", QStringLiteral("图%1").arg(i + 1)},
                                {"IMAGEPATH", QStringLiteral("/upload/images/gallery-%1-%2-%3.png")
                                                  .arg(article).arg(i + 1).arg(QString::fromLatin1(sizes[i]))},
                                {"IMAGEDESC", QStringLiteral("第%1张：校园安全演练现场。").arg(i + 1)}};
        return Reply::json(QVariantMap{{"result", list}});
    });

    // One function builds the key for the three favourite handlers, so they cannot disagree. Ids
    // are compared as text: "7" and "07" are different articles here.
    auto favouriteKey = [](const Request &r) {
        return ServiceData::field(r, "userId") + QLatin1Char('|') + ServiceData::field(r, "articleId");
    };
    server.setBuiltin(cms, "GET", kIsFavourite, [state, favouriteKey](const Request &r) {
        QMutexLocker lock(&state->mutex);
        return Reply::json(QVariantMap{{"result", state->favourites.contains(favouriteKey(r)) ? "1" : "0"}});
    });
    server.setBuiltin(cms, "GET", kInsertFavourite, [state, favouriteKey](const Request &r) {
        QMutexLocker lock(&state->mutex);
        // Because empty ids are refused here, the other two handlers need no such test: a key with
        // an empty half is never in the set. Adding a favourite twice still answers "1".
        if (ServiceData::field(r, "userId").isEmpty() || ServiceData::field(r, "articleId").isEmpty())
            return Reply::json(QVariantMap{{"result", "0"}});
        state->favourites.insert(favouriteKey(r));
        return Reply::json(QVariantMap{{"result", "1"}});
    });
    server.setBuiltin(cms, "GET", kDeleteFavourite, [state, favouriteKey](const Request &r) {
        QMutexLocker lock(&state->mutex);
        const bool removed = state->favourites.remove(favouriteKey(r));
        return Reply::json(QVariantMap{{"result", removed ? "1" : "0"}});
    });

    server.setBuiltin(cms, "GET", kComments, [state](const Request &r) {
        QMutexLocker lock(&state->mutex);
        const int article = numberOr(ServiceData::field(r, "articleId"), -1);
        const int page = qMax(1, numberOr(ServiceData::field(r, "page"), 1));
        const int rows = qBound(1, numberOr(ServiceData::field(r, "rows"), 10), 100);
        const QString user = ServiceData::field(r, "userId");
        // The two branches produce a temporary, which the const reference keeps alive for the
        // handler. QList shares its data implicitly, so the comments are not copied. An invalid id
        // does not create an entry in the hash.
        const QList<Comment> &all = article > 0 ? state->commentsOf(article) : QList<Comment>();
        QVariantList list;
        for (int i = (page - 1) * rows; i < qMin(int(all.size()), page * rows); ++i)
            list << commentRecord(all[i], *state, user);
        return Reply::json(QVariantMap{{"total", all.size()}, {"rows", list}});
    });

    server.setBuiltin(cms, "POST", kCommentAction, [state](const Request &r) {
        QMutexLocker lock(&state->mutex);
        const QString user = ServiceData::field(r, "userId");
        const QString type = ServiceData::field(r, "actionType");
        const int id = numberOr(ServiceData::field(r, "commentaryId"), -1);
        Comment *comment = nullptr;
        if (id > 0) {
            // For a generated comment the id gives the article: 300713 / 100 = 3007. Going through
            // commentsOf() also makes the action work before anyone has listed that article's
            // comments.
            QList<Comment> &list = state->commentsOf(id / 100);
            for (Comment &c : list)
                if (c.id == id)
                    comment = &c;
            // Written comments need this search through all the lists, since 900001 / 100 = 9000
            // says nothing about their article. Nothing is inserted into the hash after this, so
            // the pointer stays valid until the count is raised.
            if (!comment)
                for (auto it = state->comments.begin(); it != state->comments.end() && !comment; ++it)
                    for (Comment &c : *it)
                        if (c.id == id)
                            comment = &c;
        }
        // Serves both as the list of known action types and as the reply for a repeated one.
        static const QHash<QString, QString> repeats{{"1", "error_praise"}, {"2", "error_tread"}, {"3", "error_report"}};
        if (user.isEmpty() || !comment || !repeats.contains(type))
            return Reply::json(QVariantMap{{"result", "error_request"}});
        const QString key = user + QLatin1Char('|') + QString::number(id) + QLatin1Char('|') + type;
        if (state->actions.contains(key))
            return Reply::json(QVariantMap{{"result", repeats.value(type)}});
        // The mark and the count change under the same lock, so a repeated request cannot count
        // twice. The mark is never taken back.
        state->actions.insert(key);
        (type == "1" ? comment->praise : type == "2" ? comment->tread : comment->report) += 1;
        return Reply::json(QVariantMap{{"result", "success"}});
    });

    server.setBuiltin(cms, "POST", kWriteComment, [state](const Request &r) {
        QMutexLocker lock(&state->mutex);
        const QString content = ServiceData::field(r, "content");
        const QString user = ServiceData::field(r, "userId");
        const int article = numberOr(ServiceData::field(r, "articleId"), -1);
        // Checked before the other fields, so a refused word gives "word_error" even when the user
        // or article is missing.
        for (const QString &word : refusedWords())
            if (content.contains(word))
                return Reply::json(QVariantMap{{"result", "word_error"}});
        // A text of exactly kMaxCommentLength is accepted; size() counts UTF-16 units, so a
        // character outside the basic plane counts as two.
        if (user.isEmpty() || article <= 0 || content.isEmpty() || content.size() > kMaxCommentLength)
            return Reply::json(QVariantMap{{"result", "fail"}});
        Comment c;
        c.id = ++state->nextCommentId;
        c.articleId = article;
        c.userName = ServiceData::field(r, "userName");
        c.userId = user;
        c.content = content;
        c.time = QDateTime::currentMSecsSinceEpoch();
        // commentsOf() first generates the demo comments if need be, so the new one joins them. It
        // goes to the front whatever its time, even if the clock is behind the fixed demo times.
        state->commentsOf(article).prepend(c);
        return Reply::json(QVariantMap{{"result", "success"}});
    });

    // Article and advertisement pages: /velt_cms4m/article/ID.html and /velt_cms4m/ad/ID.html
    // (any id), a page of each kind whose load fails: article/missing.html answers 404.
    server.setBuiltin(cms, "GET", kBase + QStringLiteral("/article/*"), [](const Request &r) {
        QString name = r.path.section(QLatin1Char('/'), -1);
        // "3001.html" and "3001" both give 3001, while "missing.html" gives -1 and so the 404
        // page.
        const int id = numberOr(name.chopped(name.endsWith(".html") ? 5 : 0), -1);
        if (id <= 0)
            return Reply::raw("<html><body>not found</body></html>", "text/html;charset=UTF-8", 404);
        return Reply::raw(articlePageHtml(id).toUtf8(), "text/html;charset=UTF-8");
    });
    server.setBuiltin(cms, "GET", kBase + QStringLiteral("/ad/*"), [](const Request &r) {
        return Reply::raw(adHtml(r.path.section(QLatin1Char('/'), -1)).toUtf8(), "text/html;charset=UTF-8");
    });
}

} // namespace devserver
