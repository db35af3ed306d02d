#include "office/mail/MailPaging.h"

MailPaging::Action MailPaging::actionFor(int c, int v, int y)
{
    if (y < -kPull)
        return Action::LoadNew;
    if (c > v ? y > c - v + kPull : y > kPull)
        return Action::LoadMore;
    return Action::None;
}
