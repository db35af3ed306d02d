/*
 * Turns presses, moves and releases on a tag into changes of two shared lists, and has TileGrid
 * work out places from a tag's index in its list. A press records where the tag belongs, a move
 * drags it and may trade its index, and the release either sends it to the other list or slides it
 * home. The lists are held by raw pointer and are not deleted here, so they must outlive the tag's
 * use of them.
 */
#include "news/TouchView.h"

#include "data/DOVDataBase.h"
#include "model/JsonValue.h"
#include "news/TileGrid.h"

#include "platform/ui/Animation.h"
#include "platform/ui/LiftEffect.h"

#include <QMouseEvent>

TouchView::TouchView(const QRect &frame, QWidget *parent) : QLabel(parent), m_label(new QLabel(this))
{
    setGeometry(frame);
    m_label->setObjectName(QStringLiteral("tagLabel"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setTextFormat(Qt::PlainText);
    // Touches on the label have to reach the tag itself, whose mouse handlers do the work.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    styleLabel(false);
}

void TouchView::setLists(List *first, List *second, List *mine)
{
    m_first = first;
    m_second = second;
    m_list = mine;
    // The background depends on the label's text and the area id, and setting either restyles
    // nothing, so both should be in place before this call.
    styleLabel(false);
}

QStringList TouchView::fixedNames() const
{
    QStringList names;
    const auto stored = DOVDataBase::shareInstanceDB()->selectSectionModelByIsselected(QStringLiteral("1"), m_areaId);
    // Six stored rows give four names, since the loop ends at i = 4; two rows give two.
    for (int i = 0; i < stored.size() && i < 4; ++i)
        names << JsonValue::text(stored[i]->SECTIONNAME());
    return names;
}

int TouchView::fixedCount() const { return int(fixedNames().size()); }

// The match is by shown text, so the label must carry the stored section name unchanged.
bool TouchView::isFixed() const { return fixedNames().contains(m_label->text()); }

void TouchView::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    m_label->setGeometry(5, 5, 60, 30);
}

void TouchView::styleLabel(bool highlighted)
{
    const QString background = isFixed() ? QStringLiteral("rgb(239, 239, 239)") : QStringLiteral("white");
    const QString colour = highlighted ? QStringLiteral("red") : QStringLiteral("black");
    m_label->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border: 1px solid %3; font-size: 14px; }")
                               .arg(background, colour, highlighted ? QStringLiteral("red") : QStringLiteral("darkgray")));
}

void TouchView::lift(bool up)
{
    // Made at the first lift: a tag that is never dragged draws without an effect.
    if (!m_liftEffect) {
        m_liftEffect = new platform::LiftEffect(this);
        setGraphicsEffect(m_liftEffect);
    }
    m_lifted = up;
    // A quick release can come within the 300 ms of the lift; the old run is ended first so that
    // two runs do not drive the same properties.
    platform::Animation::stop(m_liftEffect);
    platform::Animation::run({{m_liftEffect, "scale", up ? 1.1 : 1.0}, {m_liftEffect, "opacity", up ? 0.7 : 1.0}}, 300,
                             m_liftEffect);
}

int TouchView::array2StartY() const { return TileGrid::secondGroupRow(m_first ? int(m_first->size()) : 0); }

bool TouchView::inFirstList() const { return m_list && m_list == m_first; }

QRect TouchView::restingFrame(int index) const
{
    return TileGrid::restingFrame(inFirstList(), index, m_first ? int(m_first->size()) : 0);
}

int TouchView::indexOfPoint(QPoint point, const List &list, const TouchView *self)
{
    // The list is recognised by its address, so callers must pass the shared list itself; a copy
    // would be taken for the second list.
    const bool first = self->m_first == &list;
    return TileGrid::indexOfPoint(point, list, self, first, self->m_first ? int(self->m_first->size()) : 0);
}

void TouchView::mousePressEvent(QMouseEvent *event)
{
    m_startPoint = event->position().toPoint();
    // Its place, also while it still slides there.
    m_startCenter = m_list ? restingFrame(int(m_list->indexOf(this))).center() : geometry().center();
    m_moved = 0;
}

void TouchView::mouseMoveEvent(QMouseEvent *event)
{
    m_moved = 1;
    if (isFixed() || !m_list)
        return;
    raise();
    // The finger holds the tag: a slide still bringing it to its place ends here.
    platform::Animation::stop(this);
    // Both points are in the tag's own coordinates: pressed at x = 10 and now at 14, the tag moves
    // by 4, which puts the pointer back at 10 for the next event.
    const QPoint delta = event->position().toPoint() - m_startPoint;
    move(pos() + delta);
    if (inFirstList() && !m_lifted) {
        styleLabel(true);
        lift(true);
    }
    const int found = indexOfPoint(geometry().center(), *m_list, this);
    // With four fixed names, places 0 to 3 of the first list refuse a trade and 4 is the first
    // that accepts one. The second list has no such limit.
    const int k = inFirstList() ? fixedCount() : 0;
    if (found < 0 || found < k)
        return;
    TileGrid::trade(*m_list, int(m_list->indexOf(this)), found, inFirstList(), m_first ? int(m_first->size()) : 0);
    m_startCenter = restingFrame(found).center();
}

void TouchView::mouseReleaseEvent(QMouseEvent *)
{
    if (isFixed() || !m_list) {
        m_moved = 0;
        return;
    }
    if (m_moved == 0) {
        // With lists A B C and D, a tap on B leaves A C and D B. The pointer to the own list
        // changes before the layout, so later index lookups search the right list.
        List *other = m_list == m_first ? m_second : m_first;
        m_list->removeAll(this);
        other->append(this);
        m_list = other;
        styleLabel(false);
        animationAction();
    } else {
        styleLabel(false);
        if (m_lifted)
            lift(false);
        // Home is the place it took in its last trade, or the one it had: either way it
        // settles there and does not rest where the finger let go.
        QRect home = geometry();
        home.moveCenter(m_startCenter);
        TileGrid::slide(this, home.topLeft());
    }
    m_moved = 0;
}

void TouchView::animationAction()
{
    if (m_first && m_second)
        TileGrid::layOut(*m_first, *m_second, m_moreChannelsLabel.data());
}
