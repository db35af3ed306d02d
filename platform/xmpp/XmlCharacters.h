#pragma once

#include <QString>

namespace platform {

// What XML 1.0 can carry. A stanza holding anything else is refused by the stanza builder and
// by every server, so text typed or pasted by a person is made carriable before it is kept:
// - a vertical tab (U+000B, how word processors write a manual line break) and a form feed
//   (U+000C, a page break) become a line feed: the break the person sees stays a break;
// - every other control character (U+0000 to U+001F but tab, line feed and carriage return:
//   BEL, ESC ...) is dropped: none of them draws anything;
// - the non-characters U+FFFE and U+FFFF and halves of surrogate pairs with no other half
//   become U+FFFD, so broken text still shows that something was there;
// - a carriage return, alone or before a line feed, becomes one line feed: every XML reader
//   (the receiver's, the server archive's) turns line ends into line feeds, so that is the
//   text that arrives, and the copy kept here must be the same.
class XmlCharacters {
public:
    static bool isCarried(char16_t unit);
    // Whether the whole text (well-paired surrogates included) can go as XML.
    static bool canCarry(const QString &text);
    // The text as above; text that arrives as it is comes back as it is.
    static QString carried(const QString &text);
};

} // namespace platform
