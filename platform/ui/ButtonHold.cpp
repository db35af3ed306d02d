/*
 * Blocks clicks on a button while at least one hold on it exists. The count of holds lives in a
 * dynamic property of the button, and one event filter shared by all buttons reads it for each
 * event. Constructing a hold raises the count and release() lowers it.
 */
#include "platform/ui/ButtonHold.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>

namespace platform {

namespace {
const char *const kHolds = "platformButtonHolds";

// Eats what would press a held button: the mouse and the keys that click it.
class HeldFilter : public QObject {
public:
    static HeldFilter *instance()
    {
        static HeldFilter *filter = new HeldFilter;
        return filter;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter stays installed after the last release; with a count of 0 it lets everything
        // through.
        if (!ButtonHold::isHeld(qobject_cast<QAbstractButton *>(watched)))
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const int key = static_cast<QKeyEvent *>(event)->key();
            return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Select;
        }
        default:
            return false;
        }
    }
};

int holds(const QAbstractButton *button) { return button ? button->property(kHolds).toInt() : 0; }
} // namespace

ButtonHold::ButtonHold(QAbstractButton *button) : m_button(button)
{
    if (!button)
        return;
    // Nested holds need the filter just once, and installing it anew puts it ahead of filters
    // added since, as Qt asks the latest first.
    button->removeEventFilter(HeldFilter::instance());
    button->installEventFilter(HeldFilter::instance());
    button->setProperty(kHolds, holds(button) + 1);
}

std::shared_ptr<ButtonHold> ButtonHold::hold(QAbstractButton *button)
{
    return std::shared_ptr<ButtonHold>(new ButtonHold(button));
}

bool ButtonHold::isHeld(const QAbstractButton *button) { return holds(button) > 0; }

ButtonHold::~ButtonHold() { release(); }

void ButtonHold::release()
{
    if (!m_button)
        return;
    m_button->setProperty(kHolds, qMax(0, holds(m_button) - 1));
    // Clearing the pointer makes a second release(), such as the destructor's after an explicit
    // one, do nothing, so a hold gives back only its own count.
    m_button = nullptr;
}

} // namespace platform
