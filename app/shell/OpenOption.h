#pragma once

#include <QString>
#include <QStringList>

// The screens no menu reaches yet, opened by name from the command line (--open NAME) and by
// the screenshot tour: "recharge" presents the points recharge in its own stack, as its
// openers do; "donation" becomes the drawer's centre, as the screen expects; "BubbleDemo"
// presents chat bubbles and the face keyboard in their own stack.
class OpenOption {
public:
    static QStringList names();
    // False for an unknown name (nothing opens).
    static bool open(const QString &name);
};
