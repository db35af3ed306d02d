/*
 * Opens the share sheet over a screen and confirms a successful share there, and names the bundled
 * pictures that go with shared content.
 */
#include "news/NewsShare.h"

#include "core/BaseViewController.h"

#include "platform/kits/ShareSheet.h"
#include "platform/ui/Images.h"

#include <QPointer>

void NewsShare::show(BaseViewController *screen, platform::ShareContent content)
{
    // content is this call's own copy, so the caller's object keeps its media type.
    content.mediaType = platform::ShareContent::MediaType::News;
    // The sheet may report after the screen is gone; the guarded pointer then reads null and the
    // message is dropped.
    QPointer<BaseViewController> self(screen);
    platform::ShareSheet::show(content, platform::ShareKit::shared().targets(),
                               [self](platform::ShareSheet::Result result, const QString &) {
                                   if (self && result == platform::ShareSheet::Result::Success)
                                       self->showTextMessage(QStringLiteral("分享成功"));
                               },
                               screen->view());
}

QString NewsShare::articlePicture() { return platform::Images::resourcePath(QStringLiteral("icon.png")); }

QString NewsShare::galleryPicture() { return platform::Images::resourcePath(QStringLiteral("share.jpg")); }
