#pragma once

#include <QString>
#include <QStringList>

// The screens no menu reaches yet, opened by name from the command line (--open NAME) and by
// the screenshot tour: each is presented over whatever is shown (a screen presented before
// included), so its way back returns there. "recharge"
// presents the points recharge in its own stack, as its openers do; "donation" presents the
// donation form in its own stack (its menu button closes it); "BubbleDemo"
// presents chat bubbles and the face keyboard in their own stack; "levels"
// (with its 充值 button), "statement", "book-detail" (a demo commodity, whose buy button
// leads to the order form) and "buy-prompt" (a demo column) are presented in their own
// stack with a back button that closes it. The area news feed, which nothing in the menus
// opens: "news:AREAID[:NAME]" makes the news home of that area the drawer's centre, and
// "news-areas" the local-area chooser, as a menu row would; screens presented over the centre
// are closed first, so the new centre is what shows.
class OpenOption {
public:
    static QStringList names();
    // One of names(), or a "news:AREAID[:NAME]" with an area id.
    static bool isKnown(const QString &name);
    // False for an unknown name (nothing opens).
    static bool open(const QString &name);
};
