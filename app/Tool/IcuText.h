#pragma once

#include <QString>

#include <unicode/unistr.h>

// The text as ICU's string, for ICU's patterns and formats.
inline icu::UnicodeString toIcu(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const char16_t *>(text.constData()), int32_t(text.size()));
}
