#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

namespace {

const QChar kEllipsis(0x2026);

// A size is in the phone's points, one point one pixel: never a typographic point.
TEST(FontsTest, SizesAreInPixels)
{
    for (const QFont &f : {platform::Fonts::system(13), platform::Fonts::bold(13),
                           platform::Fonts::named(QStringLiteral("AmericanTypewriter"), 13)}) {
        EXPECT_EQ(f.pixelSize(), 13);
        EXPECT_EQ(f.pointSize(), -1);
    }
    EXPECT_TRUE(platform::Fonts::bold(13).bold());
    EXPECT_EQ(platform::Fonts::named(QStringLiteral("AmericanTypewriter"), 13).families().value(0), "AmericanTypewriter");
}

// What a label shows of a text, in a room of a given size, one line or word-wrapped.
TEST(LabelTest, EndsWhatDoesNotFitWithAnEllipsis)
{
    struct Case {
        const char *name;
        QString text;
        QSize size;
        bool wrap;
        bool truncated;
    };
    const QString longText = QStringLiteral("寒潮蓝色预警：注意上下学路上防寒防滑，请家长和同学们相互转告。");
    const Case cases[] = {
        {"one line that fits", QStringLiteral("张老师"), {200, 24}, false, false},
        {"one line too wide", longText, {120, 24}, false, true},
        {"lines that fit their height", longText, {300, 200}, true, false},
        {"lines taller than the label", longText, {120, 40}, true, true},
        {"rich text is drawn as it is", "<b>" + longText + "</b>", {120, 24}, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        platform::Label label(c.text);
        label.setFont(platform::Fonts::system(15));
        label.setWordWrap(c.wrap);
        label.resize(c.size);
        EXPECT_EQ(label.text(), c.text); // the whole text stays the label's
        EXPECT_EQ(label.isTruncated(), c.truncated);
        const QStringList lines = label.displayedLines();
        ASSERT_FALSE(lines.isEmpty());
        if (!c.truncated) {
            EXPECT_FALSE(lines.join(QString()).contains(kEllipsis));
            continue;
        }
        EXPECT_TRUE(lines.last().endsWith(kEllipsis)) << qPrintable(lines.last());
        const QFontMetrics fm = label.fontMetrics();
        EXPECT_LE((lines.size() - 1) * fm.lineSpacing() + fm.ascent(), c.size.height());
        for (const QString &line : lines)
            EXPECT_LE(label.fontMetrics().horizontalAdvance(line), c.size.width()) << qPrintable(line);
        // What is shown is the text's start, then the ellipsis.
        QString shown = lines.join(QString());
        shown.chop(1);
        EXPECT_TRUE(c.text.startsWith(shown)) << qPrintable(shown);
        // Drawing it runs through the truncated path without trouble.
        EXPECT_FALSE(label.grab().isNull());
    }
}

} // namespace
