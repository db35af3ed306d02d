/*
 * Accepts a typed text as a mobile number when one of four patterns matches; each pattern fixes
 * the length at eleven digits beginning with 1.
 */
#include "Tool/StringCheck.h"

#include "Tool/IcuText.h"

#include <memory>
#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace {

// The entire text must match, not just a part of it.
bool matchesWhole(const char16_t *pattern, const icu::UnicodeString &text)
{
    UErrorCode status = U_ZERO_ERROR;
    // The matcher keeps a reference to the text, which must therefore outlive it.
    std::unique_ptr<icu::RegexMatcher> matcher(
        new icu::RegexMatcher(icu::UnicodeString(pattern), text, 0, status));
    if (U_FAILURE(status))
        return false;
    // A number followed by a line break is refused here, although $ alone would match before a
    // final line break.
    const bool whole = matcher->matches(status);
    return U_SUCCESS(status) && whole;
}

} // namespace

bool StringCheck::checkPhoneNumInput(const QString &text)
{
    static const char16_t *const patterns[] = {
        u"^1(3[0-9]|5[0-35-9]|8[025-9])\\d{8}$",
        u"^1(34[0-8]|(3[5-9]|5[017-9]|8[278])\\d)\\d{7}$",
        u"^1(3[0-2]|5[256]|8[56])\\d{8}$",
        u"^1((33|53|8[09])[0-9]|349)\\d{7}$",
    };
    const icu::UnicodeString input = toIcu(text);
    for (const char16_t *pattern : patterns) {
        if (matchesWhole(pattern, input))
            return true;
    }
    return false;
}
