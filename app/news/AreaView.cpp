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
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->setStyleSheet(QStringLiteral("QLabel { background: white; color: black; border: 1px solid darkgray; font-size: 14px; }"));
}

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

int AreaView::indexOfPoint(QPoint point, const List &list, const AreaView *self)
{
    return TileGrid::indexOfPoint(point, list, self);
}

void AreaView::mousePressEvent(QMouseEvent *event)
{
    m_startPoint = event->position().toPoint();
    m_startCenter = geometry().center();
    m_sign = 0;
}

void AreaView::mouseMoveEvent(QMouseEvent *event)
{
    m_sign = 1;
    if (!m_array)
        return;
    raise();
    move(pos() + event->position().toPoint() - m_startPoint);
    const int found = indexOfPoint(geometry().center(), *m_array, this);
    if (found < 0) {
        m_contain = false;
        return;
    }
    AreaView *other = (*m_array)[found];
    const QPoint otherCenter = other->geometry().center();
    QRect otherTarget = other->geometry();
    otherTarget.moveCenter(m_startCenter);
    QRect mine = geometry();
    mine.moveCenter(otherCenter);
    platform::Animation::run({{other, "pos", otherTarget.topLeft()}, {this, "pos", mine.topLeft()}}, 300, this);
    m_startCenter = otherCenter;
    m_array->swapItemsAt(int(m_array->indexOf(this)), found);
    m_contain = true;
}

void AreaView::mouseReleaseEvent(QMouseEvent *)
{
    if (m_array && m_sign == 0) {
        List *other = m_array == m_viewArr11 ? m_viewArr22 : m_viewArr11;
        m_array->removeAll(this);
        other->append(this);
        m_array = other;
        animationAction();
    } else if (m_sign == 1 && !m_contain) {
        // Away from any tile: straight back, without animation.
        QRect home = geometry();
        home.moveCenter(m_startCenter);
        move(home.topLeft());
    }
    m_sign = 0;
}

void AreaView::animationAction()
{
    if (!m_viewArr11 || !m_viewArr22)
        return;
    const int n = int(m_viewArr11->size());
    for (int i = 0; i < m_viewArr11->size(); ++i)
        platform::Animation::move((*m_viewArr11)[i], TileGrid::firstGroupFrame(i).topLeft(), 300);
    for (int i = 0; i < m_viewArr22->size(); ++i)
        platform::Animation::move((*m_viewArr22)[i], TileGrid::secondGroupFrame(i, n).topLeft(), 300);
    if (m_moreChannelsLabel)
        platform::Animation::move(m_moreChannelsLabel, QPoint(m_moreChannelsLabel->x(), TileGrid::secondHeadingY(n)), 300);
}
