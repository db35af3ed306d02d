/*
 * Sends one form-encoded POST to a gateway and turns the outcome into an exit code: 0 for success,
 * 1 for a failed request, 2 for missing options. The options are parsed first, then packed into a
 * form, and a local event loop makes the asynchronous network call look synchronous. The gateway's
 * body goes to stdout and the diagnostics written here go to stderr, so a script can tell them
 * apart.
 */
#include "devserver/PublishCommand.h"

#include "devserver/Roles.h"

#include <QCommandLineParser>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <QUrlQuery>

#include <cstdio>

namespace devserver {

int PublishCommand::run(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Publish a quick broadcast to tags."));
    parser.addHelpOption();
    const QCommandLineOption tags(QStringLiteral("tags"), QStringLiteral("Tags, separated by commas."), QStringLiteral("TAGS"));
    const QCommandLineOption title(QStringLiteral("title"), QStringLiteral("Title."), QStringLiteral("TEXT"));
    const QCommandLineOption content(QStringLiteral("content"), QStringLiteral("Text."), QStringLiteral("TEXT"));
    const QCommandLineOption sender(QStringLiteral("sender"), QStringLiteral("Sender name."), QStringLiteral("NAME"));
    const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("The push gateway."), QStringLiteral("URL"),
                                  QStringLiteral("http://127.0.0.1:%1").arg(Roles::defaultPort(QStringLiteral("push"))));
    parser.addOptions({tags, title, content, sender, host});
    // process() takes the first entry as the program name, and ends the process itself on --help
    // or an unknown option.
    parser.process(arguments);
    if (parser.value(tags).isEmpty() || parser.value(title).isEmpty()) {
        std::fprintf(stderr, "devserver publish: --tags and --title are required\n");
        return 2;
    }

    QUrlQuery form;
    auto add = [&form](const QString &name, const QString &value) {
        // Encoded up front because QUrlQuery leaves a plus as it is, and a form decoder reads a
        // plus as a space: "a+b" has to go out as a%2Bb.
        form.addQueryItem(name, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    };
    add(QStringLiteral("tags"), parser.value(tags));
    add(QStringLiteral("title"), parser.value(title));
    add(QStringLiteral("content"), parser.value(content));
    if (parser.isSet(sender))
        add(QStringLiteral("senderName"), parser.value(sender));

    QNetworkAccessManager manager;
    manager.setProxy(QNetworkProxy::NoProxy);
    QString base = parser.value(host);
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    QNetworkRequest request(QUrl(base + QStringLiteral("/rest/publish")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    // Without a limit, a silent gateway would keep loop.exec() from returning; a reply that times
    // out still emits finished.
    request.setTransferTimeout(10000);
    QNetworkReply *reply = manager.post(request, form.query(QUrl::FullyEncoded).toUtf8());
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray body = reply->readAll();
    const bool ok = reply->error() == QNetworkReply::NoError;
    if (!ok)
        std::fprintf(stderr, "devserver publish: %s\n", qPrintable(reply->errorString()));
    std::printf("%s\n", body.constData());
    reply->deleteLater();
    return ok ? 0 : 1;
}

} // namespace devserver
