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
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    styleLabel(false);
}

void TouchView::setLists(List *first, List *second, List *mine)
{
    m_first = first;
    m_second = second;
    m_list = mine;
    styleLabel(false);
}

QStringList TouchView::fixedNames() const
{
    QStringList names;
    const auto stored = DOVDataBase::shareInstanceDB()->selectSectionModelByIsselected(QStringLiteral("1"), m_areaId);
    for (int i = 0; i < stored.size() && i < 4; ++i)
        names << JsonValue::text(stored[i]->SECTIONNAME());
    return names;
}

int TouchView::fixedCount() const { return int(fixedNames().size()); }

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
    platform::Animation::stop(m_liftEffect);
    platform::Animation::run({{m_liftEffect, "scale", up ? 1.1 : 1.0}, {m_liftEffect, "opacity", up ? 0.7 : 1.0}}, 300,
                             m_liftEffect);
}

int TouchView::array2StartY() const { return TileGrid::secondGroupRow(m_first ? int(m_first->size()) : 0); }

int TouchView::indexOfPoint(QPoint point, const List &list, const TouchView *self)
{
    return TileGrid::indexOfPoint(point, list, self);
}

void TouchView::mousePressEvent(QMouseEvent *event)
{
    m_startPoint = event->position().toPoint();
    m_startCenter = geometry().center();
    m_moved = 0;
}

void TouchView::mouseMoveEvent(QMouseEvent *event)
{
    m_moved = 1;
    if (isFixed() || !m_list)
        return;
    raise();
    const QPoint delta = event->position().toPoint() - m_startPoint;
    move(pos() + delta);
    if (m_list == m_first && !m_lifted) {
        styleLabel(true);
        lift(true);
    }
    const int found = indexOfPoint(geometry().center(), *m_list, this);
    const int k = m_list == m_first ? fixedCount() : 0;
    if (found < 0 || found < k) {
        m_traded = false;
        return;
    }
    TouchView *other = (*m_list)[found];
    const QPoint otherCenter = other->geometry().center();
    QRect target = other->geometry();
    target.moveCenter(m_startCenter);
    QRect mineFrame = geometry();
    mineFrame.moveCenter(otherCenter);
    // The two trade places together.
    platform::Animation::run({{other, "pos", target.topLeft()}, {this, "pos", mineFrame.topLeft()}}, 300, this);
    m_startCenter = otherCenter;
    const int mine = int(m_list->indexOf(this));
    m_list->swapItemsAt(mine, found);
    m_traded = true;
}

void TouchView::mouseReleaseEvent(QMouseEvent *)
{
    if (isFixed() || !m_list) {
        m_moved = 0;
        return;
    }
    if (m_moved == 0) {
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
        // After a trade the tag keeps the slot it took; otherwise it goes home.
        if (!m_traded) {
            QRect home = geometry();
            home.moveCenter(m_startCenter);
            platform::Animation::move(this, home.topLeft(), 300);
        }
    }
    m_moved = 0;
}

void TouchView::animationAction()
{
    if (!m_first || !m_second)
        return;
    const int n = int(m_first->size());
    for (int i = 0; i < m_first->size(); ++i)
        platform::Animation::move((*m_first)[i], TileGrid::firstGroupFrame(i).topLeft(), 300);
    for (int i = 0; i < m_second->size(); ++i)
        platform::Animation::move((*m_second)[i], TileGrid::secondGroupFrame(i, n).topLeft(), 300);
    if (m_moreChannelsLabel)
        platform::Animation::move(m_moreChannelsLabel, QPoint(m_moreChannelsLabel->x(), TileGrid::secondHeadingY(n)), 300);
}
