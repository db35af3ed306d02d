#pragma once

#include <QString>

class QWidget;
namespace platform {
class ProgressHUD;
}

// Class operations on the progress overlay: icon toasts that hide after 1.2 s and a dimmed
// busy overlay that the caller hides. No view means the application's last window.
class ProgressToast {
public:
    ProgressToast() = delete;

    static platform::ProgressHUD *show(const QString &text, const QString &icon, QWidget *view);
    static platform::ProgressHUD *showError(const QString &text, QWidget *view = nullptr);
    static platform::ProgressHUD *showSuccess(const QString &text, QWidget *view = nullptr);
    static platform::ProgressHUD *showMessage(const QString &text, QWidget *view = nullptr);
    static void hideHUDForView(QWidget *view);
    static void hideHUD();
};
