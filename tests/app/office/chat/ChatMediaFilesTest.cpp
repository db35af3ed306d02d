// Where a chat voice clip is kept: a stamp from a peer's message never names a path outside
// the voice folder.
#include "office/chat/ChatMediaFiles.h"

#include "support/HomeTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

class ChatMediaFilesTest : public testsupport::HomeTest {};

TEST_F(ChatMediaFilesTest, AStampThatIsNoFileNameHasNoClipPath)
{
    const QString voice = home() + "/Documents/voice";
    const struct {
        const char *name;
        QString stamp;
        QString path;
    } cases[] = {
        {"digits", "1700000000123", voice + "/1700000000123.spx"},
        {"climbs", "/../../../x", ""},
        {"backslash", "..\\\\..\\\\x", ""},
        {"control character", QString("17000\n0000123"), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ChatMediaFiles::getAudioFilePathWithDateTime(c.stamp), c.path) << c.name;
    // Nothing is written for the empty path, not even a folder.
    EXPECT_FALSE(ChatMediaFiles::writeOnce(QString(), "clip"));
    EXPECT_TRUE(ChatMediaFiles::writeOnce(voice + "/1700000000123.spx", "clip"));
    QFile written(voice + "/1700000000123.spx");
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "clip");
}

} // namespace
