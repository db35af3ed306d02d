#pragma once

#include <QString>

namespace platform {

// Text from outside may hold halves of surrogate pairs with no other half; regular
// expressions refuse such text as a whole. Each lone half becomes U+FFFD, one unit for one,
// so every index into the text stays where it was.
QString withoutLoneSurrogates(const QString &text);

} // namespace platform
