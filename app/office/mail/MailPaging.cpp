/*
 * Turns the offset noted as a drag ends into at most one load call when the list rests.
 */
#include "office/mail/MailPaging.h"

#include "platform/ui/ScrollView.h"

MailPaging::Action MailPaging::actionFor(int c, int v, int y)
{
    if (y < -kPull)
        return Action::LoadNew;
    // With c 920 and v 600 the end lies at offset 320: y 351 loads more, y 350 does nothing.
    if (c > v ? y > c - v + kPull : y > kPull)
        return Action::LoadMore;
    return Action::None;
}

void MailPaging::letGo(platform::ScrollView *scrollView) { m_releaseY = scrollView->contentOffset().y(); }

MailPaging::Action MailPaging::cameToRest(platform::ScrollView *scrollView, const std::function<void()> &loadNew,
                                          const std::function<void()> &loadMore)
{
    const int y = m_releaseY.value_or(scrollView->contentOffset().y());
    // Forgotten before either load runs, so an old pull is not counted twice.
    m_releaseY.reset();
    const Action action = actionFor(scrollView->contentSize().height(), scrollView->height(), y);
    if (action == Action::LoadNew && loadNew)
        loadNew();
    else if (action == Action::LoadMore && loadMore)
        loadMore();
    return action;
}
