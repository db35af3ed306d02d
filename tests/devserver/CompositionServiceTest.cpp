/*
 * Checks the composition contest's event, experts, user questions and HTML pages as the server
 * sends them. ask() stores a question and returns the result code, and questions() reads back what
 * is kept for one user; the question test relies on that pair, posting a table of cases first and
 * then reading the lists. The JSON requests and the raw page requests share one RoleClient, made
 * on first use.
 */
#include "RoleClient.h"

#include "support/DevServerFixture.h"

#include "devserver/services/CompositionEndpoints.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

namespace CompositionEndpoints = devserver::CompositionEndpoints;

class CompositionServiceTest : public testsupport::DevServerFixture {
protected:
    RoleClient &client()
    {
        if (!m_client)
            m_client = std::make_unique<RoleClient>(server());
        return *m_client;
    }
    // Returns the reply's result code, or -1 when it is missing or not a number, so that a broken
    // reply is not taken for the code 0.
    int ask(const QString &userCode, const QString &content)
    {
        RoleClient::Fields f{{"content", content}};
        // A null userCode leaves the field out of the request altogether; an empty but non-null
        // one would still be sent.
        if (!userCode.isNull())
            f.append({"userCode", userCode});
        return client().get(CompositionEndpoints::kAskRole, CompositionEndpoints::kAsk, f).object().value("result").toInt(-1);
    }
    QJsonArray questions(const QString &userCode)
    {
        const QJsonDocument d = client().get(CompositionEndpoints::kQuestionsRole, CompositionEndpoints::kQuestions, {{"userCode", userCode}});
        // array() on any other document gives an empty array, which would pass as a user without
        // questions.
        EXPECT_TRUE(d.isArray());
        return d.array();
    }

private:
    std::unique_ptr<RoleClient> m_client;
};

TEST_F(CompositionServiceTest, TheEventAndTheExpertsComeFromTheDemoData)
{
    const QJsonObject event = client().get(CompositionEndpoints::kEventRole, CompositionEndpoints::kEvent).object();
    EXPECT_EQ(event.value("eventCode").toString(), "EV2026");
    EXPECT_EQ(event.value("entryFee"), QJsonValue("30")); // text, as the operator's server sends it
    EXPECT_TRUE(event.value("commonQuestion").toString().startsWith("Q :"));
    const QJsonDocument experts = client().get(CompositionEndpoints::kExpertsRole, CompositionEndpoints::kExperts);
    ASSERT_TRUE(experts.isArray());
    // first() below needs a non-empty array.
    ASSERT_EQ(experts.array().size(), 3);
    // The code is a JSON number while the fee is text; toInt() would read a text code as 0.
    EXPECT_EQ(experts.array().first().toObject().value("expertCode").toInt(), 101);
    EXPECT_EQ(experts.array().first().toObject().value("guidanceFee").toString(), "50");
}

TEST_F(CompositionServiceTest, QuestionsAreKeptPerUserAndEmptyOnesRefused)
{
    // Holds characters with a meaning in URLs and forms, plus a literal %20, so a missing or
    // doubled escape changes the text and shows in the comparison below.
    const QString chinese = QStringLiteral("作文可以写诗歌吗？ & = + %20 “引号”");
    struct Case {
        const char *name;
        QString userCode;
        QString content;
        int result;
    };
    // Result 1 means kept, 0 a missing user, and 7 a text that is empty, blank or one character
    // over the limit. The order counts: "first" and "second" are read back in this order.
    const QList<Case> cases{
        {"no user", QString(), "问题", 0},
        {"empty", "U0001", "", 7},
        {"blank", "U0001", "  \n", 7},
        {"too long", "U0001", QString(CompositionEndpoints::kMaxQuestionLength + 1, QLatin1Char('x')), 7},
        {"first", "U0001", chinese, 1},
        {"second", "U0001", "第二个问题", 1},
        {"another user", "U9", "别人的问题", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ask(c.userCode, c.content), c.result);
    }
    const QJsonArray mine = questions("U0001");
    // Four cases name U0001 with text that is refused or blank, or are kept; only the two kept
    // ones may appear.
    ASSERT_EQ(mine.size(), 2);
    const QJsonObject first = mine.at(0).toObject();
    EXPECT_EQ(first.value("content").toString(), chinese);
    EXPECT_EQ(first.value("userRealName").toString(), QStringLiteral("李审核"));
    EXPECT_EQ(first.value("userCode").toString(), "U0001");
    EXPECT_TRUE(first.value("createTime").isDouble());
    // Oldest first, with strictly rising times even though the two questions are sent one right
    // after the other.
    EXPECT_LT(first.value("createTime").toInteger(), mine.at(1).toObject().value("createTime").toInteger());
    // U9 has no real name in the data, so the code stands in for it.
    EXPECT_EQ(questions("U9").first().toObject().value("userRealName").toString(), "U9");
    EXPECT_TRUE(questions("nobody").isEmpty());
}

TEST_F(CompositionServiceTest, TheContestPagesAreHtml)
{
    struct Case {
        const char *path;
        const char *title;
    };
    for (const Case &c : {Case{CompositionEndpoints::kIntroPage, "大赛详情"}, Case{CompositionEndpoints::kDemandPage, "赛事安排"}, Case{CompositionEndpoints::kFormPage, "奖项设置"},
                          Case{CompositionEndpoints::kSubmitPage, "提交作品"}}) {
        SCOPED_TRACE(c.path);
        const HttpResult r = client().getRaw(CompositionEndpoints::kPagesRole, c.path);
        EXPECT_EQ(r.status, 200);
        EXPECT_TRUE(r.contentType.startsWith("text/html"));
        // The title tells the four pages apart, so a route serving the wrong page fails. The
        // table's titles are UTF-8 bytes and are decoded before the comparison.
        EXPECT_TRUE(QString::fromUtf8(r.body).contains(QStringLiteral("<title>%1</title>").arg(QString::fromUtf8(c.title))));
    }
}

} // namespace
