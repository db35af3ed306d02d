#pragma once

#include <QString>
#include <functional>

#include <QPushButton>
namespace platform {
class ViewController;
}

// What the audio-book screens share of their navigation bar: the white bar of the three
// tabs' first screens, and a 44 x 44 picture button in the left slot.
class BookBarLook {
public:
    BookBarLook() = delete;
    // Shown, default style, a 1 x 1 white picture as background (before appearing).
    static void showWhiteBar(platform::ViewController *screen);
    // The white picture set again (before disappearing).
    static void keepWhite(platform::ViewController *screen);
    static QPushButton *addLeftButton(platform::ViewController *screen, const QString &image, std::function<void()> action);
    // The left button that pops the screen's stack to its root, animated.
    static QPushButton *addPopToRootButton(platform::ViewController *screen);
};
