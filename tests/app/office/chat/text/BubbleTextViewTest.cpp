#include "office/chat/text/BubbleBuilder.h"
#include "office/chat/text/BubbleTextView.h"
#include "office/chat/text/FaceTable.h"

#include "support/HomeTest.h"
#include "support/ScreenDriver.h"

#include "platform/ui/AnimatedImageView.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/RectString.h"
#include "platform/ui/TextMetrics.h"

#include <QMovie>
#include <gtest/gtest.h>
#include <limits>

namespace {

using BubbleTextViewTest = testsupport::HomeTest;

constexpr float kUnlimited = std::numeric_limits<float>::max();

platform::AttributedString plainText(const QString &text)
{
    platform::TextAttributes a;
    a.font = platform::Fonts::system(16);
    return platform::AttributedString(text, a);
}

struct Placement {
    QString file;
    QRectF inText;
    QRectF inView;
};

QList<Placement> placements(const BubbleTextView &view)
{
    QList<Placement> out;
    for (const QStringList &p : view.imageInfoArr())
        out.append({p.value(0), platform::RectString::toRect(p.value(1)), platform::RectString::toRect(p.value(2))});
    return out;
}

TEST_F(BubbleTextViewTest, SizeThatFitsTurnsEachSideOfTheSuggestedSizeIntoFloorOfItPlusOne)
{
    struct Case {
        const char *name;
        QSizeF suggested;
        QSizeF expected;
    };
    const Case cases[] = {
        {"fractions round up", {150.2, 18.6}, {151, 19}},
        {"whole numbers gain one", {150, 18}, {151, 19}},
        {"nothing suggested", {0, 0}, {1, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        platform::TextMetrics::setFrameMeasure([&c](const QString &, QSizeF) { return c.suggested; });
        BubbleTextView view;
        view.setAttributedText(plainText("some text"));
        EXPECT_EQ(view.sizeThatFits(QSizeF(200, kUnlimited)), c.expected);
    }
    // Without text there is nothing to size.
    BubbleTextView empty;
    EXPECT_FALSE(empty.hasAttributedText());
    EXPECT_EQ(empty.sizeThatFits(QSizeF(200, kUnlimited)), QSizeF(0, 0));
}

TEST_F(BubbleTextViewTest, ALongTextWrapsWithinTheWidthAndGrowsDownwards)
{
    BubbleTextView view;
    view.setAttributedText(plainText("short"));
    const QSizeF oneLine = view.sizeThatFits(QSizeF(200, kUnlimited));
    EXPECT_GT(oneLine.width(), 1);
    EXPECT_LT(oneLine.width(), 200);
    EXPECT_GT(oneLine.height(), 1);

    view.setAttributedText(plainText(QString("校园安全提醒 school safety notice ").repeated(8)));
    const QSizeF wrapped = view.sizeThatFits(QSizeF(200, kUnlimited));
    EXPECT_LE(wrapped.width(), 201);
    EXPECT_GT(wrapped.height(), 3 * (oneLine.height() - 1));
    // Within a lower limit only the lines that fit count.
    const QSizeF limited = view.sizeThatFits(QSizeF(200, oneLine.height()));
    EXPECT_EQ(limited.height(), oneLine.height());
}

TEST_F(BubbleTextViewTest, ThreeFacesOnALineGetThreePlacementsInTextOrderAndAnimatedOverlays)
{
    QWidget host;
    host.resize(320, 200);
    BubbleTextView *view = BubbleBuilder::build("[微笑][大笑]好[开心]", FaceTable::load(), &host);
    const QList<Placement> placed = placements(*view);
    ASSERT_EQ(placed.size(), 3);
    EXPECT_EQ(placed[0].file, QStringLiteral("f001.gif"));
    EXPECT_EQ(placed[1].file, QStringLiteral("f002.gif"));
    EXPECT_EQ(placed[2].file, QStringLiteral("f000.gif"));
    const qreal h = view->height();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(placed[i].inText.size(), QSizeF(16, 16));
        EXPECT_EQ(placed[i].inView.size(), QSizeF(16, 16));
        EXPECT_DOUBLE_EQ(placed[i].inView.y(), h - placed[i].inText.y() - 16);
        EXPECT_DOUBLE_EQ(placed[i].inView.x(), placed[i].inText.x());
        EXPECT_TRUE(QRectF(view->rect()).contains(placed[i].inView));
        // One line: every picture stands on the same base line.
        EXPECT_DOUBLE_EQ(placed[i].inText.y(), placed[0].inText.y());
    }
    // Side by side, with the character between the second and third.
    EXPECT_DOUBLE_EQ(placed[1].inView.x(), placed[0].inView.right());
    EXPECT_GT(placed[2].inView.x(), placed[1].inView.right());

    // The overlay: an animated picture on each place, in front of the text.
    const QList<platform::AnimatedImageView *> faces = view->findChildren<platform::AnimatedImageView *>();
    ASSERT_EQ(faces.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(faces[i]->geometry(), placed[i].inView.toRect());
        ASSERT_NE(faces[i]->movie(), nullptr);
        EXPECT_TRUE(faces[i]->isAnimating());
    }
}

TEST_F(BubbleTextViewTest, AFaceCutOffByTheRectangleAndThoseAfterItGetNoPlacement)
{
    const QVariantMap table = FaceTable::load();
    QWidget host;
    host.resize(320, 400);
    BubbleTextView *firstLine = BubbleBuilder::build("[微笑] one", table, &host);
    const int lineHeight = firstLine->height();

    BubbleTextView *view = BubbleBuilder::build("[微笑] one\n[大笑] two\n[开心] three", table, &host);
    ASSERT_GT(view->height(), 2 * lineHeight - 2);
    EXPECT_EQ(view->imageInfoArr().size(), 3);
    // Only the first line fits: the second and third faces are not laid out.
    view->resize(view->width(), lineHeight);
    view->displayLayer();
    const QList<Placement> placed = placements(*view);
    ASSERT_EQ(placed.size(), 1);
    EXPECT_EQ(placed[0].file, QStringLiteral("f001.gif"));
    // Too low for any line: nothing is placed.
    view->resize(view->width(), 4);
    view->displayLayer();
    EXPECT_TRUE(view->imageInfoArr().isEmpty());
}

TEST_F(BubbleTextViewTest, TheDrawingRectangleReachesBelowTheViewAndCentresVertically)
{
    struct Case {
        const char *name;
        qreal textHeight;
        bool extend;
        bool centre;
        QRectF drawingRect; // in text coordinates, for a 200 x 100 view
    };
    const Case cases[] = {
        {"plain: the bounds", 140, false, false, {0, 0, 200, 100}},
        {"extend, 40 higher than the view: 50 below", 140, true, false, {0, -50, 200, 150}},
        {"extend, a fraction higher rounds up", 120.2, true, false, {0, -31, 200, 131}},
        {"extend, a text that fits: 10 below", 60, true, false, {0, -10, 200, 110}},
        {"centre: down by half the spare height", 60, false, true, {0, -20, 200, 100}},
        {"extend, then centre in the taller rectangle", 60, true, true, {0, -35, 200, 110}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qreal height = c.textHeight;
        platform::TextMetrics::setFrameMeasure([height](const QString &, QSizeF) { return QSizeF(180, height); });
        BubbleTextView view;
        view.resize(200, 100);
        view.setAttributedText(plainText("text"));
        view.setExtendBottomToFit(c.extend);
        view.setCenterVertically(c.centre);
        view.displayLayer();
        EXPECT_EQ(view.drawingRect(), c.drawingRect);
    }
}

TEST_F(BubbleTextViewTest, SetTextNormalisesLineEndsAndMapsTheLabelsParagraphSettings)
{
    BubbleTextView view;
    view.setText("a\r\nb  ");
    EXPECT_EQ(view.text(), QStringLiteral("a\nb"));
    ASSERT_TRUE(view.hasAttributedText());
    EXPECT_EQ(view.attributedText().string(), QStringLiteral("a\nb"));
    view.setText(" \n ");
    EXPECT_EQ(view.text(), QString());

    struct Case {
        const char *name;
        int alignment;
        int lineBreak;
        platform::ParagraphStyle style;
    };
    const Case cases[] = {
        {"left", 0, 0, {0, 0}},
        {"centre maps to 2", 1, 1, {2, 1}},
        {"right maps to 1", 2, 4, {1, 4}},
        {"other alignments are natural", 3, 5, {4, 5}},
        {"other line breaks wrap words", 0, 6, {0, 0}},
        {"negative line break wraps words", 0, -1, {0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BubbleTextView::paragraphStyle(c.alignment, c.lineBreak), c.style);
        BubbleTextView label;
        label.setText("x");
        label.setTextAlignment(c.alignment);
        label.setLineBreakMode(c.lineBreak);
        EXPECT_EQ(label.attributedText().attributesAt(0).paragraphStyle, c.style);
    }
}

TEST_F(BubbleTextViewTest, ABodyHoldingAnImgTagShowsItsCharactersAndPlacesNoPicture)
{
    QWidget host;
    BubbleTextView *view = BubbleBuilder::build("<img src='f001.gif'>", FaceTable::load(), &host);
    EXPECT_EQ(view->attributedText().string(), QStringLiteral("<img src='f001.gif'> "));
    EXPECT_TRUE(view->images().isEmpty());
    EXPECT_TRUE(view->imageInfoArr().isEmpty());
    EXPECT_TRUE(view->findChildren<platform::AnimatedImageView *>().isEmpty());
}

} // namespace
