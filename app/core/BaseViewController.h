#pragma once

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ViewController.h"

#include <QPointer>
#include <QString>

namespace platform {
class ProgressHUD;
}
class TabbarItem;

// The base of every screen: the back button on pushed screens, swipe-back, tap-anywhere to
// end editing while the keyboard is up, one progress overlay, text toasts, the three-circle
// activity indicator, and the office tab button.
class BaseViewController : public platform::ViewController, public platform::ActivityIndicatorViewDelegate {
    Q_OBJECT
public:
    explicit BaseViewController(QObject *parent = nullptr);
    ~BaseViewController() override;

    virtual void _initBackButton();
    Q_INVOKABLE virtual void backAction();

    bool isTapAnywhereToDismissKeyBoard() const { return m_isTapAnywhereToDismissKeyBoard; }
    void setIsTapAnywhereToDismissKeyBoard(bool on);
    void setUpForDismissKeyboard();
    Q_INVOKABLE void tapAnywhereToDismissKeyboard();

    void showHUD(const QString &text = QString());
    void hideHUD();
    void showTextMessage(const QString &text);
    void showMONhud(int y);
    void hideMONhud();
    QColor activityIndicatorView(platform::ActivityIndicatorView *view, int circleIndex) override;
    bool isConnectionAvailable();

    TabbarItem *tabbarItem() const;
    void setTabbarItem(TabbarItem *item);

    platform::ProgressHUD *hud() const;
    platform::ActivityIndicatorView *MONhud() const { return m_MONhud; }
    // The back button the base installed, if any.
    QWidget *backButton() const { return m_backButton; }

protected:
    void viewDidLoad() override;
    // The screen's width and height in points.
    static int screenWidth();
    static int screenHeight();

private:
    QPointer<platform::ProgressHUD> m_hud;
    QPointer<platform::ActivityIndicatorView> m_MONhud;
    QPointer<TabbarItem> m_tabbarItem;
    QPointer<QWidget> m_backButton;
    bool m_isTapAnywhereToDismissKeyBoard = false;
};
