#include "platform/ui/TouchBlock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleHints>

namespace platform {

namespace {

int slidesMoving = 0;           // slides moving now
quint64 screenChangeCount = 0; // changes of screen so far

// Sits in front of every object of the application from the first screen on: the first
// receiver of a mouse event (the window, or the widget a synthetic event is sent to) meets it
// before anything else does.
class TouchBlockFilter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        bool drop = false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // A press begins a new touch: dropped during a slide or as the second click on
            // a changed screen, handed on otherwise (also when an earlier dropped touch
            // never saw its release).
            m_dropping = slidesMoving > 0 || isSecondClickOnAChangedScreen(*static_cast<QMouseEvent *>(event));
            drop = m_dropping;
            break;
        case QEvent::MouseButtonDblClick:
            // Follows the second press of a double-click.
            m_dropping = m_dropping || slidesMoving > 0;
            drop = m_dropping;
            break;
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            if (m_dropping) {
                // The touch ends with its last button; a move with no button down belongs
                // to no touch and goes on.
                const bool down = static_cast<QMouseEvent *>(event)->buttons() != Qt::NoButton;
                drop = down || event->type() == QEvent::MouseButtonRelease;
                m_dropping = down;
            }
            break;
        default:
            break;
        }
        return drop || QObject::eventFilter(watched, event);
    }

private:
    struct Press {
        quint64 time = 0;
        QPointF global;
        Qt::MouseButton button = Qt::NoButton;
        quint64 changes = 0;
        bool valid = false;
    };

    // Pairs a person's press with the one before as Qt pairs a double-click: the same button,
    // within the double-click interval and distance. Synthetic presses (a strip handing its
    // press on to the widget beneath) are nobody's second click. The window and then the
    // widget under the pointer both receive one press: met twice, it pairs with itself, with
    // no change between.
    bool isSecondClickOnAChangedScreen(const QMouseEvent &press)
    {
        if (!press.spontaneous())
            return false;
        const Press now{press.timestamp(), press.globalPosition(), press.button(), screenChangeCount, true};
        const QStyleHints *hints = QGuiApplication::styleHints();
        const bool paired = m_last.valid && now.button == m_last.button && now.time >= m_last.time
                            && now.time - m_last.time <= quint64(hints->mouseDoubleClickInterval())
                            && (now.global - m_last.global).manhattanLength() <= hints->mouseDoubleClickDistance();
        if (paired && now.changes != m_last.changes)
            return true;
        m_last = now;
        return false;
    }

    bool m_dropping = false; // a dropped touch is still down
    Press m_last;            // the last press handed on
};

QPointer<TouchBlockFilter> touchFilter;

void watchPresses()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (touchFilter || !app)
        return;
    touchFilter = new TouchBlockFilter(app);
    app->installEventFilter(touchFilter);
}

} // namespace

TouchBlock::TouchBlock()
{
    ++slidesMoving;
    screenChanged();
}

TouchBlock::~TouchBlock() { release(); }

void TouchBlock::release()
{
    if (!m_held)
        return;
    m_held = false;
    --slidesMoving;
}

std::shared_ptr<TouchBlock> TouchBlock::hold() { return std::make_shared<TouchBlock>(); }

void TouchBlock::screenChanged()
{
    ++screenChangeCount;
    watchPresses();
}

void TouchBlock::watch() { watchPresses(); }

bool TouchBlock::isBlocking() { return slidesMoving > 0; }

} // namespace platform
