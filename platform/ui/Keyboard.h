#pragma once

#include <QSize>
#include <QString>

namespace platform {

// The phone's on-screen keyboard, played by focus: when a text input gains focus the
// keyboard "will show" (and did show); when focus leaves text inputs it "will hide". The
// notifications carry the keyboard's frame at the bottom of the screen and its animation
// duration. Tests may post the notifications directly.
//
// Whether the device has an on-screen keyboard at all is asked here: a desktop has none (its
// keys are on the table), so the frame the notifications carry has no height there and no
// screen reserves room for one. The notifications still tell when editing begins and ends.
class Keyboard {
public:
    static constexpr int kHeight = 216; // an on-screen keyboard's height

    // Whether the device types on an on-screen keyboard: no on the desktop. Tests (and a
    // build for a device with one) set it; it goes back to the device's answer with the
    // shared instances.
    static bool isOnScreen();
    static void setOnScreen(bool onScreen);
    // The room the keyboard takes at the bottom while it is up: kHeight with an on-screen
    // keyboard, 0 without one.
    static int height();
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
