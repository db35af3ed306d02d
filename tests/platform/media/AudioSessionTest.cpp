/*
 * Checks the shared audio session, which keeps a category and an active flag and logs each setter
 * call with its argument and result. A refused category changes nothing but is logged all the
 * same. The first test needs a session in its default state, and the second shows that resetAll
 * brings that state back.
 */
#include "platform/app/SharedInstances.h"
#include "platform/media/AudioSession.h"
#include "support/HomeTest.h"

using platform::AudioSession;

namespace {

class AudioSessionTest : public testsupport::HomeTest {};

TEST_F(AudioSessionTest, KeepsAndRecordsEveryCallAndRefusesUnknownCategories)
{
    auto &session = AudioSession::sharedInstance();
    EXPECT_EQ(&session, &AudioSession::sharedInstance());
    EXPECT_EQ(session.category(), "AVAudioSessionCategorySoloAmbient");
    EXPECT_FALSE(session.isActive());
    EXPECT_TRUE(session.calls().isEmpty());

    EXPECT_TRUE(session.setActive(true));
    EXPECT_TRUE(session.setCategory("AVAudioSessionCategoryPlayback"));
    EXPECT_FALSE(session.setCategory("AVAudioSessionCategoryLoud"));
    EXPECT_FALSE(session.setCategory(QString()));
    EXPECT_TRUE(session.setCategory(AudioSession::CategorySoloAmbient));
    EXPECT_TRUE(session.setActive(false));

    EXPECT_EQ(session.category(), "AVAudioSessionCategorySoloAmbient");
    EXPECT_FALSE(session.isActive());

    struct Expected {
        const char *method;
        QVariant argument;
        bool result;
    };
    // The six setter calls above in their order, the two refused ones included with false. Reading
    // the category or the active flag adds no entry.
    const std::vector<Expected> expected{
        {"setActive", true, true},
        {"setCategory", "AVAudioSessionCategoryPlayback", true},
        {"setCategory", "AVAudioSessionCategoryLoud", false},
        {"setCategory", QString(), false},
        {"setCategory", "AVAudioSessionCategorySoloAmbient", true},
        {"setActive", false, true},
    };
    const auto calls = session.calls();
    // The loop indexes calls by the size of expected, so a shorter log has to end the test here.
    ASSERT_EQ(calls.size(), qsizetype(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].method, expected[i].method);
        EXPECT_EQ(calls[i].argument, expected[i].argument);
        EXPECT_EQ(calls[i].result, expected[i].result);
    }

    // A refused category leaves the one set before.
    session.setCategory(AudioSession::CategoryPlayback);
    // Playback is not the default, so a refusal that fell back to the default category would show.
    session.setCategory("nonsense");
    EXPECT_EQ(session.category(), "AVAudioSessionCategoryPlayback");
}

TEST_F(AudioSessionTest, ResetStartsAFreshSession)
{
    // Both values are moved off their defaults first; otherwise the checks below would pass even
    // without a reset.
    AudioSession::sharedInstance().setCategory(AudioSession::CategoryPlayback);
    AudioSession::sharedInstance().setActive(true);
    platform::SharedInstances::resetAll();
    // Asked for again and not kept from before, since the reset may have replaced the instance.
    auto &session = AudioSession::sharedInstance();
    EXPECT_EQ(session.category(), "AVAudioSessionCategorySoloAmbient");
    EXPECT_FALSE(session.isActive());
    EXPECT_TRUE(session.calls().isEmpty());
}

} // namespace
