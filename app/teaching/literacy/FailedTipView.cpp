/*
 * Passes the tip's two actions on to its delegate, each only when a delegate is set and says it
 * takes that call, and lays the panel out again on every resize and show.
 */
#include "teaching/literacy/FailedTipView.h"

#include "teaching/literacy/FailedTipDelegate.h"
#include "teaching/literacy/TipPanel.h"

FailedTipView::FailedTipView(QWidget *parent) : QWidget(parent) {}

void FailedTipView::close()
{
    if (m_delegate && m_delegate->respondsToCloseFailedTip())
        m_delegate->closeFailedTip();
}

void FailedTipView::writeAgain()
{
    if (m_delegate && m_delegate->respondsToWriteAgain())
        m_delegate->WriteAgain();
}

void FailedTipView::layoutSubviews() { TipPanel::layout(this, 11); }

void FailedTipView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutSubviews();
}

void FailedTipView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    layoutSubviews();
}
