#pragma once

#include <QString>

#include <cstddef>
#include <string_view>

// A Unicode date pattern of the application's own ("yyyy-MM-dd HH:mm:ss"). Patterns are
// constants written in our code, never text that came from a server, a file or a person:
// the device's date formatter misbehaves on some patterns (one makes it divide by zero), so
// a DatePattern can only be made from a string literal, checked while compiling, and only
// with the fields the application shows: y M d H h m s a E, anything else quoted or not a
// letter. A pattern with another field does not compile.
class DatePattern {
public:
    template <std::size_t N>
    consteval DatePattern(const char (&text)[N]) // NOLINT: implicit from a literal on purpose
        : m_text(text, N - 1)
    {
        if (!isAllowed(m_text))
            throw "a date pattern may use only the fields y M d H h m s a E";
    }

    // Whether every unquoted letter of the pattern is one of the fields above and every
    // quote is closed. Also the run-time check for patterns handed in as text.
    static constexpr bool isAllowed(std::string_view pattern)
    {
        constexpr std::string_view fields = "yMdHhmsaE";
        bool quoted = false;
        for (const char c : pattern) {
            if (c == '\'') {
                quoted = !quoted; // "''" is a quote character, read as two toggles
                continue;
            }
            const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            if (!quoted && letter && fields.find(c) == std::string_view::npos)
                return false;
        }
        return !quoted;
    }

    QString text() const { return QString::fromUtf8(m_text.data(), qsizetype(m_text.size())); }

private:
    std::string_view m_text;
};
