/*
 * Follows the daily question over HTTP: fetching it, judging answers, recording them and replacing
 * the question. answer() and record() work on the same server state, so the record shows what the
 * earlier answers left behind. The tests depend on request order, both for the one answer a user
 * gets and for the question set before an answer is judged.
 */
#include "RoleClient.h"

#include "support/DevServerFixture.h"

#include "devserver/services/DailyQuestionEndpoints.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

namespace DailyQuestionEndpoints = devserver::DailyQuestionEndpoints;

class DailyQuestionServiceTest : public testsupport::DevServerFixture {
protected:
    QJsonObject answer(const RoleClient::Fields &fields) { return client().post(DailyQuestionEndpoints::kAnswerRole, DailyQuestionEndpoints::kAnswer, fields).object(); }
    // A reply without "rows" gives an empty array, which the size check in the test then reports.
    QJsonArray record() { return client().get(DailyQuestionEndpoints::kRecordRole, DailyQuestionEndpoints::kRecord).object().value("rows").toArray(); }
    RoleClient &client()
    {
        // Shared by answer(), record() and the direct requests in the tests.
        if (!m_client)
            m_client = std::make_unique<RoleClient>(server());
        return *m_client;
    }

private:
    std::unique_ptr<RoleClient> m_client;
};

TEST_F(DailyQuestionServiceTest, TodaysQuestionComesFromTheDemoData)
{
    const QJsonObject q = client().post(DailyQuestionEndpoints::kTodayRole, DailyQuestionEndpoints::kToday).object();
    EXPECT_EQ(q.value("questionNum").toString(), "12");
    EXPECT_EQ(q.value("subject").toString(), QStringLiteral("语文"));
    EXPECT_EQ(q.value("correctAnswer").toString(), "AD");
    const QJsonArray options = q.value("questionOption").toArray();
    ASSERT_EQ(options.size(), 4);
    EXPECT_EQ(options.at(3).toObject().value("optionNum").toString(), "D");
}

// "result" says whether an answer was accepted, not whether it was right: a wrong one also gets 1,
// and only the message differs. Marks compare as a set, so "DA" equals "AD" but "A" alone is
// wrong.
TEST_F(DailyQuestionServiceTest, AnswersAreJudgedAsSetsAndRecorded)
{
    struct Case {
        const char *name;
        RoleClient::Fields fields;
        int result;
        const char *message;
    };
    // The order matters: "user again" is refused because U1 has answered just before. Anonymous
    // answers carry no userCode and are accepted repeatedly, without points in the message.
    const QList<Case> cases{
        {"anonymous, right", {{"questionCode", "Q20261212"}, {"answerWay", "ios"}, {"userAnswer", "AD"}}, 1, "回答正确！"},
        {"anonymous, ticked in another order", {{"questionCode", "Q20261212"}, {"answerWay", "ios"}, {"userAnswer", "DA"}}, 1, "回答正确！"},
        {"anonymous, one mark missing", {{"questionCode", "Q20261212"}, {"answerWay", "ios"}, {"userAnswer", "A"}}, 1, "回答错误！"},
        {"user, right", {{"questionCode", "Q20261212"}, {"answerWay", "ios"}, {"userAnswer", "AD"}, {"userCode", "U1"}}, 1, "回答正确！积分+2"},
        {"user again", {{"questionCode", "Q20261212"}, {"answerWay", "ios"}, {"userAnswer", "B"}, {"userCode", "U1"}}, 0, "您今天已经答过题了。"},
        {"another question", {{"questionCode", "Q1"}, {"answerWay", "ios"}, {"userAnswer", "A"}}, 0, "题目已过期，请刷新。"},
        {"nothing ticked", {{"questionCode", "Q20261212"}, {"answerWay", "ios"}, {"userAnswer", ""}}, 0, "请选择答案"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject reply = answer(c.fields);
        // The default of -1 keeps a missing result apart from the refusal code 0.
        EXPECT_EQ(reply.value("result").toInt(-1), c.result);
        EXPECT_EQ(reply.value("answerMsg").toString(), QString::fromUtf8(c.message));
    }
    const QJsonArray rows = record();
    // Seven requests, four accepted: the three refused ones must leave no row. Rows stand in the
    // order of the answers.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows.at(0).toObject().value("userCode").toString(), "");
    // Kept as it was sent, not sorted into "AD".
    EXPECT_EQ(rows.at(1).toObject().value("userAnswer").toString(), "DA");
    EXPECT_FALSE(rows.at(2).toObject().value("correct").toBool());
    EXPECT_EQ(rows.at(3).toObject().value("userCode").toString(), "U1");
    EXPECT_EQ(rows.at(3).toObject().value("answerWay").toString(), "ios");
}

TEST_F(DailyQuestionServiceTest, ADayWithoutAQuestionAnswersTheMessage)
{
    // Valid JSON that is not an object is refused with 0, whereas an empty text is accepted and
    // takes the day's question away.
    EXPECT_EQ(client().post(DailyQuestionEndpoints::kSetTodayRole, DailyQuestionEndpoints::kSetToday, {{"question", "[1]"}}).object().value("result").toInt(-1), 0);
    EXPECT_EQ(client().post(DailyQuestionEndpoints::kSetTodayRole, DailyQuestionEndpoints::kSetToday, {{"question", ""}}).object().value("result").toInt(), 1);
    const QJsonObject q = client().post(DailyQuestionEndpoints::kTodayRole, DailyQuestionEndpoints::kToday).object();
    // Compares the whole object, so no field of the former question may remain beside the message.
    EXPECT_EQ(q, QJsonObject({{"msg", QString::fromUtf8(DailyQuestionEndpoints::kNoQuestion)}}));
    // With no question set, even the code that was valid before is refused.
    EXPECT_EQ(answer({{"questionCode", "Q20261212"}, {"userAnswer", "A"}}).value("result").toInt(-1), 0);

    // A code and a correct answer are enough for a question to be accepted.
    EXPECT_EQ(client().post(DailyQuestionEndpoints::kSetTodayRole, DailyQuestionEndpoints::kSetToday, {{"question", R"({"questionCode":"Q2","correctAnswer":"B"})"}})
                  .object().value("result").toInt(), 1);
    // Case does not count: "b" is right for "B".
    EXPECT_EQ(answer({{"questionCode", "Q2"}, {"userAnswer", "b"}}).value("answerMsg").toString(), QStringLiteral("回答正确！"));
}

} // namespace
