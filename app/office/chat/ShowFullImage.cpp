/*
 * Copies a thumbnail's pixmap into a label on a black backdrop over the same window and animates
 * it to the window's width. The backdrop's tap handler calls the hiding half, which runs the same
 * two animations backwards and then deletes the backdrop. Both halves share one remembered
 * rectangle, so hiding ends where the last showing began.
 */
#include "office/chat/ShowFullImage.h"

#include "platform/ui/Animation.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewTag.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>

namespace {

QRect &oldframe()
{
    static QRect frame;
    return frame;
}

} // namespace

void ShowFullImage::showImage(QLabel *avatarImageView)
{
    if (!avatarImageView)
        return;
    const QPixmap image = avatarImageView->pixmap();
    QWidget *window = avatarImageView->window();
    if (image.isNull() || !window)
        return;
    // The place is kept in window coordinates, which are also the backdrop's because the backdrop
    // starts at the window's top left corner.
    oldframe() = QRect(avatarImageView->mapTo(window, QPoint(0, 0)), avatarImageView->size());

    auto *backdrop = new QWidget(window);
    backdrop->setObjectName(QStringLiteral("fullImageBackground"));
    backdrop->setAttribute(Qt::WA_StyledBackground);
    backdrop->setStyleSheet(QStringLiteral("#fullImageBackground{background-color:black;}"));
    backdrop->setGeometry(window->rect());
    auto *fade = new QGraphicsOpacityEffect(backdrop);
    fade->setOpacity(0);
    backdrop->setGraphicsEffect(fade);

    auto *imageView = new QLabel(backdrop);
    imageView->setObjectName(QStringLiteral("fullImage"));
    imageView->setScaledContents(true);
    imageView->setPixmap(image);
    platform::ViewTag::setTag(imageView, kImageTag);
    imageView->setGeometry(oldframe());
    backdrop->show();
    backdrop->raise();
    new platform::TapGestureRecognizer(backdrop, [backdrop](QWidget *) { hideImage(backdrop); });

    const int W = window->width();
    const int H = window->height();
    // Multiplying before dividing keeps the integer ratio: a 400x300 picture in a 320x480 window
    // gets h = 300 * 320 / 400 = 240 and y = (480 - 240) / 2 = 120.
    const int h = image.height() * W / qMax(1, image.width());
    platform::Animation::run({{imageView, "geometry", QRect(0, (H - h) / 2, W, h)}, {fade, "opacity", 1.0}}, 300);
}

void ShowFullImage::hideImage(QObject *backdrop)
{
    auto *view = qobject_cast<QWidget *>(backdrop);
    if (!view)
        return;
    QLabel *imageView = nullptr;
    for (QLabel *l : view->findChildren<QLabel *>()) {
        if (platform::ViewTag::tag(l) == kImageTag)
            imageView = l;
    }
    auto *fade = qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect());
    QList<platform::Animation::Step> steps;
    if (imageView)
        steps.append({imageView, "geometry", oldframe()});
    if (fade)
        steps.append({fade, "opacity", 0.0});
    // The view may be destroyed before the animation ends; the guard then reads null and nothing
    // is deleted twice.
    QPointer<QWidget> guard(view);
    platform::Animation::run(steps, 300, view, [guard] {
        if (guard)
            guard->deleteLater();
    });
}
