/*
 * Passes the tip's two actions to an optional delegate, asking first whether it handles each, and
 * has TipPanel restyle the panel whenever the tip is resized or shown.
 */
#include "teaching/literacy/SuccessTipView.h"

#include "teaching/literacy/SuccessTipDelegate.h"
#include "teaching/literacy/TipPanel.h"

SuccessTipView::SuccessTipView(QWidget *parent) : QWidget(parent) {}

void SuccessTipView::closeAction()
{
    if (m_delegate && m_delegate->respondsToCloseSuccessTip())
        m_delegate->closeSuccessTip();
}

void SuccessTipView::practiceAgain()
{
    if (m_delegate && m_delegate->respondsToPracticeAgain())
        m_delegate->practiceAgain();
}

// The tag 10 must match the panel's tag in the layout; otherwise only the background changes.
void SuccessTipView::layoutSubviews() { TipPanel::layout(this, 10); }

void SuccessTipView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutSubviews();
}

void SuccessTipView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    layoutSubviews();
}
