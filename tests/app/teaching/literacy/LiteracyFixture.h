#pragma once

#include <QRegularExpression>

#include "app/payment/PaymentScreenTest.h"

#include "devserver/Request.h"
#include "devserver/services/DemoPng.h"
#include "devserver/services/LiteracyEndpoints.h"
#include "devserver/services/LiteracyService.h"
#include "devserver/services/ServiceData.h"

// Literacy screens and records against the in-process devserver with its demo characters
// (a manual clock, a plain host screen: the payment screens' fixture).
class LiteracyFixture : public PaymentScreenTest {
protected:
    static constexpr const char *kRole = devserver::LiteracyEndpoints::kRole;
    static constexpr const char *kList = devserver::LiteracyEndpoints::kList;
    static constexpr const char *kDetail = devserver::LiteracyEndpoints::kDetail;
    static constexpr const char *kSearch = devserver::LiteracyEndpoints::kSearch;

    // The application's own paths (the base ends in "/").
    static QString path(const char *endpoint) { return QString::fromLatin1(endpoint).mid(QStringLiteral("/qovd_cms/").size()); }

    // A reply of the literacy routes as the application's request layer gets it.
    static QVariant get(const char *endpoint, const QVariantMap &params)
    {
        return fetch(ServerConfig::EducationBaseURL(), path(endpoint), params, "GET");
    }
    static QVariant detail(const QString &wordCode) { return get(kDetail, {{"wordCode", wordCode}}); }

    // Media under the education base: PNGs of the size their name gives ("-WxH"), a small
    // animated GIF, a short MP3; "bad" in a name answers bytes that are no picture.
    void serveMedia()
    {
        const QString dir = QStringLiteral(ANLAN_SOURCE_DIR "/tests/app/teaching/literacy/data/");
        server().setHandler(kRole, "GET", "/qovd_cms/upload/*", [dir](const devserver::Request &r) {
            const QString path = r.path;
            if (path.contains(QLatin1String("bad")))
                return devserver::Reply::raw("this is no picture", "image/png");
            if (path.endsWith(QLatin1String(".gif")))
                return devserver::Reply::file(dir + "strokes.gif", "image/gif");
            if (path.endsWith(QLatin1String(".mp3")))
                return devserver::Reply::file(dir + "word.mp3", "audio/mpeg");
            int w = 200, h = 200;
            const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("-(\\d+)x(\\d+)\\.png$")).match(path);
            if (m.hasMatch()) {
                w = m.captured(1).toInt();
                h = m.captured(2).toInt();
            }
            return devserver::Reply::raw(devserver::DemoPng::gradient(w, h, {46, 204, 113}, {255, 255, 255}), "image/png");
        });
    }
    int mediaRequests(const QString &pathEnd)
    {
        int n = 0;
        for (const auto &r : server().requests())
            if (r.path.endsWith(pathEnd))
                ++n;
        return n;
    }

    // The demo characters' detail objects as the devserver holds them.
    QVariantList demoWords() { return devserver::LiteracyService::words(devserver::ServiceData(serverOptions().dataDir)); }
};
