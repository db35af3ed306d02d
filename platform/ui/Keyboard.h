#pragma once

#include <QSize>
#include <QString>

namespace platform {

// The phone's on-screen keyboard, played by focus: when a text input gains focus the
// keyboard "will show" (and did show); when focus leaves text inputs it "will hide". The
// notifications carry the keyboard's frame at the bottom of the screen and its animation
// duration. Tests may post the notifications directly.
class Keyboard {
public:
    static constexpr int kHeight = 216;
    static QString willShowNotification() { return QStringLiteral("UIKeyboardWillShowNotification"); }
    static QString didShowNotification() { return QStringLiteral("UIKeyboardDidShowNotification"); }
    static QString willHideNotification() { return QStringLiteral("UIKeyboardWillHideNotification"); }
    static QString didHideNotification() { return QStringLiteral("UIKeyboardDidHideNotification"); }
    static QString willChangeFrameNotification() { return QStringLiteral("UIKeyboardWillChangeFrameNotification"); }
    // userInfo keys: the end frame (QRect) and the duration in seconds (double).
    static QString frameEndKey() { return QStringLiteral("UIKeyboardFrameEndUserInfoKey"); }
    static QString durationKey() { return QStringLiteral("UIKeyboardAnimationDurationUserInfoKey"); }

    // Starts following focus (once per process); the keyboard rises from the bottom of a
    // screen of this size.
    static void install(QSize screenSize);
    static bool isVisible();
    static void postShow();
    static void postHide();
};

} // namespace platform
