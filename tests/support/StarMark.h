#pragma once

#include <QString>

class QWidget;

namespace testsupport {

// Which collect star a button shows, read from its pixels as its window paints them (not from
// the picture's name): a filled star stands out from the button's ground in its middle too, an
// empty one only along its outline.
class StarMark {
public:
    StarMark() = delete;
    // "filled", "empty", or "none" when nothing on the button stands out from its ground.
    static QString on(QWidget *button);
};

} // namespace testsupport
