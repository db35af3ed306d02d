// Date texts in the device time zone: Asia/Shanghai here, UTC+8 all year.
#include "Tool/StringHelper.h"
#include "Tool/ToolClass.h"
#include "platform/app/Scheduler.h"
#include "support/HomeTest.h"

#include <QTimeZone>
#include <ctime>
#include <type_traits>

namespace {

// Checks formatting, parsing and day words for dates against literal texts, which works because
// the fixture pins the process to one time zone. SetUp saves TZ, replaces it and makes the C
// library reread it; TearDown puts the former state back, so that later tests in the same process
// see their own zone. Tests that depend on the present moment also switch to the manual scheduler,
// whose clock starts at a known time.
class ToolClassDateTest : public testsupport::HomeTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the zone change lies wholly
        // inside its lifetime.
        HomeTest::SetUp();
        m_savedTz = qgetenv("TZ");
        // qgetenv gives an empty array for an unset variable as well as for an empty one. This
        // flag keeps the two apart, so TearDown can unset TZ instead of leaving it empty.
        m_hadTz = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", "Asia/Shanghai");
        // The C library keeps the zone it read before; without this call local time could still
        // follow the old TZ.
        tzset();
        // A fatal failure in SetUp keeps the test body from running, so a system without this zone
        // gives one clear message instead of many wrong dates.
        ASSERT_EQ(QTimeZone::systemTimeZoneId(), "Asia/Shanghai");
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
    QByteArray m_savedTz;
    bool m_hadTz = false;
};

TEST_F(ToolClassDateTest, MillisecondsAreCutToWholeSecondsAndFormattedInLocalTime)
{
    // The cut goes toward zero: -1500 ms becomes -1 s, hence 07:59:59, where rounding down would
    // give 07:59:58. In the later rows 1700000000 s is 22:13:20 UTC on 14 November, and eight
    // hours more move it to 06:13:20 on the 15th.
    const struct { qint64 ms; const char *format; const char *text; } cases[] = {
        {2999, "yyyy-MM-dd HH:mm:ss", "1970-01-01 08:00:02"},   // the 999 ms are dropped
        {-1500, "yyyy-MM-dd HH:mm:ss", "1970-01-01 07:59:59"},  // cut toward zero: -1 s
        {1700000000000, "yyyy年MM月dd日 HH:mm", "2023年11月15日 06:13"},
        {1700000000000, "yyyy/MM/dd", "2023/11/15"},
        {1700000000000, "MM-dd HH:mm:ss", "11-15 06:13:20"},
        {1700046000000, "yyyy-MM-dd hh:mm", "2023-11-15 07:00"},  // 19:00: "hh" is the 12-hour clock
        {1700046000000, "HH 'at' h", "19 at 7"},                  // quoted literal text
    };
    for (const auto &c : cases)
        EXPECT_EQ(ToolClass::formateDateStringWithMInterval(c.ms, QString::fromUtf8(c.format)),
                  QString::fromUtf8(c.text)) << c.ms << " " << c.format;
}

TEST_F(ToolClassDateTest, DatesToTextAndBack)
{
    const QDateTime date(QDate(2024, 2, 29), QTime(21, 5, 9));
    EXPECT_EQ(ToolClass::stringFromDate(date, "yyyy-MM-dd HH:mm:ss"), "2024-02-29 21:05:09");
    EXPECT_EQ(ToolClass::stringFromDate(QDateTime(), "yyyy"), "");

    const auto parsed = ToolClass::dateFromString("2024-02-29 21:05:09", "yyyy-MM-dd HH:mm:ss");
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, date);
    // Comparing the instant as well proves that the text was read as local time: 21:05:09 at UTC+8
    // is 13:05:09 UTC.
    EXPECT_EQ(parsed->toMSecsSinceEpoch(), QDateTime(QDate(2024, 2, 29), QTime(13, 5, 9), Qt::UTC).toMSecsSinceEpoch());

    // The whole text must match the whole pattern: a 29 February in a common year, text left over
    // and a missing time part all give no value.
    for (const char *bad : {"2023-02-29 10:00:00", "2024-02-29 21:05:09 extra", "2024-02-29", "", "abc"})
        EXPECT_FALSE(ToolClass::dateFromString(QString::fromLatin1(bad), "yyyy-MM-dd HH:mm:ss").has_value()) << bad;
}

// Patterns are constants of ours: the parser takes only a pattern fixed while compiling,
// and a pattern handed in as text is refused unless it uses the application's fields.
TEST_F(ToolClassDateTest, PatternsAreConstantsOfOursAndOtherFieldsAreRefused)
{
    // These checks run while compiling, so a change that lets run-time text become a DatePattern
    // breaks the build rather than a test.
    static_assert(!std::is_constructible_v<DatePattern, QString>);
    static_assert(!std::is_constructible_v<DatePattern, const char *>);
    static_assert(DatePattern::isAllowed("yyyy-MM-dd HH:mm:ss"));
    static_assert(!DatePattern::isAllowed("S7grgrgr"));

    const QDateTime date(QDate(2024, 2, 29), QTime(21, 5, 9));
    // An empty expected text means the pattern is refused as a whole: "G yyyy" does not even give
    // the year. Two quotes in a row stand for one literal quote.
    const struct { const char *name; const char *pattern; const char *text; } cases[] = {
        {"ours", "yyyy/MM/dd", "2024/02/29"},
        {"quoted letters", "HH 'at' h", "21 at 9"},
        {"quoted quote", "HH''mm", "21'05"},
        {"weekday and half of day", "EEE a", "Thu PM"},
        {"fraction and era fields", "S7grgrgr", ""},
        {"era", "G yyyy", ""},
        {"zone", "HH:mm zzzz", ""},
        {"unclosed quote", "HH 'x", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToolClass::stringFromDate(date, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.text));
        // Both formatters must accept and refuse the same patterns. The date has no fraction of a
        // second, so going through milliseconds loses nothing.
        EXPECT_EQ(ToolClass::formateDateStringWithMInterval(date.toMSecsSinceEpoch(), QString::fromUtf8(c.pattern)),
                  QString::fromUtf8(c.text));
    }
    // A year of many digits parses, but to a time no date holds: refused, not converted.
    EXPECT_FALSE(ToolClass::dateFromString("99999999999-01-01", "yyyy-MM-dd").has_value());
}

TEST_F(ToolClassDateTest, DayWordsCountWhole24HourPeriodsFromNow)
{
    // With real time, the moments between building a date and formatting it could tip the exact 24
    // and 48 hour rows into the next word.
    auto &clock = useManualScheduler();
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(clock.nowMs());
    constexpr qint64 hour = 3600 * 1000;
    // The word follows the hours divided by 24 and cut toward zero, not the calendar: -47 h gives
    // -1, yesterday, and -23 h gives 0, today, although from 06:13 it reaches back into the
    // previous date. Three whole periods either way have no word.
    const struct { qint64 offset; const char *word; } cases[] = {
        {-49 * hour, "前天"}, {-48 * hour, "前天"}, {-47 * hour, "昨天"}, {-24 * hour, "昨天"},
        {-23 * hour, "今天"}, {0, "今天"}, {23 * hour, "今天"}, {24 * hour, "明天"},
        {47 * hour, "明天"}, {48 * hour, "后天"}, {72 * hour, ""}, {-72 * hour, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ToolClass::formateDate(now.addMSecs(c.offset)), QString::fromUtf8(c.word)) << c.offset / hour;
}

TEST_F(ToolClassDateTest, AppendDateTimeUsesTheDeviceClock)
{
    useManualScheduler(); // 1700000000000 ms: 2023-11-15 06:13:20 in Shanghai
    EXPECT_EQ(StringHelper::appendDateTime("record_"), "record_20231115061320");
}

} // namespace
