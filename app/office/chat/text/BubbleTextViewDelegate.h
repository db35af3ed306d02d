#pragma once

#include "platform/ui/LinkDetector.h"

#include <QColor>

class BubbleTextView;

// What a bubble text view asks about its links. Both operations are optional: the view asks
// only when the matching respondsTo...() answers true.
class BubbleTextViewDelegate {
public:
    virtual ~BubbleTextViewDelegate() = default;

    virtual bool respondsToShouldFollowLink() const { return false; }
    // Whether a tapped link is opened.
    virtual bool attributedLabel(BubbleTextView *label, const platform::TextCheckingResult &link) { return true; }

    virtual bool respondsToColorForLink() const { return false; }
    // The link's colour (an invalid colour: none); may change the underline style (0 none,
    // 1 single).
    virtual QColor colorForLink(const platform::TextCheckingResult &link, int *underlineStyle) { return {}; }
};
