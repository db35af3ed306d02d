/*
 * Keeps a centre box on top of two side boxes and shows a drawer by sliding the centre aside.
 * loadView builds the boxes, the edge strips that open a drawer and the catcher that closes it;
 * the setters for widths, shadow and masks may come earlier, since their values are stored and
 * applied then. m_openSide is the shared state: openDrawerSide and closeDrawerAnimated set it
 * before the slide, and layout, updateGestures and updateShadow derive positions, visibility and
 * the shadow from it. The appearance calls of a drawer are sent around the slide, the "did" ones
 * from its finish callback.
 */
#include "platform/ui/DrawerController.h"

#include "platform/app/Application.h"
#include "platform/ui/Animation.h"
#include "platform/ui/EdgeSwipeArea.h"
#include "platform/ui/TouchBlock.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>

namespace platform {

namespace {
// Catches taps and drags on the moved-aside centre while a drawer is open.
class CloseCatcher : public QWidget {
public:
    CloseCatcher(std::function<void()> onTap, QWidget *parent)
        : QWidget(parent), m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("drawerCloseCatcher"));
    }

protected:
    void mousePressEvent(QMouseEvent *e) override { e->accept(); }
    // Only the release matters, wherever it happens: there is no distance check, so a drag that
    // began on the catcher runs onTap as well.
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        e->accept();
        if (m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};
} // namespace

// A null side is allowed: it is not adopted, and opening it later only runs the completion.
DrawerController::DrawerController(ViewController *center, ViewController *left,
                                   ViewController *right, QObject *parent)
    : ViewController(parent), m_center(center), m_left(left), m_right(right)
{
    for (ViewController *vc : {center, left, right})
        if (vc)
            adopt(vc);
}

QList<ViewController *> DrawerController::childViewControllers() const
{
    QList<ViewController *> out;
    for (ViewController *vc : {m_center.data(), m_left.data(), m_right.data()})
        if (vc)
            out.append(vc);
    return out;
}

// The QObject parent gives this controller ownership, while the parent view controller is a
// separate link that has to be set too.
void DrawerController::adopt(ViewController *vc)
{
    vc->setParent(this);
    vc->setParentViewController(this);
}

void DrawerController::loadView()
{
    auto *v = new QWidget;
    v->setObjectName(QStringLiteral("drawerView"));
    v->resize(Application::sharedApplication().screenSize());
    m_leftBox = new QWidget(v);
    m_leftBox->setObjectName(QStringLiteral("leftDrawer"));
    m_rightBox = new QWidget(v);
    m_rightBox->setObjectName(QStringLiteral("rightDrawer"));
    m_centerBox = new QWidget(v);
    m_centerBox->setObjectName(QStringLiteral("centerContainer"));
    // The mask is read at the time of the tap, so a later setCloseDrawerGestureModeMask takes
    // effect without rebuilding the catcher. Without the tap bit the catcher still swallows the
    // touch.
    m_closeCatcher = new CloseCatcher([this] {
        if (m_closeMask & CloseTapCenterView)
            closeDrawerAnimated(true);
    }, m_centerBox);
    m_closeCatcher->hide();
    // The strips are children of the centre box, so they move with it and lie over the centre's
    // own view.
    m_openLeft = new EdgeSwipeArea(EdgeSwipeArea::Direction::Right, [this] {
        if (m_openMask != OpenNone && m_left)
            openDrawerSide(Side::Left, true);
    }, m_centerBox);
    m_openRight = new EdgeSwipeArea(EdgeSwipeArea::Direction::Left, [this] {
        if (m_openMask != OpenNone && m_right)
            openDrawerSide(Side::Right, true);
    }, m_centerBox);
    // layout() has to run again whenever the root view changes size, and this filter is how the
    // controller hears of it.
    v->installEventFilter(this);
    setView(v);
    if (m_center) {
        m_center->view()->setParent(m_centerBox);
        m_center->view()->show();
    }
    // The side screens are built when their side first opens: the first frame shows only
    // the centre.
    m_leftBox->hide();
    m_rightBox->hide();
    // Applies the stored shadow setting, because setShowsShadow can only remember it while there
    // is no centre box.
    setShowsShadow(m_shadow);
    layout();
}

// Only the first opening does any work here: afterwards the view already sits in its box, and
// layout() keeps its size. The geometry is set here because layout() skips views that are not
// loaded.
void DrawerController::attachDrawer(ViewController *drawer, QWidget *box)
{
    QWidget *v = drawer->view();
    if (v->parentWidget() == box)
        return;
    v->setParent(box);
    v->setGeometry(box->rect());
    v->show();
}

bool DrawerController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view() && event->type() == QEvent::Resize)
        layout();
    return ViewController::eventFilter(watched, event);
}

void DrawerController::layout()
{
    if (!m_centerBox)
        return;
    const QSize s = view()->size();
    m_leftBox->setGeometry(0, 0, m_leftWidth, s.height());
    m_rightBox->setGeometry(s.width() - m_rightWidth, 0, m_rightWidth, s.height());
    // The centre is shifted, never narrowed: with a view 320 wide and a left width of 280 it
    // starts at x = 280 and 40 remain in sight; for the right drawer it starts at -280.
    int x = 0;
    if (m_openSide == Side::Left)
        x = m_leftWidth;
    else if (m_openSide == Side::Right)
        x = -m_rightWidth;
    m_centerBox->setGeometry(x, 0, s.width(), s.height());
    // The isViewLoaded checks keep a resize from building side screens that were never opened.
    if (m_center && m_center->isViewLoaded())
        m_center->view()->setGeometry(m_centerBox->rect());
    if (m_left && m_left->isViewLoaded())
        m_left->view()->setGeometry(m_leftBox->rect());
    if (m_right && m_right->isViewLoaded())
        m_right->view()->setGeometry(m_rightBox->rect());
    m_closeCatcher->setGeometry(m_centerBox->rect());
    updateGestures();
}

// Must follow every change of the open side, the open mask or the centre's view. Any bit in the
// open mask enables the strips, each only if its drawer exists, and an open drawer replaces them
// with the catcher.
void DrawerController::updateGestures()
{
    if (!m_centerBox)
        return;
    const QSize s = m_centerBox->size();
    m_openLeft->setGeometry(0, 0, EdgeSwipeArea::kWidth, s.height());
    m_openRight->setGeometry(s.width() - EdgeSwipeArea::kWidth, 0, EdgeSwipeArea::kWidth, s.height());
    const bool closed = m_openSide == Side::None;
    m_openLeft->setVisible(closed && m_openMask != OpenNone && m_left);
    m_openRight->setVisible(closed && m_openMask != OpenNone && m_right);
    m_closeCatcher->setVisible(!closed);
    // A view newly put into the centre box lies above its siblings, so the strips and the catcher
    // are raised again, the catcher last to cover everything.
    m_openLeft->raise();
    m_openRight->raise();
    m_closeCatcher->raise();
}

void DrawerController::setMaximumLeftDrawerWidth(int w)
{
    m_leftWidth = w;
    layout();
}

void DrawerController::setMaximumRightDrawerWidth(int w)
{
    m_rightWidth = w;
    layout();
}

void DrawerController::setShowsShadow(bool on)
{
    m_shadow = on;
    if (!m_centerBox)
        return;
    if (on) {
        // setGraphicsEffect deletes the effect that was installed before, so repeated calls do not
        // pile up effects.
        auto *effect = new QGraphicsDropShadowEffect(m_centerBox);
        effect->setBlurRadius(12);
        effect->setOffset(0, 0);
        effect->setColor(QColor(0, 0, 0, 160));
        m_centerBox->setGraphicsEffect(effect);
        updateShadow();
    } else {
        m_centerBox->setGraphicsEffect(nullptr);
    }
}

// The shadow falls beyond the center's edges, which are on screen only while a drawer is
// open or moving. While all are closed the effect would still draw the whole center through
// an offscreen picture and blur it at every paint, for nothing seen: it is switched off then.
void DrawerController::updateShadow()
{
    if (QGraphicsEffect *effect = m_centerBox ? m_centerBox->graphicsEffect() : nullptr)
        effect->setEnabled(m_openSide != Side::None);
}

void DrawerController::setOpenDrawerGestureModeMask(int mask)
{
    m_openMask = mask;
    updateGestures();
}

void DrawerController::setCloseDrawerGestureModeMask(int mask) { m_closeMask = mask; }

// Slides the centre box to x and runs done at the end. Both paths go through Animation::run, the
// unanimated one with a duration of 0.
void DrawerController::moveCenter(int x, bool animated, std::function<void()> done)
{
    TouchBlock::screenChanged();
    if (!animated) {
        Animation::run({{m_centerBox, "pos", QPoint(x, 0)}}, 0, this, std::move(done));
        return;
    }
    // While the centre slides aside or back, touches are held back as during a push.
    Animation::run({{m_centerBox, "pos", QPoint(x, 0)}}, 250, this,
                   [block = TouchBlock::hold(), done = std::move(done)] {
                       block->release();
                       if (done)
                           done();
                   });
}

void DrawerController::openDrawerSide(Side side, bool animated, std::function<void()> completion)
{
    // The boxes used below exist only after loadView, so the view is asked for first.
    view();
    ViewController *drawer = side == Side::Left ? m_left.data() : side == Side::Right ? m_right.data() : nullptr;
    // A missing drawer or one that is already open causes no slide and no appearance calls, but
    // the caller still gets its completion.
    if (!drawer || m_openSide == side) {
        if (completion)
            completion();
        return;
    }
    if (m_openSide != Side::None)
        closeDrawerAnimated(false);
    // The side boxes overlap when their widths add up to more than the view's, so the other one is
    // hidden rather than left to show under the open drawer.
    QWidget *box = side == Side::Left ? m_leftBox : m_rightBox;
    (side == Side::Left ? m_rightBox : m_leftBox)->hide();
    attachDrawer(drawer, box);
    drawer->viewWillAppear(animated);
    box->show();
    // The side is set before the two updates, which read it: the shadow is then already on while
    // the centre moves.
    m_openSide = side;
    updateGestures();
    updateShadow();
    // The drawer may be deleted during the slide, hence the QPointer.
    moveCenter(side == Side::Left ? m_leftWidth : -m_rightWidth, animated,
               [drawer = QPointer<ViewController>(drawer), animated, completion] {
                   if (drawer)
                       drawer->viewDidAppear(animated);
                   if (completion)
                       completion();
               });
}

void DrawerController::closeDrawerAnimated(bool animated, std::function<void()> completion)
{
    view();
    if (m_openSide == Side::None) {
        if (completion)
            completion();
        return;
    }
    ViewController *drawer = m_openSide == Side::Left ? m_left.data() : m_right.data();
    QWidget *box = m_openSide == Side::Left ? m_leftBox : m_rightBox;
    if (drawer)
        drawer->viewWillDisappear(animated);
    // Cleared before the slide, so a second close meanwhile just completes. The gestures are not
    // updated until the end, which leaves the catcher over the moving centre.
    m_openSide = Side::None;
    moveCenter(0, animated, [this, box, drawer = QPointer<ViewController>(drawer), animated, completion] {
        // A drawer may have been opened again during the slide; its box must then stay visible and
        // the shadow on.
        if (m_openSide == Side::None) {
            box->hide();
            updateShadow();
        }
        if (drawer)
            drawer->viewDidDisappear(animated);
        updateGestures();
        if (completion)
            completion();
    });
}

// Any open drawer is closed, whatever side is asked for: toggling Right while Left is open closes
// Left and does not open Right.
void DrawerController::toggleDrawerSide(Side side, bool animated, std::function<void()> completion)
{
    if (m_openSide == Side::None)
        openDrawerSide(side, animated, std::move(completion));
    else
        closeDrawerAnimated(animated, std::move(completion));
}

void DrawerController::setCenterViewController(ViewController *vc, bool withCloseAnimation,
                                               std::function<void()> completion)
{
    if (!vc || vc == m_center)
        return;
    ViewController *old = m_center;
    adopt(vc);
    m_center = vc;
    // Without a view there is nothing to swap on screen: loadView will pick up the new m_center.
    if (!isViewLoaded()) {
        if (old)
            old->deleteLater();
        if (completion)
            completion();
        return;
    }
    // Appearance calls are sent only if the frame is visible; otherwise viewWillAppear and
    // viewDidAppear pass them on to the new centre later.
    const bool visible = view()->isVisible();
    if (old) {
        if (visible)
            old->viewWillDisappear(false);
        if (old->isViewLoaded())
            old->view()->hide();
        if (visible)
            old->viewDidDisappear(false);
        old->setParentViewController(nullptr);
        // Deletion waits for the event loop, so a handler of the old centre that asked for the
        // swap can still return.
        old->deleteLater();
    }
    // A new screen stands where the old one was, at once: the second click of a
    // double-click that chose it is not for the new screen.
    TouchBlock::screenChanged();
    QWidget *v = vc->view();
    v->setParent(m_centerBox);
    v->setGeometry(m_centerBox->rect());
    if (visible)
        vc->viewWillAppear(false);
    v->show();
    if (visible)
        vc->viewDidAppear(false);
    updateGestures();
    // With no drawer open this only runs the completion, so callers get it in either case.
    closeDrawerAnimated(withCloseAnimation, std::move(completion));
}

void DrawerController::viewWillAppear(bool animated)
{
    if (m_center)
        m_center->viewWillAppear(animated);
}

void DrawerController::viewDidAppear(bool animated)
{
    if (m_center)
        m_center->viewDidAppear(animated);
}

} // namespace platform
