#include "platform/ui/NextFrame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace platform {

namespace {

// Waits for one frame: each repaint of a window is one UpdateRequest to its top-level
// widget, which paints and flushes the window when it is handled. The work is queued then,
// so it runs once that handling has returned.
class FrameWaiter final : public QObject {
public:
    // A child of its context: it goes with it, unrun (with the application at the end when
    // that is the context).
    FrameWaiter(QObject *context, std::function<void()> run, int atMostMs) : QObject(context), m_run(std::move(run))
    {
        QCoreApplication::instance()->installEventFilter(this);
        QTimer::singleShot(atMostMs, this, [this] { finish(); });
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::UpdateRequest && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->isWindow())
            QTimer::singleShot(0, this, [this] { finish(); });
        return false;
    }

private:
    void finish()
    {
        if (m_done)
            return;
        m_done = true;
        QCoreApplication::instance()->removeEventFilter(this);
        deleteLater();
        if (m_run)
            m_run();
    }

    std::function<void()> m_run;
    bool m_done = false;
};

} // namespace

void NextFrame::then(QObject *context, std::function<void()> run, int atMostMs)
{
    if (!QCoreApplication::instance() || !context)
        return;
    new FrameWaiter(context, std::move(run), atMostMs);
}

} // namespace platform
