/*
 * Builds addresses from the base address the server reports for a role, sends them through
 * HttpClient and hands back the raw result or the parsed JSON. get() adds a status check to
 * getRaw(); post() carries the same encoded fields in the body instead of the query. The server is
 * held by reference and has to outlive the client.
 */
#pragma once

#include "HttpClient.h"

#include "devserver/DevServer.h"
#include "platform/net/RequestAddress.h"

#include <QJsonDocument>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

// Requests to one literal path of a devserver role, the way the application's request
// layer sends them: the path kept with its slashes, fields form-encoded as UTF-8.
class RoleClient {
public:
    using Fields = QList<QPair<QString, QString>>;

    explicit RoleClient(devserver::DevServer &server) : m_server(server) {}

    static QByteArray form(const Fields &fields)
    {
        QUrlQuery q;
        // QUrlQuery would let a plus sign in a value through as it is, so "a+b" goes in already
        // encoded, as "a%2Bb".
        for (const auto &f : fields)
            q.addQueryItem(f.first, QString::fromUtf8(QUrl::toPercentEncoding(f.second)));
        return q.toString(QUrl::FullyEncoded).toUtf8();
    }
    QUrl url(const char *role, const char *path) const
    {
        const QUrl base(m_server.baseAddress(role));
        // Joined as text once the base's own path is cut off, so path must bring its leading
        // slash.
        return platform::RequestAddress::fromText(base.adjusted(QUrl::RemovePath).toString() + QString::fromLatin1(path));
    }
    HttpResult getRaw(const char *role, const char *path, const Fields &fields = {})
    {
        QUrl u = url(role, path);
        if (!fields.isEmpty())
            u.setQuery(QString::fromUtf8(form(fields)));
        return m_client.get(u);
    }
    QJsonDocument get(const char *role, const char *path, const Fields &fields = {})
    {
        const HttpResult r = getRaw(role, path, fields);
        // Not fatal: the body is parsed anyway, and one that is not JSON gives a null document.
        EXPECT_EQ(r.status, 200) << path;
        return QJsonDocument::fromJson(r.body);
    }
    QJsonDocument post(const char *role, const char *path, const Fields &fields = {})
    {
        const HttpResult r = m_client.post(url(role, path), form(fields));
        EXPECT_EQ(r.status, 200) << path;
        return QJsonDocument::fromJson(r.body);
    }

private:
    devserver::DevServer &m_server;
    HttpClient m_client;
};
