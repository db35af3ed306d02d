/*
 * Checks two readings of server data in the learning module: how one text of common questions is
 * cut into question and answer pairs, and how a creation time in milliseconds becomes a calendar
 * date. Both tests walk a table of cases. The date test changes the time zone of the whole
 * process, so its fixture puts the old one back.
 */
#include "learning/CommonQuestionText.h"
#include "learning/QuestModel.h"

#include "support/HomeTest.h"

#include <QTimeZone>

#include <ctime>
#include <gtest/gtest.h>

namespace {

TEST(CommonQuestionTextTest, PairsKeepTheirTextsExactly)
{
    struct Case {
        const char *name;
        QString text;
        QList<QPair<QString, QString>> pairs;
    };
    const QList<Case> cases{
        {"two pairs, blanks and line breaks kept", "Q : 第一问\nA :答一 Q :第二问A : 答二\n",
         {{" 第一问\n", "答一 "}, {"第二问", " 答二\n"}}},
        {"text before the first question", "前言Q :问A :答", {{"前言", ""}, {"问", "答"}}},
        {"empty pieces skipped", "Q :Q :问A :答Q :", {{"问", "答"}}},
        {"no answer marker", "Q :只有问题", {{"只有问题", ""}}},
        {"a second answer marker ends the answer", "Q :问A :答A :多余", {{"问", "答"}}},
        {"markers need the blank", "Q:问A:答", {{"Q:问A:答", ""}}},
        {"empty text", "", {}},
        {"null text", QString(), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<QAModel> got = CommonQuestionText::parse(c.text);
        // An ASSERT, because the loop below reads both lists by the same index.
        ASSERT_EQ(got.size(), c.pairs.size());
        for (qsizetype i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].questString, c.pairs[i].first);
            EXPECT_EQ(got[i].answerString, c.pairs[i].second);
        }
    }
}

class QuestModelDateTest : public testsupport::HomeTest {
protected:
    void useZone(const char *zone)
    {
        // Changing the variable alone is not enough: tzset makes the C library read TZ again.
        qputenv("TZ", zone);
        tzset();
    }
    void TearDown() override
    {
        if (m_hadTz)
            qputenv("TZ", m_savedTz);
        else
            qunsetenv("TZ");
        tzset();
        HomeTest::TearDown();
    }

private:
    // Read when the fixture is constructed, before a test body can change TZ. The flag tells an
    // unset variable from an empty one, which qgetenv alone does not.
    QByteArray m_savedTz = qgetenv("TZ");
    bool m_hadTz = qEnvironmentVariableIsSet("TZ");
};

TEST_F(QuestModelDateTest, TheAskDateIsTheCalendarDayInTheDeviceZone)
{
    struct Case {
        const char *zone;
        QVariant createTime;
        const char *date;
    };
    const Case cases[] = {
        {"UTC", 1460000000000.0, "2016-04-07"},          // 03:33:20 UTC
        {"Asia/Shanghai", 1460000000000.0, "2016-04-07"},
        {"America/New_York", 1460000000000.0, "2016-04-06"},
        {"UTC", "1460000000999", "2016-04-07"},          // a number sent as text
        // The last days of December belong to the next week-based year; the calendar year stays.
        {"UTC", 1798416000000.0, "2026-12-28"},
        {"UTC", 1767052800000.0, "2025-12-30"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.createTime.toString().toStdString());
        useZone(c.zone);
        // The flag goes in as the text "2" and must come out as the number 2.
        const QuestModel m = QuestModel::parserData({{"createTime", c.createTime}, {"flag", "2"}});
        EXPECT_EQ(m.askDate(), c.date);
        EXPECT_EQ(m.flag, 2);
    }
}

} // namespace
