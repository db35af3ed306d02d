/*
 * Pins down the office gate's decision as a table: a login reply and the stored protocolState go
 * in, and an outcome, a message and a replace flag come out. Rows are parsed from JSON text,
 * passed to decide() and compared one by one, and a reply that holds no value at all is checked
 * after the loop.
 */
#include "account/OfficeGateDecision.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

using Outcome = OfficeGateDecision::Outcome;

QVariant json(const char *text) { return QJsonDocument::fromJson(text).toVariant(); }

TEST(OfficeGateDecisionTest, DecisionTable)
{
    struct Case {
        const char *reply;
        const char *stored; // nullptr: no stored state
        Outcome outcome;
        const char *message;
        bool replace;
    };
    // loginState and joinOrgState count both as numbers and as text, but protocolState has to be
    // text: with joinOrgState 3, "1" enters while the number 1 gives Nothing. The replace flag is
    // true just where the outcome is Enter and the stored state is not already "1", so "0" and no
    // state both give true.
    const Case cases[] = {
        {R"({"loginState":1,"joinOrgState":1})", "0", Outcome::Pending, "正在审核中...", false},
        {R"({"loginState":"1","joinOrgState":"1","protocolState":"1"})", "1", Outcome::Pending, "正在审核中...", false},
        {R"({"loginState":1})", "0", Outcome::Join, "", false},
        {R"({"loginState":1,"joinOrgState":0})", nullptr, Outcome::Join, "", false},
        {R"({"loginState":1,"joinOrgState":2,"protocolState":"1"})", "1", Outcome::Join, "", false},
        {R"({"loginState":1,"joinOrgState":3,"protocolState":"0"})", "0", Outcome::Sign, "", false},
        {R"({"loginState":1,"joinOrgState":3,"protocolState":"1"})", "0", Outcome::Enter, "", true},
        {R"({"loginState":1,"joinOrgState":3,"protocolState":"1"})", nullptr, Outcome::Enter, "", true},
        {R"({"loginState":1,"joinOrgState":"3","protocolState":"1"})", "1", Outcome::Enter, "", false},
        {R"({"loginState":1,"joinOrgState":3,"protocolState":"2"})", "0", Outcome::Nothing, "", false},
        {R"({"loginState":1,"joinOrgState":3,"protocolState":1})", "0", Outcome::Nothing, "", false},
        {R"({"loginState":1,"joinOrgState":3})", "0", Outcome::Nothing, "", false},
        {R"({"loginState":1,"joinOrgState":4})", "0", Outcome::Nothing, "", false},
        {R"({"loginState":0,"errMsg":"密码错误"})", "1", Outcome::Refused, "密码错误", false},
        {R"({"loginState":0})", "1", Outcome::Refused, "", false},
        {R"({"errMsg":"x"})", "1", Outcome::Refused, "x", false},
        {R"({"loginState":2,"joinOrgState":3,"protocolState":"1"})", "0", Outcome::Nothing, "", false},
        {R"([{"loginState":1}])", "0", Outcome::NoReply, "请求超时", false},
    };
    for (const Case &c : cases) {
        // A null pointer becomes a null QString, so that no stored state stays distinct from an
        // empty one.
        const auto r = OfficeGateDecision::decide(json(c.reply), c.stored ? QString(c.stored) : QString());
        EXPECT_EQ(r.outcome, c.outcome) << c.reply;
        EXPECT_EQ(r.message, QString::fromUtf8(c.message)) << c.reply;
        EXPECT_EQ(r.replaceStored, c.replace) << c.reply;
    }
    const auto none = OfficeGateDecision::decide(QVariant(), "1");
    EXPECT_EQ(none.outcome, Outcome::NoReply);
    EXPECT_EQ(none.message, "请求超时");
}

} // namespace
