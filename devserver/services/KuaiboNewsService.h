#pragma once

#include <QString>
#include <QVariantList>

namespace devserver {

class DevServer;

// The office server's quick-broadcast front page and pushed news, with demo content:
// the latest batch ("fileInfo/getFrontBatchFileListToInterface.action"), six news
// categories ("newsInfo/getPushNewsListToInterface.action", newest first, "pageSize" at
// most), the older news of a category in groups of one day, paged by "endTime"
// ("newsInfo/getMorePushNewsListToInterface.action"), praise counts that grow with every
// praise ("newsInfo/updateNewsPraiseCountToInterface.action"), a web page and a page
// without pictures for every item, and a picture for every item but one (whose picture
// is missing on purpose, so that the placeholder shows).
class KuaiboNewsService {
public:
    static void install(DevServer &server);

    // Paths as the application sends them (after "/velt_oa/").
    static QString frontBatchPath() { return QStringLiteral("/velt_oa/fileInfo/getFrontBatchFileListToInterface.action"); }
    static QString pushNewsPath() { return QStringLiteral("/velt_oa/newsInfo/getPushNewsListToInterface.action"); }
    static QString moreNewsPath() { return QStringLiteral("/velt_oa/newsInfo/getMorePushNewsListToInterface.action"); }
    static QString praisePath() { return QStringLiteral("/velt_oa/newsInfo/updateNewsPraiseCountToInterface.action"); }

    // The demo content as first served (praise counts before any praise), for tests.
    static QVariantList batch();
    // Every item of category "1" to "6", newest first.
    static QVariantList news(const QString &category);
    static QStringList categoryNames();
};

} // namespace devserver
