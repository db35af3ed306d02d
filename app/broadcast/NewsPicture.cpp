/*
 * Loads row pictures and notes on the view itself which one it shows. load() stores the wanted
 * address and names the placeholder as the source; the handler connected in create() replaces that
 * name once the picture has loaded.
 */
#include "broadcast/NewsPicture.h"

#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"

#include <QUrl>

namespace {
const char *const kWanted = "imageWanted";
const char *const kSource = "imageSource";
} // namespace

platform::ImageView *NewsPicture::create(QWidget *content)
{
    auto *view = new platform::ImageView(content);
    view->setObjectName(QStringLiteral("myImageView"));
    QObject::connect(view, &platform::ImageView::imageLoaded, view, [view](bool ok) {
        if (ok)
            view->setProperty(kSource, view->property(kWanted));
    });
    return view;
}

void NewsPicture::load(platform::ImageView *view, const QString &address)
{
    if (!view)
        return;
    // Both properties come before the request, so a picture that is ready at once finds its
    // address.
    view->setProperty(kWanted, address);
    view->setProperty(kSource, placeholderName());
    view->setImageWithURL(QUrl(address), platform::Images::named(placeholderName()));
}

int NewsPicture::pending() { return platform::ImageCache::sharedCache().pending(); }
