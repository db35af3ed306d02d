#pragma once

#include <memory>

namespace platform {

// Touches a person did not mean for the screen that now shows.
//
// While a screen slides in or out (a push or pop, a presentation or its dismissal, a drawer
// opening or closing) the phone hands no touch on: a tap on a moving screen would act on
// whatever passes under the finger at that moment, such as the second click of a
// double-click on a way back opening the menu of the screen below. A touch that begins
// during a slide is dropped whole: its press, double-click, moves and release, even when the
// release comes after the slide has ended. A touch that began before the slide goes on to
// its end, so a swipe whose release starts a slide, or a drag under way, finishes as it
// began.
//
// A screen can also change at once (a menu row making a new screen the drawer's centre, a
// push without animation). The second click of a double-click whose first click changed the
// screen is dropped the same way: it was aimed at the screen that was there, not at a row of
// the list that replaced it. Two clicks on a screen that stays both act.
//
// The mouse plays the finger; keys and the wheel are left alone. Main thread only, like
// every widget.
class TouchBlock {
public:
    // Holds touches back until released: for as long as a slide moves.
    TouchBlock();
    ~TouchBlock(); // releases the block if release() was not called
    TouchBlock(const TouchBlock &) = delete;
    TouchBlock &operator=(const TouchBlock &) = delete;

    // Ends this block; later calls do nothing.
    void release();

    // A block for a slide's completion to carry: the completion releases it when the slide
    // arrives, and should the completion never run (the slide stopped, its screen gone),
    // the block ends when the last copy of it goes. Counts as a change of screen.
    static std::shared_ptr<TouchBlock> hold();

    // Told by the containers whenever what they show changes, with or without a slide.
    static void screenChanged();
    // Starts watching presses, once per application (every screen asks when it is made), so
    // that the first click of a double-click is known before it changes a screen.
    static void watch();

    // Whether a slide holds touches back now.
    static bool isBlocking();

private:
    bool m_held = true;
};

} // namespace platform
