#pragma once

#include <QString>

class QWidget;

namespace testsupport {

// Which media mark a button shows, read from its pixels as its window paints them (not from
// the picture's name): along the middle of its middle row, the strokes that stand out from the button's
// ground make one run for a play triangle and two for the bars of a pause.
class PlayMark {
public:
    PlayMark() = delete;
    // "play", "pause", or "none (N runs)" for anything else.
    static QString on(QWidget *button);
};

} // namespace testsupport
