/*
 * A bar of two buttons, one for clearing all and one for deleting, side by side over its full
 * size. It changes no data itself: each click goes to the delegate with the button that was
 * clicked, and is dropped when no delegate is set.
 */
#include "books/bannerView.h"

#include <QPushButton>

bannerView::bannerView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("bannerView"));
    // A plain QWidget subclass does not paint its style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("bannerView { background: #f7f7f7; border-top: 1px solid #dddddd; }"));
    m_clearAllButton = new QPushButton(QStringLiteral("清空"), this);
    m_clearAllButton->setObjectName(QStringLiteral("clearAllButton"));
    m_deleteButton = new QPushButton(QStringLiteral("删除"), this);
    m_deleteButton->setObjectName(QStringLiteral("deleteButton"));
    for (QPushButton *b : {m_clearAllButton.data(), m_deleteButton.data()}) {
        b->setFlat(true);
        b->setStyleSheet(QStringLiteral("QPushButton { border: none; color: rgb(220, 60, 60); font-size: 16px; }"));
    }
    connect(m_clearAllButton, &QPushButton::clicked, this, [this] { clickAllClear(); });
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { clickDelete(); });
}

void bannerView::clickAllClear()
{
    if (m_delegate)
        m_delegate->clickAllClearButton(m_clearAllButton);
}

void bannerView::clickDelete()
{
    if (m_delegate)
        m_delegate->clickDelegateButton(m_deleteButton);
}

void bannerView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_clearAllButton->setGeometry(0, 0, width() / 2, height());
    // The right button takes what the left one leaves, so an odd width has no gap: 321 splits into
    // 160 and 161.
    m_deleteButton->setGeometry(width() / 2, 0, width() - width() / 2, height());
}
