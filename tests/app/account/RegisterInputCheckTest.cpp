/*
 * Checks the registration form's input rules as plain functions, with no screen or server. Two
 * tables run names and passwords through their patterns, and the last test starts from a valid
 * input and breaks it step by step to show which message comes first. A null result means that
 * nothing failed.
 */
#include "account/RegisterInputCheck.h"

#include <gtest/gtest.h>

namespace {

// A valid input that the order test copies and then spoils. The values are given by position, so
// their order has to match that of the fields.
RegisterInputCheck::Input complete()
{
    return {"abc12", "abc123", "abc123", "北京市", "北京市", "东城区", "周同学", "一中", "2010"};
}

TEST(RegisterInputCheckTest, AccountNamePattern)
{
    struct Case { const char *name; bool ok; };
    // The limits are 5 and 16 characters: four letters fail, sixteen pass, seventeen fail. A
    // leading digit is fine, but digits alone or a leading underscore are not.
    const Case cases[] = {
        {"abc12", true},   {"12345", false},          {"a_b_c", true},   {"_abcd", false},
        {"abcd", false},   {"abcdefghijklmnop", true}, {"abcdefghijklmnopq", false},
        {" abc12", false}, {"abc12 ", false},          {"1abcd", true},   {"ab-cd", false},
        {"张三abcd", false}, {"a____", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RegisterInputCheck::matches(RegisterInputCheck::regexUserName(), QString::fromUtf8(c.name)), c.ok)
            << c.name;
}

// Six to eight letters or digits, nothing else (a pattern with only its end anchor would let
// any prefix through).
TEST(RegisterInputCheckTest, PasswordPatternIsSixToEightLettersOrDigits)
{
    struct Case { const char *pass; bool ok; };
    const Case cases[] = {
        {"abcdef", true},       {"abc12", false},  {"Abc12345", true}, {"abcdefghijk", false},
        {"!abc123", false},     {"abc123!", false}, {"abc 123", false}, {"123456", true},
        {"abcdefgh", true},     {"abcdefghi", false}, {"密码abc123", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RegisterInputCheck::matches(RegisterInputCheck::regexUserPass(), QString::fromUtf8(c.pass)), c.ok)
            << c.pass;
}

TEST(RegisterInputCheckTest, ChecksInOrderStopAtTheFirstFailure)
{
    EXPECT_TRUE(RegisterInputCheck::firstFailure(complete()).isNull());

    // Each required field left empty, even with a bad name elsewhere, asks for completeness first.
    using Input = RegisterInputCheck::Input;
    const std::pair<const char *, QString Input::*> fields[] = {
        {"userName", &Input::userName}, {"passWord", &Input::passWord}, {"confirmPass", &Input::confirmPass},
        {"province", &Input::province}, {"city", &Input::city},         {"district", &Input::district},
        {"realName", &Input::realName}, {"school", &Input::school},     {"schoolYear", &Input::schoolYear}};
    for (const auto &[name, field] : fields) {
        SCOPED_TRACE(name);
        auto in = complete();
        // The bad password shows that the completeness check runs first. In the round for passWord
        // itself the next line overwrites it with the empty value.
        in.passWord = "x";
        in.*field = "";
        EXPECT_EQ(RegisterInputCheck::firstFailure(in), "请确保信息填写完整");
    }

    auto in = complete();
    in.userName = "12345";
    in.passWord = "x";
    EXPECT_EQ(RegisterInputCheck::firstFailure(in), "请输入正确的用户名");
    in = complete();
    // Too short and also different from its repeat: the pattern is checked before the two are
    // compared.
    in.passWord = "abc";
    in.confirmPass = "zzz";
    EXPECT_EQ(RegisterInputCheck::firstFailure(in), "请输入正确的密码");
    in = complete();
    in.confirmPass = "abc124";
    EXPECT_EQ(RegisterInputCheck::firstFailure(in), "密码前后不一致");
    // Blanks count as typed: a name of blanks is not empty but fails its pattern.
    in = complete();
    in.userName = "     ";
    EXPECT_EQ(RegisterInputCheck::firstFailure(in), "请输入正确的用户名");
}

} // namespace
