/*
 * Checks how a news title gets its bracketed prefix from a key and a custom text. Empty, absent
 * and null count as not set. A custom text alone is put in the brackets as it is, a key alone
 * picks a fixed word, and with neither or both the title stays bare.
 */
#include "model/NewsTitle.h"

#include <gtest/gtest.h>

namespace {

TEST(NewsTitleTest, PrefixByTheTwoKeys)
{
    const QVariant null = QVariant::fromValue(nullptr);
    struct Case {
        const char *name;
        QVariant key, custom;
        QString shown;
    };
    // Keys are matched exactly, so "s" and the number 5 fall to the same word as any unknown code.
    const Case cases[] = {
        {"both empty", "", "", "标题"},
        {"both absent", QVariant(), QVariant(), "标题"},
        {"both null", null, null, "标题"},
        {"custom only", "", "热点", "【热点】标题"},
        {"custom only, key null", null, "热点", "【热点】标题"},
        {"S", "S", "", "【专题】标题"},
        {"I", "I", QVariant(), "【图集】标题"},
        {"U", "U", null, "【独家】标题"},
        {"another code", "X", "", "【推广】标题"},
        {"lower-case s is another code", "s", "", "【推广】标题"},
        {"a number as code", 5, "", "【推广】标题"},
        {"both set", "S", "热点", "标题"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NewsTitle::shown(c.key, c.custom, "标题"), c.shown);
    }
    // A missing title still gets its prefix, and a number is shown as text.
    EXPECT_EQ(NewsTitle::shown("S", "", QVariant()), "【专题】");
    EXPECT_EQ(NewsTitle::shown("", "", 42), "42");
}

} // namespace
