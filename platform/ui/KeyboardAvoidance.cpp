/*
 * Two observers keep the remembered keyboard height current and send the form back to its top; the
 * start of editing combines that height with the layout to decide whether, and how far, to scroll.
 */
#include "platform/ui/KeyboardAvoidance.h"

#include "platform/app/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ScrollView.h"

#include <QRect>

namespace platform {

KeyboardAvoidance::KeyboardAvoidance(ScrollView *form, Layout layout, QObject *owner)
    : QObject(owner), m_form(form), m_layout(layout), m_keyboardHeight(Keyboard::height())
{
    auto &center = NotificationCenter::defaultCenter();
    center.addObserver(this, Keyboard::willShowNotification(),
                       [this](const Notification &n) { keyboardWillShow(n.userInfo); });
    center.addObserver(this, Keyboard::willHideNotification(), [this](const Notification &) { keyboardWillHide(); });
}

void KeyboardAvoidance::keyboardWillShow(const QVariantMap &userInfo)
{
    // A missing frame reads as a null rectangle, and one without height is invalid too; either
    // leaves the remembered height alone.
    const QRect end = userInfo.value(Keyboard::frameEndKey()).toRect();
    if (end.isValid())
        m_keyboardHeight = end.height();
}

void KeyboardAvoidance::keyboardWillHide()
{
    if (m_form)
        m_form->setContentOffset(QPoint(0, 0), false);
}

void KeyboardAvoidance::fieldDidBeginEditing(const QWidget *field)
{
    if (!m_form || !field)
        return;
    // With field top 300, room 40, keyboard 216 and visible height 504 the overshoot is 52; an
    // extra of 10 scrolls to 62.
    const double overshoot = field->geometry().y() + m_layout.fieldRoom + m_keyboardHeight - m_layout.visibleHeight;
    if (overshoot > 0)
        m_form->setContentOffset(QPoint(0, int(overshoot + m_layout.extra)), true);
}

} // namespace platform
