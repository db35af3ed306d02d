#include "office/chat/text/FaceInput.h"
#include "office/chat/text/FaceTable.h"

#include "platform/ui/Images.h"

#include <QBuffer>
#include <QFile>
#include <QMovie>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

TEST(FaceTableTest, TheBundleTableMapsEveryCodeOneToOneOntoAnAnimatedPicture)
{
    const QVariantMap table = FaceTable::load();
    ASSERT_EQ(table.size(), FaceTable::kFaceCount);
    EXPECT_EQ(table.value(QStringLiteral("[微笑]")).toString(), QStringLiteral("f001.gif"));
    static const QRegularExpression code(QStringLiteral("^\\[[a-zA-Z0-9\\x{4e00}-\\x{9fa5}]+\\]$"));
    QSet<QString> files;
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        SCOPED_TRACE(qPrintable(it.key()));
        EXPECT_TRUE(code.match(it.key()).hasMatch());
        files.insert(it.value().toString());
    }
    for (int n = 0; n < FaceTable::kFaceCount; ++n) {
        const QString file = FaceTable::fileName(n);
        SCOPED_TRACE(qPrintable(file));
        EXPECT_TRUE(files.contains(file));
        EXPECT_EQ(FaceTable::codeForFileName(table, file).isEmpty(), false);
        QFile gif(platform::Images::resourcePath(file));
        ASSERT_TRUE(gif.open(QIODevice::ReadOnly));
        QBuffer data;
        data.setData(gif.readAll());
        QMovie movie(&data);
        ASSERT_TRUE(movie.isValid());
        EXPECT_GT(movie.frameCount(), 1);
        ASSERT_TRUE(movie.jumpToFrame(0));
        EXPECT_EQ(movie.currentImage().size(), QSize(32, 32));
    }
}

TEST(FaceTableTest, FileNamesAndReverseLookup)
{
    EXPECT_EQ(FaceTable::fileName(5), QStringLiteral("f005.gif"));
    EXPECT_EQ(FaceTable::fileName(42), QStringLiteral("f042.gif"));
    EXPECT_EQ(FaceTable::fileName(100), QStringLiteral("f100.gif"));
    // Several codes on one picture: the last in key order.
    const QVariantMap shared{{"[a]", "f009.gif"}, {"[b]", "f009.gif"}, {"[c]", "f010.gif"}};
    EXPECT_EQ(FaceTable::codeForFileName(shared, "f009.gif"), QStringLiteral("[b]"));
    EXPECT_TRUE(FaceTable::codeForFileName(shared, "f011.gif").isEmpty());
}

TEST(FaceInputTest, FacesAppendTheirCodeAndTheDeleteKeyTakesAWholeFace)
{
    struct Case {
        const char *name;
        QString input;
        QString code;
        bool isDelete;
        QString result;
    };
    const Case cases[] = {
        {"a face appends code and space", "hi", "[微笑]", false, "hi[微笑] "},
        {"no code found: nothing", "hi", "", false, "hi"},
        {"delete after a face takes code and space", "ab[微笑] ", "", true, "ab"},
        {"delete after two faces takes the last", "[大笑] [微笑] ", "", true, "[大笑] "},
        {"delete after ordinary text takes one character", "abc", "", true, "ab"},
        {"delete on one character empties", "a", "", true, ""},
        {"delete on an empty input does nothing", "", "", true, ""},
        {"text typed after a face's code goes with it", "x[微笑]y", "", true, "x"},
        {"a ] without [ takes one character", "a]b", "", true, "a]"},
        {"a face followed by more text takes one character", "[微笑] x", "", true, "[微笑] "},
        {"a character outside the basic plane goes whole", "a\U0001F600", "", true, "a"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FaceInput::edited(c.input, c.code, c.isDelete), c.result);
    }
}

} // namespace
