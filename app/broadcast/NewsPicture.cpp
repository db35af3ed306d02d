#include "broadcast/NewsPicture.h"

#include "platform/app/SharedInstance.h"
#include "broadcast/KuaiboImages.h"

#include <QCache>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPixmap>
#include <QPointer>
#include <QUrl>

#include <memory>
#include <mutex>

namespace {

struct Loader {
    QNetworkAccessManager manager;
    QCache<QString, QPixmap> cache{200};
    int pending = 0;
    Loader() { manager.setProxy(QNetworkProxy::NoProxy); }
};

platform::SharedInstance<Loader> &loader()
{
    static platform::SharedInstance<Loader> instance;
    return instance;
}

void show(QLabel *label, const QPixmap &pixmap, const QString &source)
{
    label->setScaledContents(true);
    label->setPixmap(pixmap);
    label->setProperty("imageSource", source);
}

} // namespace

void NewsPicture::load(QLabel *label, const QString &address)
{
    if (!label)
        return;
    Loader &l = loader().get();
    label->setProperty("imageWanted", address);
    if (QPixmap *cached = l.cache.object(address)) {
        show(label, *cached, address);
        return;
    }
    show(label, KuaiboImages::named(placeholderName()), placeholderName());
    const QUrl url(address);
    if (!url.isValid() || url.scheme().isEmpty())
        return;
    QNetworkReply *reply = l.manager.get(QNetworkRequest(url));
    ++l.pending;
    QPointer<QLabel> target(label);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, target, address] {
        reply->deleteLater();
        Loader *current = loader().peek();
        if (!current)
            return;
        Loader &l = *current;
        --l.pending;
        QPixmap pixmap;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status != 200 || !pixmap.loadFromData(reply->readAll()))
            return; // the placeholder stays
        l.cache.insert(address, new QPixmap(pixmap));
        if (target && target->property("imageWanted").toString() == address)
            show(target, pixmap, address);
    });
}

int NewsPicture::pending()
{
    const Loader *l = loader().peek();
    return l ? l->pending : 0;
}
