/*
 * Drives the exam endpoints over HTTP: subject lists, papers, score uploads, prize draws and
 * pictures. The fixture's helpers fill in the form fields and return the reply as a JSON object,
 * from which the tests read single values. State builds up in the server during a test: an upload
 * stores a score and decides whether its paper may draw, a draw needs a passed upload, and the
 * paper list shows the outcome of both. The order of the calls within a test therefore matters.
 */
#include "RoleClient.h"

#include "support/DevServerFixture.h"

#include "devserver/services/ExamEndpoints.h"
#include "devserver/services/ProfileEndpoints.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

namespace ExamEndpoints = devserver::ExamEndpoints;

using Fields = RoleClient::Fields;

class ExamServiceTest : public testsupport::DevServerFixture {
protected:
    // The client is created at the first call and kept for the rest of the test, so all helpers go
    // through the same object.
    RoleClient &client()
    {
        if (!m_client)
            m_client = std::make_unique<RoleClient>(server());
        return *m_client;
    }
    QJsonObject get(const char *path, const Fields &fields = {}) { return client().get(ExamEndpoints::kRole, path, fields).object(); }
    QJsonObject post(const char *path, const Fields &fields) { return client().post(ExamEndpoints::kRole, path, fields).object(); }
    // An empty user or paper leaves its field out of the request instead of sending it empty. A
    // call with an empty user is how the tests ask as somebody not logged in.
    QJsonObject papers(const QString &user, const QString &subject = "S001", const QString &paper = {})
    {
        Fields f{{"subjectCode", subject}};
        if (!user.isEmpty())
            f.append({"userCode", user});
        if (!paper.isEmpty())
            f.append({"paperCode", paper});
        return get(ExamEndpoints::kPapers, f);
    }
    // The upload names its fields "userId" and "examinationPaperCode", while draw() sends
    // "userCode" and "paperCode" for the same values. The two sets cannot be merged into one
    // helper without changing the requests.
    QJsonObject upload(const QString &user, const QString &paper, const QString &score)
    {
        return post(ExamEndpoints::kScoreUpload, {{"scores", score}, {"examinationPaperCode", paper}, {"subjectCode", "S001"},
                                   {"timingTime", "95000"}, {"userId", user}});
    }
    QJsonObject draw(const QString &user, const QString &paper)
    {
        return post(ExamEndpoints::kPassAward, {{"scores", "10"}, {"paperCode", paper}, {"subjectCode", "S001"},
                                 {"timingTime", "105000"}, {"userCode", user}});
    }
    // Stores the exam location of a user, which turns the flag in that user's paper list from 1 to
    // 0. The path is written out because it is not one of the ExamEndpoints constants used above.
    void setLocation(const QString &user)
    {
        const QJsonObject r = post("/velt_cms4m/retailusermanager/updateUserExamRoleToInterface.action",
                                   {{"userCode", user}, {"province", "浙江省"}, {"city", "杭州市"},
                                    {"district", "西湖区"}, {"examRole", "1"}, {"schoolName", "西湖小学"},
                                    {"organizationCode", "ORG1"}});
        ASSERT_EQ(r.value("result").toInt(), 1);
    }

private:
    std::unique_ptr<RoleClient> m_client;
};

TEST_F(ExamServiceTest, CurrentAndPastSubjectsAreListedApart)
{
    const QJsonArray current = get(ExamEndpoints::kSubjects, {{"mobileType", "ios"}}).value("result").toArray();
    ASSERT_EQ(current.size(), 2);
    EXPECT_EQ(current.at(0).toObject().value("SUBJECTCODE").toString(), "S001");
    EXPECT_EQ(current.at(1).toObject().value("SUBJECTCODE").toString(), "S002");
    // The "history" key must not show up in the reply for current subjects; the "isHistory" field
    // of the request picks the other list.
    EXPECT_FALSE(current.at(0).toObject().contains("history"));
    const QJsonArray past = get(ExamEndpoints::kSubjects, {{"mobileType", "ios"}, {"isHistory", "1"}}).value("result").toArray();
    ASSERT_EQ(past.size(), 1);
    EXPECT_EQ(past.at(0).toObject().value("SUBJECTNAME").toString(), "防溺水知识问答");
}

TEST_F(ExamServiceTest, PapersCarryTopicsOptionsAndTheLocationFlag)
{
    // The flag is 1 for a user without a stored location and 0 once it is set. Without a user it
    // is 0, while an unknown user code counts as a user without a location and gets 1.
    QJsonObject reply = papers("U0004");
    EXPECT_EQ(reply.value("flag").toInt(), 1) << "no exam location set yet";
    const QJsonArray list = reply.value("papers").toArray();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list.at(1).toObject().value("paperCode").toString(), "P102");
    const QJsonObject topic = list.at(1).toObject().value("paperTopics").toArray().at(0).toObject();
    EXPECT_EQ(topic.value("topicPictures").toString(), "/upload/exam/road.png");
    EXPECT_EQ(topic.value("examAnswers").toArray().size(), 4);
    // Before an upload the key is absent, not 0, so a score of zero can be told from no score.
    EXPECT_FALSE(list.at(0).toObject().contains("scores"));

    setLocation("U0004");
    EXPECT_EQ(papers("U0004").value("flag").toInt(), 0);
    EXPECT_EQ(papers({}).value("flag").toInt(), 0) << "nobody logged in";
    EXPECT_EQ(papers("NOBODY").value("flag").toInt(), 1);

    const QJsonArray one = papers("U0004", "S001", "P102").value("papers").toArray();
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one.at(0).toObject().value("paperCode").toString(), "P102");
    // An unknown subject gives an empty list, not an error.
    EXPECT_TRUE(papers("U0004", "S999").value("papers").toArray().isEmpty());
}

TEST_F(ExamServiceTest, UploadsDecideThePassAndAreTakenOncePerPaper)
{
    struct Case {
        const char *name;
        const char *user;
        const char *paper;
        const char *score;
        int result;
        // 1 means passed and allowed to draw, 2 means taken but failed.
        int canDraw; // -1: not in the reply
    };
    // The rows run in order against the same server, so they must not be rearranged: the second is
    // refused only because the first has already stored a score for U0004 and P101. The fourth
    // repeats P101 for U0003 and is taken, since scores are kept per user.
    const QList<Case> cases{
        {"full marks pass", "U0004", "P101", "10", 1, 1},
        {"the same paper again is refused", "U0004", "P101", "10", 0, -1},
        {"below the pass score fails", "U0004", "P102", "5.5", 1, 2},
        {"another user has papers of their own", "U0003", "P101", "0", 1, 2},
        {"no user", "", "P103", "10", 0, -1},
        {"an unknown paper", "U0004", "P999", "10", 0, -1},
        {"a score that is no number", "U0004", "P103", "ten", 0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject r = upload(c.user, c.paper, c.score);
        EXPECT_EQ(r.value("result").toInt(), c.result);
        // Presence is checked apart from the value, because toInt() on a missing key gives 0 and
        // would hide the difference.
        EXPECT_EQ(r.contains("canDraw"), c.canDraw >= 0);
        if (c.canDraw >= 0) {
            EXPECT_EQ(r.value("canDraw").toInt(), c.canDraw);
        }
        if (c.result != 1) {
            EXPECT_FALSE(r.value("errMsg").toString().isEmpty());
        }
    }
    // The list gives P101, P102 and P103 in this order. P101 keeps its 10, P102 keeps the fraction
    // of 5.5, and P103, whose uploads were refused, has no score at all.
    const QJsonArray list = papers("U0004").value("papers").toArray();
    EXPECT_DOUBLE_EQ(list.at(0).toObject().value("scores").toDouble(), 10);
    EXPECT_DOUBLE_EQ(list.at(1).toObject().value("scores").toDouble(), 5.5);
    EXPECT_FALSE(list.at(2).toObject().contains("scores")) << "refused uploads store nothing";
}

TEST_F(ExamServiceTest, DrawsFollowTheFixedSequenceAndTheCodesReachThePaperList)
{
    EXPECT_EQ(draw("U0004", "P101").value("result").toInt(), 0) << "nothing uploaded yet";
    // All three papers must pass first, since each of them has one draw and a draw without a pass
    // is refused.
    for (const char *paper : {"P101", "P102", "P103"})
        ASSERT_EQ(upload("U0004", paper, "10").value("canDraw").toInt(), 1);

    // The fixed sequence is win, lose, win: P101 gets A1, P102 gets nothing and P103 gets B2.
    // Drawing the papers in another order would move the prizes.
    const QJsonObject first = draw("U0004", "P101");
    EXPECT_EQ(first.value("result").toInt(), 1);
    EXPECT_EQ(first.value("drawResult").toInt(), 1);
    EXPECT_EQ(first.value("awardNum").toString(), "A1");
    EXPECT_FALSE(first.value("awardContent").toString().isEmpty());
    EXPECT_EQ(draw("U0004", "P101").value("result").toInt(), 0) << "one draw per paper";

    const QJsonObject second = draw("U0004", "P102");
    // "result" tells whether the draw was taken and "drawResult" whether it won, so a losing draw
    // still has the result 1.
    EXPECT_EQ(second.value("result").toInt(), 1);
    EXPECT_EQ(second.value("drawResult").toInt(), 0);
    EXPECT_FALSE(second.contains("awardNum"));
    EXPECT_EQ(draw("U0004", "P103").value("awardNum").toString(), "B2");

    const QJsonArray list = papers("U0004").value("papers").toArray();
    EXPECT_EQ(list.at(0).toObject().value("awardNum").toString(), "A1");
    EXPECT_FALSE(list.at(1).toObject().contains("awardNum"));
    EXPECT_EQ(list.at(1).toObject().value("drawResult").toInt(), 0);
    EXPECT_EQ(list.at(2).toObject().value("awardNum").toString(), "B2");

    // A failed level cannot draw.
    ASSERT_EQ(upload("U0003", "P101", "0").value("canDraw").toInt(), 2);
    EXPECT_EQ(draw("U0003", "P101").value("result").toInt(), 0);
}

TEST_F(ExamServiceTest, PicturesAreServedForEveryNameUnderTheFolder)
{
    // The picture is fetched as raw bytes and decoded, so a reply with the right type but a broken
    // image fails on the size.
    const HttpResult r = client().getRaw(ExamEndpoints::kRole, "/velt_cms4m/upload/exam/road.png");
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.contentType, "image/png");
    const QImage image = QImage::fromData(r.body, "PNG");
    EXPECT_EQ(image.size(), QSize(200, 120));
}

} // namespace
