#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;

namespace testsupport {

// Reads what a person would see cut off or covered on a screen, with the real fonts at
// their real sizes:
// - a label or button whose text is wider than the room it has, unless the label ends a text
//   that does not fit with an ellipsis (platform::Label); a word-wrapped label whose lines
//   need more height than it has;
// - a control or text that an ancestor cuts at the side (tables scroll up and down, so what
//   sticks out sideways cannot be reached), except inside a view that scrolls sideways or a
//   container that slides aside on purpose (a drawer's centre while a drawer is open), and
//   for controls allowed a few points past the side (a layout that places them there);
// - two visible sibling widgets whose frames overlap inside their parent, unless the pair is
//   allowed (a layout that places one over the other on purpose).
// A widget is named "Class#objectName" (or "Class" without a name); a fault reads with the
// chain of names from the top-level widget down.
class LayoutCheck {
public:
    struct AllowedOverlap {
        QString ancestor; // a name that some ancestor of the pair carries; empty: anywhere
        QString first;    // the names of the two siblings, in either order; "*" for any
        QString second;
        QString why;
    };

    struct AllowedCut {
        QString widget; // the control's name
        int points;     // how much of its width may be out of view
        QString why;
    };

    static QStringList clippedTexts(QWidget *root);
    static QStringList cutAtTheSide(QWidget *root, const QStringList &slidingContainers,
                                    const QList<AllowedCut> &allowed = {});
    static QStringList overlaps(QWidget *root, const QList<AllowedOverlap> &allowed);
    // Toasts and overlays on show under root whose words cannot be read as drawn: the
    // label's area, as the window paints it, needs light strokes on the dark box (a
    // screen's style sheet painting the label white, or its words dark, fails).
    static QStringList unreadableOverlays(QWidget *root);
    // Title bar buttons whose picture (an icon, or a border image of the button's style
    // sheet) is shown at more than twice or less than half its pixels in either direction:
    // a picture of words shrunk that far cannot be read, and one stretched that far blurs.
    static QStringList scaledBarPictures(QWidget *root);
    // Title bar buttons (and the buttons named in standIns, which a screen floats over its
    // page in place of a bar's) whose title or picture a person cannot make out on the
    // ground behind it: fewer than kInkedPixels of the button's pixels, as its window
    // paints them, stand out from its ground by kLeastContrast (a white picture on a white
    // bar, red words on a red or orange bar).
    static QStringList faintBarItems(QWidget *root, const QStringList &standIns = {});
    // Title bar items whose picture or words a person sees run into the window's side: a
    // pixel that stands out from the bar (by kLeastContrast) lies within kSideRoom points of
    // the window's left or right edge (the phone's bars keep 8), so the picture's border or
    // the last stroke of its words reads as cut.
    static QStringList barItemsAtTheSide(QWidget *root);
    static constexpr int kSideRoom = 6;
    static constexpr double kLeastContrast = 2.0;
    static constexpr int kInkedPixels = 20;
    // How a widget's area reads as its window paints it: the ground (the colour most of its
    // pixels show), how many pixels stand out from it by kLeastContrast, and the contrast
    // ratio of the one that stands out most (1 to 21, as relative luminances compare).
    struct Ink {
        QColor ground;
        int inked = 0;
        double strongest = 1;
    };
    static Ink inkOf(QWidget *w);
    // How much of a label's words its window draws where the label stands, within area
    // (window coordinates): the label's strokes as it paints itself (its pixels that stand
    // out from its own ground by kLeastContrast), how many of them stand out at the same
    // places in the window's picture, and how many pixels the window shows in another colour
    // than its ground among the words (within 2 points of what the label draws) where the
    // label draws nothing: something else there, however light. A label an ancestor cuts
    // off, something covers or that lies outside area draws none of its strokes there.
    struct Words {
        int strokes = 0;
        int drawn = 0;
        int foreign = 0;
    };
    static Words wordsDrawn(QLabel *label, QRect area);
    static double contrastRatio(QColor a, QColor b);
    // The shares (0 to 1) of light and dark pixels in the widget's area as its window
    // paints it: a white picture or white words need light strokes on a dark enough ground.
    struct Shades {
        double light = 0; // grey above lightAbove
        double dark = 0;  // grey below darkBelow
    };
    static Shades shadesOf(QWidget *w, int lightAbove = 190, int darkBelow = 90);

    static QString nameOf(const QWidget *w);
    static QString pathOf(const QWidget *w);
};

} // namespace testsupport
