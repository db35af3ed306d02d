/*
 * Finds layout faults in a widget tree, partly from sizes and positions and partly from pixels
 * grabbed from the window. The checks that return a list give a line for each fault, so an empty
 * list means that none was found; nameOf and pathOf supply the widget names in these lines. The
 * pixel checks grab from the window and not from the widget alone, so parents' backgrounds and
 * anything lying on top count as a person would see them. Most contrast is taken against the
 * ground, the commonest colour in the grabbed picture. Sizes and pixels are read as they stand, so
 * the layout must have settled before a call.
 */
#include "support/LayoutCheck.h"

#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ScrollView.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QLineEdit>
#include <QLabel>
#include <QImage>
#include <QImageReader>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QtMath>
#include <cmath>

namespace testsupport {

namespace {

// isVisibleTo asks whether the widget would show if root did, so the tree can be measured even
// while root itself is not on screen.
bool shown(const QWidget *w, const QWidget *root)
{
    return w->isVisibleTo(root) && !w->size().isEmpty();
}

// The room a label gives its text: its contents less margin and indent.
QRect textRoom(const QLabel *label)
{
    QRect r = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    if (label->indent() > 0)
        r.adjust(label->indent(), 0, 0, 0);
    return r;
}

// With AutoText the label decides from the text itself, so the same guess is made here; otherwise
// tags would be measured as if they were words.
bool isRich(const QLabel *label)
{
    return label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

// The width of the label's text on one line, as the label would lay it out.
int oneLineWidth(const QLabel *label)
{
    if (!isRich(label)) {
        // Line breaks in plain text start new lines, so the widest line counts and not their sum.
        int widest = 0;
        for (const QString &line : label->text().split(QLatin1Char('\n')))
            widest = qMax(widest, label->fontMetrics().horizontalAdvance(line));
        return widest;
    }
    QTextDocument doc;
    doc.setDefaultFont(label->font());
    // A QTextDocument has a margin by default, which would be added to the width on both sides.
    doc.setDocumentMargin(0);
    doc.setHtml(label->text());
    // Rounded up, since a fraction of a point still needs a whole one.
    return qCeil(doc.idealWidth());
}

// Returns an empty string when the text fits. Wrapped text is judged by its height alone; other
// text first by the height of its ink, if it is a single line, and then by its width. A label
// without text, or one that shows a picture, is not judged.
QString labelFault(const QLabel *label)
{
    if (label->text().isEmpty() || !label->pixmap().isNull())
        return {};
    const QRect room = textRoom(label);
    // A label that ends what does not fit with an ellipsis shows no cut text.
    if (auto *eliding = qobject_cast<const platform::Label *>(label); eliding && eliding->isTruncated())
        return {};
    if (label->wordWrap()) {
        // The height the wrapped text takes at the label's present width. One point too few is let
        // pass: 41 needed in 40 is accepted, 42 is not.
        const int needed = label->heightForWidth(label->width());
        if (needed > label->height() + 1)
            return QStringLiteral("needs %1 points of height, has %2").arg(needed).arg(label->height());
        return {};
    }
    // The ink of one line, placed as the label places the line, must lie inside it.
    if (!label->text().contains(QLatin1Char('\n'))) {
        const QFontMetrics fm = label->fontMetrics();
        const Qt::Alignment v = label->alignment() & Qt::AlignVertical_Mask;
        const int lineTop = v == Qt::AlignTop ? room.top()
            : v == Qt::AlignBottom            ? room.bottom() + 1 - fm.height()
                                              : room.top() + (room.height() - fm.height()) / 2;
        const QString plain = isRich(label) ? QTextDocumentFragment::fromHtml(label->text()).toPlainText() : label->text();
        // tightBoundingRect measures from the baseline, so the ink is moved down by the line's top
        // and the ascent: with a line top of 2 and an ascent of 12, ink that starts 9 above the
        // baseline starts at row 5.
        const QRect ink = fm.tightBoundingRect(plain).translated(0, lineTop + fm.ascent());
        // One row outside is let pass at either end: in a height of 20, ink from -1 to 20 is
        // accepted, while a start at -2 or an end at 21 is a fault.
        if (ink.top() < -1 || ink.bottom() > label->height())
            return QStringLiteral("draws from %1 to %2 in %3 points of height")
                .arg(ink.top()).arg(ink.bottom()).arg(label->height());
    }
    const int needed = oneLineWidth(label);
    if (needed <= room.width())
        return {};
    return QStringLiteral("needs %1 points of width, has %2").arg(needed).arg(room.width());
}

// Counts the least a button needs, its text and its icon side by side, without padding or a gap
// between them. A text of 50 with an icon of 20 needs 70 points.
QString buttonFault(const QAbstractButton *button)
{
    if (button->text().isEmpty())
        return {};
    int needed = button->fontMetrics().horizontalAdvance(button->text());
    if (!button->icon().isNull())
        needed += button->iconSize().width();
    if (needed <= button->width())
        return {};
    return QStringLiteral("needs %1 points of width, has %2").arg(needed).arg(button->width());
}

// Apart from the star, the whole name must agree, object name included: "QLabel" matches a label
// without an object name, but not "QLabel#title".
bool matches(const QString &pattern, const QWidget *w)
{
    return pattern == QLatin1String("*") || pattern == LayoutCheck::nameOf(w);
}

// Looser than matches: the bare class name also fits an ancestor that has an object name. The
// widget itself is not looked at, and the search goes on past the checked root up to the window.
bool hasAncestorNamed(const QWidget *w, const QString &name)
{
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (name == LayoutCheck::nameOf(p) || name == QString::fromLatin1(p->metaObject()->className()))
            return true;
    return false;
}

// The two widgets may stand in either order in an entry. Only the ancestors of the first are
// searched, which is enough because overlaps passes siblings, whose ancestors are the same.
bool allowed(const QWidget *a, const QWidget *b, const QList<LayoutCheck::AllowedOverlap> &list)
{
    for (const LayoutCheck::AllowedOverlap &entry : list) {
        if (!entry.ancestor.isEmpty() && !hasAncestorNamed(a, entry.ancestor))
            continue;
        if ((matches(entry.first, a) && matches(entry.second, b)) || (matches(entry.first, b) && matches(entry.second, a)))
            return true;
    }
    return false;
}

} // namespace

// The class name, followed by # and the object name if there is one, as in "QLabel#title".
// Exceptions are matched against this exact form, so a changed object name needs its exceptions
// changed too.
QString LayoutCheck::nameOf(const QWidget *w)
{
    const QString cls = QString::fromLatin1(w->metaObject()->className());
    return w->objectName().isEmpty() ? cls : cls + QLatin1Char('#') + w->objectName();
}

// Outermost first, and up to the window rather than just to the checked root.
QString LayoutCheck::pathOf(const QWidget *w)
{
    QStringList names;
    for (const QWidget *p = w; p; p = p->parentWidget())
        names.prepend(nameOf(p));
    return names.join(QLatin1String(" > "));
}

// findChildren gives the descendants only, so root's own text is not judged. What is neither a
// label nor a button leaves the fault empty and passes.
QStringList LayoutCheck::clippedTexts(QWidget *root)
{
    QStringList faults;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (!shown(w, root))
            continue;
        QString fault;
        QString text;
        if (auto *label = qobject_cast<QLabel *>(w)) {
            fault = labelFault(label);
            text = label->text();
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            fault = buttonFault(button);
            text = button->text();
        }
        if (!fault.isEmpty())
            faults.append(QStringLiteral("%1 \"%2\" %3").arg(pathOf(w), text, fault));
    }
    return faults;
}

// Takes the widget's horizontal span in root's coordinates and narrows it by each parent's span on
// the way up to root; what is left is the visible width. A button 100 wide at x 260 in a root 320
// wide keeps 260 to 320, so it shows 60 points and is a fault unless an exception lets it miss 40.
QStringList LayoutCheck::cutAtTheSide(QWidget *root, const QStringList &slidingContainers,
                                      const QList<AllowedCut> &allowed)
{
    QStringList faults;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (!shown(w, root))
            continue;
        auto *label = qobject_cast<QLabel *>(w);
        // Only what a person reads or operates is judged; plain containers may reach past the
        // side.
        const bool control = qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w)
            || qobject_cast<QAbstractSlider *>(w) || (label && !label->text().isEmpty());
        if (!control)
            continue;
        const int left = w->mapTo(root, QPoint(0, 0)).x();
        int from = left;
        int to = left + w->width();
        // child follows one step behind p, because the viewport test below needs the widget
        // directly inside it. The climb also ends once nothing of the span is left.
        for (QWidget *child = w, *p = w->parentWidget(); p && from < to; child = p, p = p->parentWidget()) {
            // Leaving the loop here or at a scroller spares the widget the cuts of this parent and
            // those further out, but keeps the cuts already made by parents inside it.
            if (slidingContainers.contains(nameOf(p)))
                break;
            auto *scroll = qobject_cast<platform::ScrollView *>(p);
            if (scroll && scroll->contentView()->width() > scroll->width())
                break; // sideways scrolling brings it into view
            auto *area = qobject_cast<QAbstractScrollArea *>(p->parentWidget());
            if (area && area->viewport() == p && child->width() > p->width())
                break; // so does a scroll area's viewport narrower than what it shows
            const int pLeft = p == root ? 0 : p->mapTo(root, QPoint(0, 0)).x();
            from = qMax(from, pLeft);
            to = qMin(to, pLeft + p->width());
            if (p == root)
                break;
        }
        // A widget wholly outside a parent ends with to below from, which counts as nothing seen.
        const int seen = qMax(0, to - from);
        // If several exceptions name the same widget, the most generous one counts.
        int mayMiss = 0;
        for (const AllowedCut &cut : allowed) {
            if (cut.widget == nameOf(w))
                mayMiss = qMax(mayMiss, cut.points);
        }
        if (seen < w->width() - mayMiss)
            faults.append(QStringLiteral("%1 shows %2 of its %3 points of width").arg(pathOf(w)).arg(seen).arg(w->width()));
    }
    return faults;
}

// Compares the children of each parent in pairs, root's own included. Widgets with different
// parents are not compared with each other, so a child that reaches out of its parent over a
// neighbour is not reported here.
QStringList LayoutCheck::overlaps(QWidget *root, const QList<AllowedOverlap> &allowedPairs)
{
    QStringList faults;
    QList<QWidget *> parents{root};
    parents.append(root->findChildren<QWidget *>());
    for (QWidget *parent : parents) {
        // Root is taken without the test, which would turn it away while it is not shown itself.
        if (parent != root && !shown(parent, root))
            continue;
        // A child that is a window, such as a dialog, has its geometry in screen coordinates and
        // does not lie inside the parent, so it is left out.
        QList<QWidget *> children;
        for (QObject *o : parent->children())
            if (auto *w = qobject_cast<QWidget *>(o); w && !w->isWindow() && shown(w, root))
                children.append(w);
        for (int i = 0; i < children.size(); ++i) {
            // Cut to the parent's rectangle, since what lies outside it is not drawn and cannot
            // collide to the eye.
            const QRect a = children[i]->geometry() & parent->rect();
            for (int j = i + 1; j < children.size(); ++j) {
                // Neighbours that only touch share nothing: a child 50 wide at x 0 ends in column
                // 49, the next one starts at 50.
                const QRect both = a & (children[j]->geometry() & parent->rect());
                if (both.isEmpty() || allowed(children[i], children[j], allowedPairs))
                    continue;
                faults.append(QStringLiteral("%1 and %2 overlap in %3 (%4x%5 at %6,%7)")
                                  .arg(nameOf(children[i]), nameOf(children[j]), pathOf(parent))
                                  .arg(both.width()).arg(both.height()).arg(both.x()).arg(both.y()));
            }
        }
    }
    return faults;
}

QStringList LayoutCheck::scaledBarPictures(QWidget *root)
{
    QStringList faults;
    // An empty size on either side, as for a picture file that cannot be read, gives no ratio and
    // is passed over.
    const auto check = [&faults](const QWidget *button, const QString &what, QSize picture, QSize drawn) {
        if (picture.isEmpty() || drawn.isEmpty())
            return;
        const double sx = double(picture.width()) / drawn.width();
        const double sy = double(picture.height()) / drawn.height();
        // Each direction is held to between half and twice the drawn size. A picture of 88 x 88
        // drawn at 44 x 44 gives 2.0 and passes; one 20 wide drawn 44 wide gives about 0.45 and is
        // a fault.
        if (qMax(sx, sy) > 2.0 || qMin(sx, sy) < 0.5)
            faults << QStringLiteral("%1: %2 of %3 x %4 pixels drawn at %5 x %6")
                          .arg(pathOf(button), what)
                          .arg(picture.width()).arg(picture.height())
                          .arg(drawn.width()).arg(drawn.height());
    };
    // Captures what stands between the brackets of url(). It is run on the button's own style
    // sheet, so a border image set by a parent's sheet is not found.
    static const QRegularExpression borderImage(QStringLiteral("border-image\\s*:\\s*url\\(([^)]+)\\)"));
    for (auto *bar : root->findChildren<platform::NavigationBar *>()) {
        if (!shown(bar, root))
            continue;
        for (auto *button : bar->findChildren<QAbstractButton *>()) {
            if (!shown(button, root))
                continue;
            const QIcon icon = button->icon();
            // An icon that names no sizes offers nothing to compare. Otherwise the first size
            // listed stands for the picture.
            if (!icon.isNull() && !icon.availableSizes().isEmpty()) {
                // An icon keeps its shape and is never drawn larger than it is.
                const QSize picture = icon.availableSizes().first();
                check(button, QStringLiteral("icon"), picture, icon.actualSize(button->iconSize()));
            }
            const auto match = borderImage.match(button->styleSheet());
            if (match.hasMatch()) {
                // A border image fills the button, stretched either way.
                QString path = match.captured(1).trimmed();
                // Quotes around the path belong to the style sheet and not to the file name.
                if (path.size() > 1 && (path.startsWith(QLatin1Char('"')) || path.startsWith(QLatin1Char('\''))))
                    path = path.mid(1, path.size() - 2);
                check(button, QStringLiteral("border image"), QImageReader(path).size(), button->size());
            }
        }
    }
    return faults;
}

// Judges the buttons of the bars on show, and besides them the buttons whose object name is in
// standIns. These are bare object names, without the class that nameOf puts in front.
QStringList LayoutCheck::faintBarItems(QWidget *root, const QStringList &standIns)
{
    QList<QAbstractButton *> items;
    for (auto *bar : root->findChildren<platform::NavigationBar *>())
        if (shown(bar, root))
            items.append(bar->findChildren<QAbstractButton *>());
    for (const QString &name : standIns)
        items.append(root->findChildren<QAbstractButton *>(name));
    QStringList faults;
    // A button can be found both in a bar and through standIns; it is judged once.
    QSet<QAbstractButton *> seen;
    for (QAbstractButton *button : items) {
        if (seen.contains(button) || !shown(button, root) || (button->icon().isNull() && button->text().isEmpty()))
            continue;
        seen.insert(button);
        // A bar the open side menu has pushed out of the window is not on show: what lies
        // outside the window grabs as black and would read as a faint picture.
        QWidget *top = button->window();
        // The whole button has to lie inside the window, so one that is partly pushed out is
        // skipped as well.
        if (!top->rect().contains(QRect(button->mapTo(top, QPoint(0, 0)), button->size())))
            continue;
        // Nor is one under something else, such as an alert that dims the whole window: a
        // person reads the alert, and the dimmed bar grabs as faint.
        QWidget *atCentre = top->childAt(button->mapTo(top, button->rect().center()));
        // The button's own children and its ancestors do not count as covering it; any other
        // widget at its centre does.
        if (atCentre && atCentre != button && !button->isAncestorOf(atCentre) && !atCentre->isAncestorOf(button))
            continue;
        // The number of pixels that stand out decides; the strongest ratio and the ground serve
        // the message, so that a reader can tell a pale picture from a tiny one.
        const Ink ink = inkOf(button);
        if (ink.inked < kInkedPixels)
            faults << QStringLiteral("%1: %2 at most %3:1 against its ground %4 (%5 pixels stand out)")
                          .arg(pathOf(button),
                               button->text().isEmpty() ? QStringLiteral("picture") : QStringLiteral("\"%1\"").arg(button->text()))
                          .arg(ink.strongest, 0, 'f', 1)
                          .arg(ink.ground.name())
                          .arg(ink.inked);
    }
    return faults;
}

// Measures where the left and right views of a bar really draw, not where their rectangles lie,
// since a view may have empty room of its own at the window's edge.
QStringList LayoutCheck::barItemsAtTheSide(QWidget *root)
{
    QStringList faults;
    for (auto *bar : root->findChildren<platform::NavigationBar *>()) {
        if (!shown(bar, root))
            continue;
        QWidget *top = bar->window();
        for (QWidget *item : {bar->leftView(), bar->rightView()}) {
            if (!item || !shown(item, root))
                continue;
            const QRect area(item->mapTo(top, QPoint(0, 0)), item->size());
            // The bar's ground at the item's height, at the middle of the window (under the
            // title's gap or words either side, so the colour most pixels show).
            const QImage shot = top->grab(QRect(0, area.y(), top->width(), area.height())).toImage();
            // Alpha is set to full before counting, so pixels that differ in nothing else count as
            // one colour.
            QHash<QRgb, int> counts;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    ++counts[shot.pixel(x, y) | 0xff000000u];
            QRgb ground = 0;
            int most = 0;
            for (auto it = counts.cbegin(); it != counts.cend(); ++it)
                if (it.value() > most) {
                    most = it.value();
                    ground = it.key();
                }
            // Both start beyond any column of the window, so the first pixel that stands out sets
            // them. If right is still -1 afterwards, the item drew nothing that stands out and
            // there is no place to judge.
            int left = top->width(), right = -1;
            // The strip was grabbed across the whole window, so its columns are the window's x and
            // its rows count from the item's top. The columns are kept within the window, as the
            // item may reach past it.
            for (int y = 0; y < shot.height(); ++y)
                for (int x = qMax(0, area.left()); x <= qMin(top->width() - 1, area.right()); ++x)
                    if (contrastRatio(QColor::fromRgb(shot.pixel(x, y)), QColor::fromRgb(ground)) >= kLeastContrast) {
                        left = qMin(left, x);
                        right = qMax(right, x);
                    }
            if (right < 0)
                continue;
            // Asks for kSideRoom free columns on both sides. If that were 8 in a window 320 wide,
            // drawing might begin at column 8 and had to end by 311, leaving 312 to 319 free.
            if (left < kSideRoom || right > top->width() - 1 - kSideRoom)
                faults << QStringLiteral("%1: drawn from x %2 to %3 in a window %4 wide")
                              .arg(pathOf(item))
                              .arg(left)
                              .arg(right)
                              .arg(top->width());
        }
    }
    return faults;
}

// Turns each colour into its relative luminance, from 0 to 1, and divides the lighter by the
// darker. The order of the two does not matter: equal colours give 1, black and white give 1.05 /
// 0.05 = 21.
double LayoutCheck::contrastRatio(QColor a, QColor b)
{
    const auto luminance = [](QColor c) {
        const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

namespace {

// How often each colour shows in a picture, opaque.
QHash<QRgb, int> colourCounts(const QImage &shot)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            ++counts[shot.pixel(x, y) | 0xff000000u];
    return counts;
}

// The colour most pixels show.
QColor groundOf(const QHash<QRgb, int> &counts)
{
    // Stays an invalid colour if there are no pixels. Between equal counts the first one met wins,
    // and a QHash promises no order.
    QColor ground;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            ground = QColor::fromRgb(it.key());
        }
    return ground;
}

} // namespace

// Works from the colour counts rather than pixel by pixel, so the contrast is worked out once for
// each colour and then weighed by its pixels. With 900 pixels of ground, 60 of strong strokes and
// 40 of faint edges, inked is 60.
LayoutCheck::Ink LayoutCheck::inkOf(QWidget *w)
{
    QWidget *top = w->window();
    const QImage shot = top->grab(QRect(w->mapTo(top, QPoint(0, 0)), w->size())).toImage();
    const QHash<QRgb, int> counts = colourCounts(shot);
    Ink ink;
    ink.ground = groundOf(counts);
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double ratio = contrastRatio(QColor::fromRgb(it.key()), ink.ground);
        ink.strongest = qMax(ink.strongest, ratio);
        if (ratio >= kLeastContrast)
            ink.inked += it.value();
    }
    return ink;
}

// Compares the label grabbed alone with the same place grabbed from the window, which shows
// whether its words come through what lies around and over them. area is in the window's
// coordinates. All counts stay 0 if nothing of the label lies inside it.
LayoutCheck::Words LayoutCheck::wordsDrawn(QLabel *label, QRect area)
{
    QWidget *top = label->window();
    const QPoint at = label->mapTo(top, QPoint(0, 0));
    const QRect seen = QRect(at, label->size()) & area & top->rect();
    Words words;
    if (seen.isEmpty())
        return words;
    // The label's own grab wants its own coordinates, hence the shift back by its place in the
    // window.
    const QImage own = label->grab(seen.translated(-at)).toImage();
    const QImage shot = top->grab(seen).toImage();
    // The two pictures are compared pixel by pixel below, which needs equal sizes.
    if (own.size() != shot.size())
        return words;
    // Each picture is measured against its own ground, because the label alone may be drawn on
    // another background than the one it has in the window.
    const QColor ownGround = groundOf(colourCounts(own));
    const QColor shotGround = groundOf(colourCounts(shot));
    // A colour other than the ground, by more than the rounding of a blend.
    const auto differs = [](QColor a, QColor b) {
        // Adds up the steps of the three channels: 4 in each makes 12 and still counts as the same
        // colour, 13 in all does not.
        return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) > 12;
    };
    // The words' own box: where the label draws anything, and a little room around it.
    QRect box;
    for (int y = 0; y < own.height(); ++y)
        for (int x = 0; x < own.width(); ++x)
            if (differs(QColor::fromRgb(own.pixel(x, y)), ownGround))
                box |= QRect(x, y, 1, 1);
    // The added room is cut back to the picture, so the box stays inside the label.
    box = box.adjusted(-2, -2, 2, 2) & own.rect();
    for (int y = 0; y < own.height(); ++y)
        for (int x = 0; x < own.width(); ++x) {
            const QColor mine = QColor::fromRgb(own.pixel(x, y));
            const QColor seenThere = QColor::fromRgb(shot.pixel(x, y));
            // A stroke is a pixel that clearly stands out when the label is drawn alone. It counts
            // as drawn if the window's pixel there stands out too, so drawn falls behind strokes
            // where something hides the words.
            const bool stroke = contrastRatio(mine, ownGround) >= kLeastContrast;
            words.strokes += stroke;
            words.drawn += stroke && contrastRatio(seenThere, shotGround) >= kLeastContrast;
            // Among the words, where the label draws nothing at all (not even a stroke's soft edge).
            words.foreign += box.contains(x, y) && !differs(mine, ownGround) && differs(seenThere, shotGround);
        }
    return words;
}

QStringList LayoutCheck::unreadableOverlays(QWidget *root)
{
    QStringList faults;
    for (platform::ProgressHUD *hud : root->findChildren<platform::ProgressHUD *>()) {
        // isVisible and not shown, as the overlay's pixels are judged and it has to be really on
        // show.
        if (!hud->isVisible() || hud->labelText().isEmpty())
            continue;
        auto *label = hud->findChild<QLabel *>(QStringLiteral("progressHUDLabel"));
        // An overlay that has a text but no visible label for it is a fault in itself, with no
        // pixels to measure.
        if (!label || !label->isVisible() || label->size().isEmpty()) {
            faults.append(pathOf(hud) + QStringLiteral(": \"%1\" has no label on show").arg(hud->labelText()));
            continue;
        }
        // On a label of 100 x 20, which is 2000 pixels, at least 10 have to be light and 1000
        // dark.
        const Shades shades = shadesOf(label);
        // Words are thin strokes: some light pixels, and a ground that stays mostly dark.
        if (shades.light < 0.005 || shades.dark < 0.5)
            faults.append(pathOf(label) + QStringLiteral(": \"%1\" unreadable (%2% light, %3% dark)")
                                              .arg(hud->labelText())
                                              .arg(int(shades.light * 100))
                                              .arg(int(shades.dark * 100)));
    }
    return faults;
}

// Gives the shares of light and dark pixels by their grey value. A pixel between the two limits,
// or exactly on one, counts as neither, so the shares need not add up to 1.
LayoutCheck::Shades LayoutCheck::shadesOf(QWidget *w, int lightAbove, int darkBelow)
{
    QWidget *top = w->window();
    const QImage shot = top->grab(QRect(w->mapTo(top, QPoint(0, 0)), w->size())).toImage();
    qint64 light = 0;
    qint64 dark = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const int grey = qGray(shot.pixel(x, y));
            light += grey > lightAbove;
            dark += grey < darkBelow;
        }
    // At least 1, so that an empty grab gives two shares of 0 instead of a division by zero.
    const double all = double(qMax<qint64>(qint64(shot.width()) * shot.height(), 1));
    return {double(light) / all, double(dark) / all};
}

} // namespace testsupport
