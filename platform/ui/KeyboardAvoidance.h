#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantMap>

namespace platform {

class ScrollView;

// Keeps a form's field above the keyboard. It follows the keyboard's notifications while it
// lives (a child of the screen), remembers the keyboard's height (Keyboard::height() until a
// "will show" carries a frame) and, when a field begins editing, scrolls the form so that the
// field's line clears the keyboard:
//
//   overshoot = field top + fieldRoom + keyboard height - visibleHeight
//
// and when it is above 0 the form scrolls, animated, to overshoot + extra. When the keyboard
// hides, the form returns to its top at once.
class KeyboardAvoidance : public QObject {
    Q_OBJECT
public:
    struct Layout {
        int visibleHeight; // the screen's height less the bars above the form
        int fieldRoom;     // room below a field's top that must stay above the keyboard
        int extra;         // scrolled beyond the overshoot
    };

    KeyboardAvoidance(ScrollView *form, Layout layout, QObject *owner);

    double keyboardHeight() const { return m_keyboardHeight; }
    void fieldDidBeginEditing(const QWidget *field);
    // What the keyboard's notifications do; the screens' own handlers call these.
    void keyboardWillShow(const QVariantMap &userInfo);
    void keyboardWillHide();

private:
    QPointer<ScrollView> m_form;
    Layout m_layout;
    double m_keyboardHeight;
};

} // namespace platform
