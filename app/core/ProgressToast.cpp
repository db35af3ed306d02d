/*
 * Puts progress overlays on a given view, or on the application's window when the view is null.
 * Icon toasts hide by themselves, while the overlay from showMessage stays until it is hidden
 * through the view it was put on. hideHUDForView hands its view on unchanged, so an overlay shown
 * without a view is hidden with hideHUD.
 */
#include "core/ProgressToast.h"

#include "platform/app/Application.h"
#include "platform/ui/Images.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Window.h"

#include <QLabel>

namespace {
QWidget *orLastWindow(QWidget *view)
{
    return view ? view : platform::Application::sharedApplication().window();
}
} // namespace

platform::ProgressHUD *ProgressToast::show(const QString &text, const QString &icon, QWidget *view)
{
    view = orLastWindow(view);
    auto *hud = platform::ProgressHUD::showHUDAddedTo(view, true);
    hud->setObjectName(QStringLiteral("iconToast"));
    hud->setPassesTouches(true);
    hud->setLabelText(text);
    auto *image = new QLabel;
    image->setObjectName(icon);
    // The overlay's own pictures: a missing one leaves the toast without a picture.
    image->setPixmap(platform::Images::named(icon));
    // The overlay gets a label of exactly the picture's size, or of no size when the picture is
    // missing, so only the text takes room.
    image->setFixedSize(image->pixmap().isNull() ? QSize(0, 0) : image->pixmap().size());
    hud->setCustomView(image);
    hud->setMode(platform::ProgressHUD::Mode::CustomView);
    // A toast leaves its view once hidden, so that repeated toasts do not pile up there.
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(true, 1200);
    return hud;
}

platform::ProgressHUD *ProgressToast::showError(const QString &text, QWidget *view)
{
    return show(text, QStringLiteral("error.png"), view);
}

platform::ProgressHUD *ProgressToast::showSuccess(const QString &text, QWidget *view)
{
    return show(text, QStringLiteral("success.png"), view);
}

platform::ProgressHUD *ProgressToast::showMessage(const QString &text, QWidget *view)
{
    view = orLastWindow(view);
    auto *hud = platform::ProgressHUD::showHUDAddedTo(view, true);
    hud->setLabelText(text);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->setDimBackground(true);
    return hud;
}

void ProgressToast::hideHUDForView(QWidget *view)
{
    platform::ProgressHUD::hideHUDForView(view, true);
}

void ProgressToast::hideHUD()
{
    // Nothing calls it; with no view it hides the last window's overlay.
    hideHUDForView(orLastWindow(nullptr));
}
