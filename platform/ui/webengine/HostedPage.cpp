/*
 * Runs a web page in a QWebEngineView that is driven and reported on through WebHostMessages:
 * handle() applies the incoming ones, m_send carries out what the page does. Repaints seen by the
 * event filter start a one-shot timer, and sendFrame then grabs the view and sends the picture if
 * it changed. The end of a load waits for that same step, so Finished follows the picture it
 * belongs to. Input messages are rebuilt as Qt events and sent straight to a widget.
 */
#include "platform/ui/webengine/HostedPage.h"

#include "platform/ui/webengine/HostedWebPage.h"

#include <QApplication>
#include <QChildEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QWheelEvent>

namespace platform {

namespace {

// Repaints closer together than this become one frame (about one display refresh).
constexpr int kFrameMs = 16;

using Type = WebHostMessage::Type;

} // namespace

HostedPage::HostedPage(quint32 id, const WebHostMessage &make, Send send) : m_id(id), m_send(std::move(send))
{
    // Has no parent, so the destructor has to delete it.
    m_view = new QWebEngineView;
    // Every page shares the one default profile; the page belongs to its view and goes with it.
    m_view->setPage(new HostedWebPage(QWebEngineProfile::defaultProfile(), m_view, [this](const QString &text) {
        WebHostMessage alert = to(WebHostMessage::Type::Alert);
        alert.text = text;
        m_send(std::move(alert));
    }));
    // fromRgba keeps the colour's alpha, which the plain QColor constructor for a QRgb would drop.
    m_view->page()->setBackgroundColor(QColor::fromRgba(make.colour));
    m_view->resize(make.size);
    m_frameTimer.setSingleShot(true);
    m_frameTimer.setInterval(kFrameMs);
    connect(&m_frameTimer, &QTimer::timeout, this, &HostedPage::sendFrame);
    connect(m_view, &QWebEngineView::loadStarted, this, [this] {
        // A load that finished is told before the next one starts (a failed load's error
        // page starts right after it), with the picture it left.
        if (m_finishPending) {
            // sendFrame does at once what the timer was waiting to do, so stopping it saves a
            // second grab.
            m_frameTimer.stop();
            sendFrame();
        }
        m_send(to(Type::Started));
    });
    connect(m_view, &QWebEngineView::loadFinished, this, [this](bool ok) {
        // Only noted here: Finished leaves with the next sendFrame, about 16 ms later at most.
        m_finishPending = true;
        m_finishedOk = ok;
        frameSoon();
    });
    connect(m_view, &QWebEngineView::urlChanged, this, [this](const QUrl &url) {
        WebHostMessage m = to(Type::UrlChanged);
        m.url = url;
        m_send(std::move(m));
    });
    // Watched before it is shown, so that children made by showing it are caught through
    // ChildAdded.
    watch(m_view);
    m_view->show();
}

HostedPage::~HostedPage() { delete m_view.data(); }

WebHostMessage HostedPage::to(WebHostMessage::Type type) const
{
    WebHostMessage m;
    m.type = type;
    m.page = m_id;
    return m;
}

// The view draws through children it makes when it needs them (the page's render widget):
// every one of them is watched for repaints, and for children of its own.
void HostedPage::watch(QObject *object)
{
    // Qt keeps a filter installed twice on an object only once, so a widget watched again still
    // reports each event a single time.
    object->installEventFilter(this);
    for (QObject *child : object->children())
        if (child->isWidgetType())
            watch(child);
}

bool HostedPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ChildAdded) {
        // The child may still be under construction at this point; whether it is a widget is all
        // that is asked of it.
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (child->isWidgetType())
            watch(child);
    } else if (event->type() == QEvent::Paint && !m_grabbing) {
        // The paint itself goes on to the widget as usual; the picture is taken later, from the
        // timer.
        frameSoon();
    }
    return QObject::eventFilter(watched, event);
}

void HostedPage::frameSoon()
{
    // A running timer is not restarted, or a page that repaints without pause would put its frame
    // off for ever. Repaints at 0, 5 and 12 ms give one frame at about 16 ms.
    if (!m_frameTimer.isActive())
        m_frameTimer.start();
}

void HostedPage::sendFrame()
{
    if (!m_view)
        return;
    // Grabbing paints the view again: those paints are not changes.
    m_grabbing = true;
    QImage image = m_view->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    m_grabbing = false;
    // Comparing images looks at their pixels but not at their scale, so the device pixel ratio is
    // compared separately.
    if (image != m_lastSent || image.devicePixelRatio() != m_lastSent.devicePixelRatio()) {
        WebHostMessage m = to(Type::Frame);
        m.image = image;
        // The message already shares these pixels, so keeping them for the next comparison copies
        // nothing.
        m_lastSent = std::move(image);
        m_send(std::move(m));
    }
    // Outside the test above, so a load that leaves the picture unchanged still reports its end.
    // The flag is cleared before sending, so a sendFrame reached from within m_send cannot report
    // it twice.
    if (m_finishPending) {
        m_finishPending = false;
        WebHostMessage m = to(Type::Finished);
        m.flag = m_finishedOk;
        m_send(std::move(m));
    }
}

void HostedPage::handle(const WebHostMessage &m)
{
    if (!m_view)
        return;
    switch (m.type) {
    case Type::Load:
        m_view->load(m.url);
        break;
    case Type::SetHtml:
        m_view->setHtml(m.text, m.url);
        break;
    case Type::Stop:
        m_view->stop();
        break;
    case Type::Resize:
        m_view->resize(m.size);
        break;
    case Type::Background:
        m_view->page()->setBackgroundColor(QColor::fromRgba(m.colour));
        break;
    case Type::Zoom:
        m_view->setZoomFactor(m.ratio);
        break;
    case Type::RunScript: {
        // The result arrives later, when `m` may be gone and this page too: the call number is
        // copied and the page is held by a guarded pointer. The number lets the receiver match the
        // result to its request.
        const quint32 call = m.call;
        QPointer<HostedPage> self(this);
        m_view->page()->runJavaScript(m.text, [self, call](const QVariant &result) {
            if (!self)
                return;
            WebHostMessage reply = self->to(Type::ScriptResult);
            reply.call = call;
            reply.value = result;
            self->m_send(std::move(reply));
        });
        break;
    }
    case Type::Mouse:
        mouse(m);
        break;
    case Type::Wheel:
        wheel(m);
        break;
    case Type::Key:
        key(m);
        break;
    case Type::Focus:
        focus(m.flag);
        break;
    // Types that this page itself sends, such as Frame or Finished, are ignored when received.
    default:
        break;
    }
}

// Input goes to the widget the page draws in (the view's focus proxy), as the window
// system would deliver it there.
QWidget *HostedPage::inputTarget() const
{
    // Looked up for each event, since the view can change its proxy; the view itself takes the
    // input while it has none.
    QWidget *proxy = m_view->focusProxy();
    return proxy ? proxy : m_view.data();
}

void HostedPage::mouse(const WebHostMessage &m)
{
    // Indexed by m.input, so the order must be that of WebHostMessage::Input, and a mouse message
    // must carry one of these four inputs.
    static const QEvent::Type types[] = {QEvent::MouseButtonPress, QEvent::MouseMove, QEvent::MouseButtonRelease,
                                         QEvent::MouseButtonDblClick};
    QWidget *target = inputTarget();
    // Positions arrive in the view's coordinates. For a target lying 10 pixels below the view's
    // top, a y of 50 becomes 40.
    const QPointF local = target->mapFrom(m_view, m.position);
    QMouseEvent event(types[int(m.input)], local, target->mapToGlobal(local), Qt::MouseButton(m.button),
                      Qt::MouseButtons(m.buttons), Qt::KeyboardModifiers(m.modifiers));
    QCoreApplication::sendEvent(target, &event);
}

void HostedPage::wheel(const WebHostMessage &m)
{
    QWidget *target = inputTarget();
    const QPointF local = target->mapFrom(m_view, m.position);
    // The pixel delta is left empty and m.delta is given as the angle, in eighths of a degree.
    QWheelEvent event(local, target->mapToGlobal(local), QPoint(), m.delta, Qt::MouseButtons(m.buttons),
                      Qt::KeyboardModifiers(m.modifiers), Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &event);
}

void HostedPage::key(const WebHostMessage &m)
{
    // Committed text has no key of its own, so it goes in as an input method's finished string.
    if (m.input == WebHostMessage::Input::Commit) {
        QInputMethodEvent event;
        event.setCommitString(m.text);
        QCoreApplication::sendEvent(inputTarget(), &event);
        return;
    }
    // Past the Commit case, an input other than Press counts as a release.
    QKeyEvent event(m.input == WebHostMessage::Input::Press ? QEvent::KeyPress : QEvent::KeyRelease, m.key,
                    Qt::KeyboardModifiers(m.modifiers), m.text, m.autoRepeat);
    QCoreApplication::sendEvent(inputTarget(), &event);
}

void HostedPage::focus(bool in)
{
    // The window is activated first, because a widget holds the keyboard focus only in an active
    // window. Focus going out moves nothing in the view; the page learns of it from the event
    // below alone.
    if (in) {
        m_view->activateWindow();
        m_view->setFocus(Qt::OtherFocusReason);
    }
    QFocusEvent event(in ? QEvent::FocusIn : QEvent::FocusOut, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(inputTarget(), &event);
}

} // namespace platform
