/*
 * Stands in for a web page that is drawn elsewhere: it paints the last picture it was given and
 * turns sizes, input and focus changes into messages. Each message goes through the one forward
 * callback at once, and nothing is queued here. RemoteWebPageBackend supplies that callback, which
 * drops messages while no host is live and otherwise stamps them with the page's id. Pictures come
 * back through setFrame, so input shows an effect only once a new picture arrives.
 */
#include "platform/ui/RemoteWebPageView.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace platform {

using Type = WebHostMessage::Type;

// The handlers call the forward callback without checking it, so it must be callable for the
// widget's whole life.
RemoteWebPageView::RemoteWebPageView(QWidget *parent, Forward forward) : QWidget(parent), m_forward(std::move(forward))
{
    setFocusPolicy(Qt::StrongFocus);
    // Chinese is typed through an input method: its finished text goes to the page.
    setAttribute(Qt::WA_InputMethodEnabled);
    // Qt does not clear the area first, so paintEvent has to cover every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void RemoteWebPageView::setFrame(const QImage &frame)
{
    // A null image takes the picture away and leaves the background, as
    // RemoteWebPageBackend::hostGone does.
    m_frame = frame;
    update();
}

void RemoteWebPageView::setBackgroundColor(const QColor &colour)
{
    m_background = colour;
    update();
}

void RemoteWebPageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Until the first picture comes, and where a smaller one does not reach, the page's
    // background.
    painter.fillRect(rect(), m_background);
    // Drawn in logical units: an 800x600 picture with a device pixel ratio of 2 covers 400x300.
    if (!m_frame.isNull())
        painter.drawImage(QRectF(QPointF(0, 0), m_frame.deviceIndependentSize()), m_frame);
}

void RemoteWebPageView::resizeEvent(QResizeEvent *)
{
    // The size is in logical pixels; one dropped for want of a host is made up for by the size in
    // attach's MakePage message.
    WebHostMessage m;
    m.type = Type::Resize;
    m.size = size();
    m_forward(std::move(m));
}

void RemoteWebPageView::mouse(WebHostMessage::Input input, QMouseEvent *event)
{
    WebHostMessage m;
    m.type = Type::Mouse;
    m.input = input;
    m.position = event->position();
    // For a move this is no button; the held ones are in buttons.
    m.button = quint32(event->button());
    m.buttons = quint32(event->buttons());
    m.modifiers = quint32(event->modifiers());
    m_forward(std::move(m));
    event->accept();
}

void RemoteWebPageView::mousePressEvent(QMouseEvent *event)
{
    // If this moves the focus, the focus message goes out ahead of the press.
    setFocus(Qt::MouseFocusReason);
    mouse(WebHostMessage::Input::Press, event);
}

void RemoteWebPageView::mouseMoveEvent(QMouseEvent *event) { mouse(WebHostMessage::Input::Move, event); }

void RemoteWebPageView::mouseReleaseEvent(QMouseEvent *event) { mouse(WebHostMessage::Input::Release, event); }

void RemoteWebPageView::mouseDoubleClickEvent(QMouseEvent *event)
{
    mouse(WebHostMessage::Input::DoubleClick, event);
}

void RemoteWebPageView::wheelEvent(QWheelEvent *event)
{
    WebHostMessage m;
    m.type = Type::Wheel;
    m.position = event->position();
    // In eighths of a degree: a usual wheel notch is 120, or 15 degrees.
    m.delta = event->angleDelta();
    m.buttons = quint32(event->buttons());
    m.modifiers = quint32(event->modifiers());
    m_forward(std::move(m));
    event->accept();
}

void RemoteWebPageView::key(WebHostMessage::Input input, QKeyEvent *event)
{
    WebHostMessage m;
    m.type = Type::Key;
    m.input = input;
    m.key = event->key();
    m.modifiers = quint32(event->modifiers());
    m.text = event->text();
    m.autoRepeat = event->isAutoRepeat();
    m_forward(std::move(m));
    event->accept();
}

void RemoteWebPageView::keyPressEvent(QKeyEvent *event) { key(WebHostMessage::Input::Press, event); }

void RemoteWebPageView::keyReleaseEvent(QKeyEvent *event) { key(WebHostMessage::Input::Release, event); }

// What is being composed stays with the input method's own window; the page gets the text
// once it is committed, as typed keys.
void RemoteWebPageView::inputMethodEvent(QInputMethodEvent *event)
{
    // An event that only changes the composition has no commit text and sends nothing.
    if (!event->commitString().isEmpty()) {
        WebHostMessage m;
        m.type = Type::Key;
        m.input = WebHostMessage::Input::Commit;
        m.text = event->commitString();
        m_forward(std::move(m));
    }
    event->accept();
}

QVariant RemoteWebPageView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImHints:
        return int(Qt::ImhNone);
    case Qt::ImCursorRectangle:
        // The caret is in the host's page; the input method's window goes by the page's corner.
        return QRect(0, 0, 1, 20);
    default:
        return QWidget::inputMethodQuery(query);
    }
}

void RemoteWebPageView::focusInEvent(QFocusEvent *)
{
    WebHostMessage m;
    m.type = Type::Focus;
    m.flag = true;
    m_forward(std::move(m));
}

void RemoteWebPageView::focusOutEvent(QFocusEvent *)
{
    WebHostMessage m;
    m.type = Type::Focus;
    m.flag = false;
    m_forward(std::move(m));
}

} // namespace platform
