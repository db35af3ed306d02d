/*
 * Implements a tile that a tap moves to the other of two groups and a drag reorders within its
 * own. The mouse handlers share m_sign, which tells a tap (0) from a drag (1), and m_startCenter,
 * the place a released drag returns to. The groups are lists held by pointer and changed directly,
 * while TileGrid does the geometry. Until setLists() has been called, taps and drags leave the
 * tile where it is.
 */
#include "news/AreaView.h"

#include "news/TileGrid.h"

#include "platform/ui/Animation.h"

#include <QMouseEvent>

AreaView::AreaView(const QRect &frame, QWidget *parent) : QLabel(parent), m_label(new QLabel(this))
{
    setGeometry(frame);
    m_label->setObjectName(QStringLiteral("areaLabel"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setTextFormat(Qt::PlainText);
    // Lets presses on the label reach the tile, whose handlers do the work.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->setStyleSheet(QStringLiteral("QLabel { background: white; color: black; border: 1px solid darkgray; font-size: 14px; }"));
}

// `mine` must be the same pointer as `first` or `second`, since the group is told by comparing
// addresses.
void AreaView::setLists(List *first, List *second, List *mine)
{
    m_viewArr11 = first;
    m_viewArr22 = second;
    m_array = mine;
}

void AreaView::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    m_label->setGeometry(5, 5, 60, 30);
}

int AreaView::array2StartY() const { return TileGrid::secondGroupRow(m_viewArr11 ? int(m_viewArr11->size()) : 0); }

bool AreaView::inFirstGroup() const { return m_array && m_array == m_viewArr11; }

QRect AreaView::restingFrame(int index) const
{
    return TileGrid::restingFrame(inFirstGroup(), index, m_viewArr11 ? int(m_viewArr11->size()) : 0);
}

int AreaView::indexOfPoint(QPoint point, const List &list, const AreaView *self)
{
    const bool first = self->m_viewArr11 == &list;
    return TileGrid::indexOfPoint(point, list, self, first, self->m_viewArr11 ? int(self->m_viewArr11->size()) : 0);
}

void AreaView::mousePressEvent(QMouseEvent *event)
{
    m_startPoint = event->position().toPoint();
    // Its place, also while it still slides there.
    m_startCenter = m_array ? restingFrame(int(m_array->indexOf(this))).center() : geometry().center();
    m_sign = 0;
}

void AreaView::mouseMoveEvent(QMouseEvent *event)
{
    m_sign = 1;
    if (!m_array)
        return;
    raise();
    // The finger holds the tile: a slide still bringing it to its place ends here.
    platform::Animation::stop(this);
    // Keeps the grabbed point under the finger: gripped at x 10 and now at local x 25, the tile
    // moves 15 to the right.
    move(pos() + event->position().toPoint() - m_startPoint);
    const int found = indexOfPoint(geometry().center(), *m_array, this);
    if (found < 0) {
        m_contain = false;
        return;
    }
    TileGrid::trade(*m_array, int(m_array->indexOf(this)), found, inFirstGroup(),
                    m_viewArr11 ? int(m_viewArr11->size()) : 0);
    // The tile now belongs at the place of the one it met, so a release goes there and not to
    // where the press began.
    m_startCenter = restingFrame(found).center();
    m_contain = true;
}

void AreaView::mouseReleaseEvent(QMouseEvent *)
{
    if (m_array && m_sign == 0) {
        List *other = m_array == m_viewArr11 ? m_viewArr22 : m_viewArr11;
        // The lists and m_array change before animationAction(), because it lays both groups out
        // from the lists.
        m_array->removeAll(this);
        other->append(this);
        m_array = other;
        animationAction();
    } else if (m_sign == 1) {
        QRect home = geometry();
        home.moveCenter(m_startCenter);
        // After a swap it slides into the place it took; away from any tile it jumps
        // straight back, without animation.
        if (m_contain)
            TileGrid::slide(this, home.topLeft());
        else
            move(home.topLeft());
    }
    m_sign = 0;
}

void AreaView::animationAction()
{
    if (m_viewArr11 && m_viewArr22)
        TileGrid::layOut(*m_viewArr11, *m_viewArr22, m_moreChannelsLabel.data());
}
