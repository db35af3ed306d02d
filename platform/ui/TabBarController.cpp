/*
 * Shows one of several child screens above a row of tab buttons. Until loadView has built the
 * content area and the bar, the setters only record screens, colours and the selected index. After
 * that, rebuildTabs makes the buttons anew from the screens' tab items, layout places everything,
 * and setSelectedIndex swaps the views. Appear calls reach the selected screen from
 * setSelectedIndex while the view is visible, and otherwise through this controller's own
 * viewWillAppear and viewDidAppear.
 */
#include "platform/ui/TabBarController.h"

#include "platform/app/Application.h"

#include <QEvent>
#include <QPainter>
#include <QToolButton>

namespace platform {

namespace {

// A tab's picture as a template: its shape (the alpha) in one colour.
QPixmap tintedTabPicture(const QPixmap &picture, const QColor &colour)
{
    if (picture.isNull())
        return picture;
    QPixmap out(picture.size());
    out.setDevicePixelRatio(picture.devicePixelRatio());
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.drawPixmap(0, 0, picture);
    // SourceIn keeps the alpha already painted and replaces only the colour, so soft edges stay
    // soft.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(out.rect(), colour);
    return out;
}

} // namespace

QColor TabBarController::unselectedItemColor() const
{
    // A deeper shade of the bar's own colour: it reads on any bar (a grey on the default
    // light bar) and never as the tint of the tab in use.
    return m_barTint.darker(180);
}

TabBarController::TabBarController(QObject *parent) : ViewController(parent) {}

void TabBarController::loadView()
{
    auto *v = new QWidget;
    v->setObjectName(QStringLiteral("tabBarView"));
    v->resize(Application::sharedApplication().screenSize());
    m_content = new QWidget(v);
    m_bar = new QWidget(v);
    m_bar->setObjectName(QStringLiteral("tabBar"));
    m_bar->setAutoFillBackground(true);
    v->installEventFilter(this);
    // The view is set before the tabs are built, because layout() takes its sizes from view().
    setView(v);
    setBarTintColor(m_barTint);
    rebuildTabs();
    // A selection made before the view existed was only stored as an index; its view is attached
    // here.
    if (ViewController *sel = selectedViewController()) {
        sel->view()->setParent(m_content);
        sel->view()->show();
    }
    layout();
}

bool TabBarController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view() && event->type() == QEvent::Resize)
        layout();
    return ViewController::eventFilter(watched, event);
}

void TabBarController::setViewControllers(const QList<ViewController *> &vcs)
{
    // Screens missing from the new list are deleted once control returns to the event loop; those
    // in both lists live on.
    for (const auto &old : m_vcs)
        if (old && !vcs.contains(old.data()))
            old->deleteLater();
    m_vcs.clear();
    for (ViewController *vc : vcs) {
        vc->setParent(this);
        vc->setParentViewController(this);
        m_vcs.append(vc);
    }
    // Without this reset, setSelectedIndex(0) would return early when the first tab was already
    // selected, and the new first screen would not be shown.
    m_selected = -1;
    if (isViewLoaded())
        rebuildTabs();
    setSelectedIndex(vcs.isEmpty() ? -1 : 0);
}

QList<ViewController *> TabBarController::viewControllers() const
{
    QList<ViewController *> out;
    // A screen destroyed elsewhere leaves a null entry, which is left out of the result.
    for (const auto &p : m_vcs)
        if (p)
            out.append(p);
    return out;
}

ViewController *TabBarController::selectedViewController() const
{
    return m_selected >= 0 && m_selected < m_vcs.size() ? m_vcs[m_selected].data() : nullptr;
}

void TabBarController::setTintColor(const QColor &c)
{
    m_tint = c;
    if (isViewLoaded())
        rebuildTabs();
}

void TabBarController::setBarTintColor(const QColor &c)
{
    // loadView passes the colour already stored: the new bar still needs its palette, but the tabs
    // are not rebuilt, as loadView does that itself next.
    const bool changed = c != m_barTint;
    m_barTint = c;
    if (m_bar) {
        QPalette pal = m_bar->palette();
        pal.setColor(QPalette::Window, c);
        m_bar->setPalette(pal);
    }
    // The pictures of the tabs not in use take their shade from the bar.
    if (changed && isViewLoaded())
        rebuildTabs();
}

void TabBarController::setTabBarHidden(bool hidden)
{
    m_barHidden = hidden;
    if (isViewLoaded())
        layout();
}

void TabBarController::rebuildTabs()
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (int i = 0; i < m_vcs.size(); ++i) {
        ViewController *vc = m_vcs[i];
        auto *b = new QToolButton(m_bar);
        b->setObjectName(QStringLiteral("tab%1").arg(i));
        b->setCheckable(true);
        b->setAutoRaise(true);
        const TabBarItem &item = vc->tabBarItem();
        b->setText(item.title);
        // The tab in use shows its picture in the tint colour, the others in a shade of the bar.
        QIcon icon;
        icon.addPixmap(tintedTabPicture(item.image, unselectedItemColor()), QIcon::Normal, QIcon::Off);
        // A tab without a selected picture uses its normal one, told apart by the tint alone.
        icon.addPixmap(tintedTabPicture(item.selectedImage.isNull() ? item.image : item.selectedImage, m_tint),
                       QIcon::Normal, QIcon::On);
        b->setIcon(icon);
        b->setIconSize(QSize(30, 30));
        b->setToolButtonStyle(item.title.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon);
        b->setStyleSheet(QStringLiteral("QToolButton{border:none;color:%1;padding-top:%2px;padding-bottom:%3px;}"
                                        "QToolButton:checked{color:%4;}")
                             .arg(unselectedItemColor().name())
                             .arg(qMax(0, item.imageInsets.top()))
                             .arg(qMax(0, item.imageInsets.bottom()))
                             .arg(m_tint.name()));
        // The captured index stays right because a new list of screens gets new buttons.
        connect(b, &QToolButton::clicked, this, [this, i] {
            setSelectedIndex(i);
            // A tap on the tab in use toggled its button: it stays the one marked.
            for (int j = 0; j < m_buttons.size(); ++j)
                m_buttons[j]->setChecked(j == m_selected);
        });
        b->show();
        m_buttons.append(b);
    }
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setChecked(i == m_selected);
    layout();
}

void TabBarController::layout()
{
    if (!m_bar)
        return;
    QWidget *v = view();
    const int barH = m_barHidden ? 0 : kBarHeight;
    m_bar->setVisible(!m_barHidden);
    // The bar keeps its place and size while hidden; only the content area grows by kBarHeight to
    // cover it.
    m_bar->setGeometry(0, v->height() - kBarHeight, v->width(), kBarHeight);
    m_content->setGeometry(0, 0, v->width(), v->height() - barH);
    const int n = qMax<int>(1, int(m_buttons.size()));
    // Integer division places the tabs: three tabs on a width of 320 start at 0, 106 and 213, each
    // 106 wide.
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setGeometry(i * v->width() / n, 0, v->width() / n, kBarHeight);
    // A selected screen whose view is not loaded is left alone here; setSelectedIndex sizes the
    // view when it shows it.
    if (ViewController *sel = selectedViewController(); sel && sel->isViewLoaded())
        sel->view()->setGeometry(m_content->rect());
}

void TabBarController::setSelectedIndex(int index)
{
    // The -1 that setViewControllers passes for an empty list also ends here, leaving nothing
    // selected.
    if (index < 0 || index >= m_vcs.size() || index == m_selected)
        return;
    ViewController *old = selectedViewController();
    m_selected = index;
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setChecked(i == index);
    // The index and the button marks are already updated, so loadView can pick up the choice
    // later.
    if (!isViewLoaded())
        return;
    ViewController *now = selectedViewController();
    // Appearance calls only while the bar itself is on screen: before that, its own
    // appearance tells the selected screen (once).
    const bool onScreen = view()->isVisible();
    // The old screen goes through its whole disappearance before the new one begins to appear, so
    // the two never overlap.
    if (old) {
        if (onScreen)
            old->viewWillDisappear(false);
        if (old->isViewLoaded())
            old->view()->hide();
        if (onScreen)
            old->viewDidDisappear(false);
    }
    QWidget *v = now->view();
    // setParent hides a widget, hence the show() further down. Parent and geometry come before
    // viewWillAppear, so the screen finds its view at its final size.
    v->setParent(m_content);
    v->setGeometry(m_content->rect());
    if (onScreen)
        now->viewWillAppear(false);
    v->show();
    if (onScreen)
        now->viewDidAppear(false);
}

void TabBarController::viewWillAppear(bool animated)
{
    // With screens present but none chosen, the first is selected, and any appearance call for it
    // is left to setSelectedIndex so that it does not come twice.
    if (m_selected < 0 && !m_vcs.isEmpty()) {
        setSelectedIndex(0);
        return;
    }
    if (ViewController *sel = selectedViewController()) {
        // A view without a parent is not yet in the content area, so it is placed there before its
        // screen is told that it will appear.
        if (!sel->view()->parentWidget()) {
            sel->view()->setParent(m_content);
            sel->view()->setGeometry(m_content->rect());
            sel->view()->show();
        }
        sel->viewWillAppear(animated);
    }
}

void TabBarController::viewDidAppear(bool animated)
{
    if (ViewController *sel = selectedViewController())
        sel->viewDidAppear(animated);
}

} // namespace platform
