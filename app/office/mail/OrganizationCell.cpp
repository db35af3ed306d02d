/*
 * Lays out a header with an arrow button, a name and a mark button, and turns touches into two
 * delegate calls. The arrow and a release on the header itself both end in arrowAction, while the
 * mark has its own path. The header keeps no open or marked state, so the delegate must update the
 * pictures.
 */
#include "office/mail/OrganizationCell.h"

#include "office/mail/OrganizationCellDelegate.h"

#include "platform/ui/Label.h"

#include <QMouseEvent>
#include <QPushButton>

namespace {

QPushButton *organizationButton(QWidget *parent, const QString &name)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(name);
    b->setFlat(true);
    b->setIconSize(QSize(22, 22));
    b->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    return b;
}

} // namespace

OrganizationCell::OrganizationCell(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("OrganizationCell"));
    setAttribute(Qt::WA_StyledBackground);
    m_arrowImageBtn = organizationButton(this, QStringLiteral("arrowImageBtn"));
    m_nameLabel = new platform::Label(this);
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_selectHeader = organizationButton(this, QStringLiteral("selectHeader"));
    connect(m_arrowImageBtn, &QPushButton::clicked, this, [this] { arrowAction(); });
    connect(m_selectHeader, &QPushButton::clicked, this, [this] { selectheaderAction(); });
}

void OrganizationCell::arrowAction()
{
    if (m_delegate)
        m_delegate->clickSpared(this);
}

void OrganizationCell::selectheaderAction()
{
    if (m_delegate)
        m_delegate->clickSelected(this);
}

void OrganizationCell::mouseReleaseEvent(QMouseEvent *event)
{
    // The whole header is the arrow's touch area, but for the mark.
    if (rect().contains(event->position().toPoint()))
        arrowAction();
}

void OrganizationCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int h = height();
    m_arrowImageBtn->setGeometry(8, (h - 30) / 2, 30, 30);
    // The name fills the space between the buttons: at width 320 it runs from 44 to 270, and the
    // mark starts at 274. At height 50 the arrow sits at y 10 and the mark at y 7.
    m_nameLabel->setGeometry(44, 0, width() - 44 - 50, h);
    m_selectHeader->setGeometry(width() - 46, (h - 36) / 2, 36, 36);
}
