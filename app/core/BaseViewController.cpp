/*
 * Gives screens their shared behaviour: viewDidLoad adds the back button and the
 * keyboard-dismissing tap, and the remaining methods put up and take down overlays. The progress
 * overlay and the circle indicator are each held in one guarded pointer, so a later call can
 * reuse, replace or remove them. A text toast is held by no member and removes itself after a
 * delay.
 */
#include "core/BaseViewController.h"

#include "core/TabbarItem.h"
#include "core/ViewGeometry.h"

#include "platform/app/Application.h"
#include "platform/app/NotificationCenter.h"
#include "platform/app/Scheduler.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Images.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/net/Reachability.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QRandomGenerator>

namespace {
// A tap on a text input or a control does what it shows and keeps the editing going; the
// control's own action ends editing where it needs to.
bool keepsEditing(QWidget *tapped, const QWidget *view)
{
    // Climbs from the tapped widget because the tap may land on a child of an input or button. The
    // screen's own view ends the climb and is not tested itself; a null widget gives false.
    for (QWidget *w = tapped; w && w != view; w = w->parentWidget())
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w)
            || qobject_cast<QAbstractButton *>(w))
            return true;
    return false;
}
} // namespace

BaseViewController::BaseViewController(QObject *parent) : ViewController(parent) {}

BaseViewController::~BaseViewController()
{
    // The centre is fetched only if it already exists, so the pointer can be null here and there
    // is then nothing to unregister from.
    if (auto *center = platform::NotificationCenter::defaultCenterIfMade())
        center->removeObserver(this);
}

int BaseViewController::screenWidth() { return platform::Application::sharedApplication().screenSize().width(); }
int BaseViewController::screenHeight() { return platform::Application::sharedApplication().screenSize().height(); }

void BaseViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    // Content is laid out below the title bar (the navigation controller does so).
    if (platform::NavigationController *nav = navigationController()) {
        nav->setInteractivePopGestureEnabled(true);
        // The first screen of a stack has nothing to go back to; from the second one on, the stack
        // holds at least two controllers.
        if (nav->viewControllers().size() >= 2)
            _initBackButton();
    }
    setIsTapAnywhereToDismissKeyBoard(true);
}

void BaseViewController::_initBackButton()
{
    // The action calls the virtual backAction, so a screen that overrides it changes what this
    // button does without building its own.
    auto *item = platform::BarButtonItem::withImage(platform::Images::named(QStringLiteral("返回按钮.png")),
                                                    QStringLiteral("backButton"), this, [this] { backAction(); });
    m_backButton = item->button();
    navigationItem()->setLeftBarButtonItem(item);
}

void BaseViewController::backAction()
{
    if (platform::NavigationController *nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void BaseViewController::setIsTapAnywhereToDismissKeyBoard(bool on)
{
    m_isTapAnywhereToDismissKeyBoard = on;
    if (on)
        setUpForDismissKeyboard();
}

void BaseViewController::setUpForDismissKeyboard()
{
    // The recogniser sees every tap on the screen but takes none: the first tap on another
    // field or button reaches it.
    new platform::TapGestureRecognizer(view(), [this](QWidget *tapped) {
        // The view is asked for at the time of the tap, and a tap that keepsEditing accepts leaves
        // the keyboard up.
        if (platform::Keyboard::isVisible() && !keepsEditing(tapped, view()))
            tapAnywhereToDismissKeyboard();
    });
}

void BaseViewController::tapAnywhereToDismissKeyboard()
{
    // Ending the editing normally comes first; the explicit hide is posted only if the keyboard is
    // still showing afterwards.
    endEditing();
    if (platform::Keyboard::isVisible())
        platform::Keyboard::postHide();
}

void BaseViewController::showHUD(const QString &text)
{
    // A second call while the overlay is up changes its text only. Calls are not counted, so one
    // hideHUD ends any number of showHUD calls.
    if (!m_hud)
        m_hud = platform::ProgressHUD::showHUDAddedTo(view(), true);
    m_hud->setLabelText(text);
    m_hud->setDimBackground(false);
}

void BaseViewController::hideHUD()
{
    if (!m_hud)
        return;
    // The member is cleared before the teardown, so a showHUD that follows builds a fresh overlay
    // instead of reusing the one going away.
    platform::ProgressHUD *hud = m_hud;
    m_hud = nullptr;
    // The qualified call runs QWidget's own hide, not one the overlay class may declare. Detaching
    // takes the overlay off the screen at once, while deleteLater leaves the object alive until
    // control returns to the event loop.
    hud->QWidget::hide();
    hud->setParent(nullptr);
    hud->deleteLater();
}

void BaseViewController::showTextMessage(const QString &text)
{
    auto *toast = new platform::ProgressHUD(view());
    toast->setObjectName(QStringLiteral("textToast"));
    toast->setPassesTouches(true);
    toast->setMode(platform::ProgressHUD::Mode::Text);
    QFont f = platform::Fonts::system(16);
    f.setBold(true);
    toast->setLabelFont(f);
    toast->setLabelText(text);
    toast->setRemoveFromSuperViewOnHide(true);
    toast->show(true);
    // The screen may be destroyed before the delay ends and take the toast with it; the guard then
    // reads null and the callback does nothing.
    QPointer<platform::ProgressHUD> guard(toast);
    platform::Scheduler::instance().after(1500, toast, [guard] {
        if (guard) {
            guard->QWidget::hide();
            guard->setParent(nullptr);
            guard->deleteLater();
        }
    });
}

void BaseViewController::showMONhud(int y)
{
    // An indicator from an earlier call is stopped and scheduled for deletion, so m_MONhud refers
    // to the newest one.
    if (m_MONhud) {
        m_MONhud->stopAnimating();
        m_MONhud->deleteLater();
    }
    auto *indicator = new platform::ActivityIndicatorView;
    indicator->setDelegate(this);
    indicator->setNumberOfCircles(3);
    indicator->setRadius(10);
    indicator->setInternalSpacing(3);
    indicator->setDuration(0.5);
    const int x = int((screenWidth() - indicator->width()) * 0.5);
    // A y of 0 means centred, not the top edge: on a screen 800 high an indicator 20 high lands at
    // 390. Other values are used as the top position unchanged.
    const int top = y == 0 ? int((screenHeight() - indicator->height()) * 0.5) : y;
    ViewGeometry::setOrigin(indicator, QPointF(x, top));
    m_MONhud = indicator;
    indicator->startAnimating();
    indicator->setParent(view());
    // Qt hides a widget when its parent changes, so it has to be shown again after setParent.
    indicator->show();
    indicator->raise();
}

void BaseViewController::hideMONhud()
{
    if (!m_MONhud)
        return;
    m_MONhud->stopAnimating();
    m_MONhud->hide();
    m_MONhud->setParent(nullptr);
    m_MONhud->deleteLater();
    m_MONhud = nullptr;
}

QColor BaseViewController::activityIndicatorView(platform::ActivityIndicatorView *, int)
{
    // bounded(256) yields 0 to 255, so each channel covers the full range; the circle index plays
    // no part in the colour.
    auto *rng = QRandomGenerator::global();
    return QColor::fromRgbF(rng->bounded(256) / 255.0, rng->bounded(256) / 255.0,
                            rng->bounded(256) / 255.0, 1.0);
}

bool BaseViewController::isConnectionAvailable()
{
    return platform::Reachability::reachabilityForHost(QStringLiteral("www.baidu.com"))
           != platform::Reachability::NotReachable;
}

platform::ProgressHUD *BaseViewController::hud() const { return m_hud; }

TabbarItem *BaseViewController::tabbarItem() const { return m_tabbarItem; }

void BaseViewController::setTabbarItem(TabbarItem *item) { m_tabbarItem = item; }
