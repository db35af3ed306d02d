#pragma once

namespace platform {
class ViewController;
}
class QPushButton;

// The left bar button of every screen pushed from the contest page: the black back arrow,
// 44 x 44, popping straight back to the contest page (the root of the stack), animated.
class ContestBackButton {
public:
    ContestBackButton() = delete;
    static QPushButton *add(platform::ViewController *screen);
};
