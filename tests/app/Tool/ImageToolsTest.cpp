// PNG value transformer and picture animation.
#include "Tool/RFImageToDataTransformer.h"
#include "Tool/ToolClass.h"
#include "platform/app/Scheduler.h"
#include "support/HomeTest.h"

#include <QLabel>
#include <QPixmap>

namespace {

TEST(RFImageToDataTransformer, PicturesRoundTripThroughPngData)
{
    EXPECT_TRUE(RFImageToDataTransformer::allowsReverseTransformation());
    EXPECT_EQ(RFImageToDataTransformer::transformedValueClass(), QMetaType::fromType<QByteArray>());

    // This format keeps colour apart from alpha. A premultiplied one would lose the blue of the
    // fully transparent pixel and could not compare equal after the trip.
    QImage image(3, 2, QImage::Format_ARGB32);
    const QRgb pixels[] = {qRgba(255, 0, 0, 255), qRgba(0, 255, 0, 128), qRgba(0, 0, 255, 0),
                           qRgba(10, 20, 30, 255), qRgba(200, 100, 50, 255), qRgba(1, 2, 3, 4)};
    for (int i = 0; i < 6; ++i)
        image.setPixel(i % 3, i / 3, pixels[i]);

    const RFImageToDataTransformer transformer;
    const QByteArray png = transformer.transformedValue(image);
    EXPECT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
    const QImage back = transformer.reverseTransformedValue(png);
    ASSERT_FALSE(back.isNull());
    // Images of different formats never compare equal, and the PNG reader chooses its own, so the
    // result is converted first.
    EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32), image);

    EXPECT_TRUE(transformer.transformedValue(QImage()).isEmpty());
    EXPECT_TRUE(transformer.reverseTransformedValue("not a picture").isNull());
    // Half of a PNG still starts with a valid signature; it must give a null image, not a partly
    // filled one.
    EXPECT_TRUE(transformer.reverseTransformedValue(png.left(png.size() / 2)).isNull());
}

class AnimateImageViewTest : public testsupport::HomeTest {
protected:
    // Pictures that every Qt application carries in its resources.
    const QString first = "qt-project.org/styles/macstyle/images/closedock-macstyle-16"; // ".png" implied
    const QString second = "qt-project.org/qmessagebox/images/qtlogo-64.png";

    static QImage shown(const QLabel &label) { return label.pixmap().toImage(); }
    // Takes the name as it stands, so the extension has to be part of it. That is why the test
    // below adds ".png" to the first picture itself.
    static QImage bundle(const QString &name) { return QPixmap(":/" + name).toImage(); }
};

TEST_F(AnimateImageViewTest, CyclesThroughTheFoundPicturesInNinetyHundredths)
{
    auto &clock = useManualScheduler();
    ASSERT_FALSE(bundle(second).isNull());
    const QImage a = QPixmap(":/" + first + ".png").toImage();
    const QImage b = bundle(second);
    ASSERT_FALSE(a.isNull());

    QLabel label;
    // The unknown name is dropped and takes no share of the time: the 900 ms cycle is split
    // between the two found pictures, 450 ms each. The change therefore comes at 450, not at 449
    // or at a third of the cycle.
    ToolClass::animateImageView(&label, {first, "no-such-picture", second});
    EXPECT_EQ(shown(label), a); // at once
    clock.advance(449);
    EXPECT_EQ(shown(label), a);
    clock.advance(1);
    EXPECT_EQ(shown(label), b);
    clock.advance(450);
    EXPECT_EQ(shown(label), a); // again and again
    // Ten whole cycles end on the picture they began with.
    clock.advance(900 * 10);
    EXPECT_EQ(shown(label), a);

    // A new animation replaces the running one.
    ToolClass::animateImageView(&label, {second});
    // One pending timer shows that the earlier animation was cancelled; if it were still running,
    // it would keep putting its own pictures on the label.
    EXPECT_EQ(clock.pendingCount(), 1);
    clock.advance(900);
    EXPECT_EQ(shown(label), b);
}

TEST_F(AnimateImageViewTest, WithoutPicturesNothingChangesAndAGoneViewStopsTheTimer)
{
    auto &clock = useManualScheduler();
    QLabel label;
    label.setText("placeholder");
    // With no picture found the label keeps its text and no timer starts.
    ToolClass::animateImageView(&label, {"no-such-picture", "emoticons/none"});
    EXPECT_EQ(label.text(), "placeholder");
    EXPECT_EQ(clock.pendingCount(), 0);
    // A null view is accepted and starts nothing, even though the picture exists.
    ToolClass::animateImageView(nullptr, {second});
    EXPECT_EQ(clock.pendingCount(), 0);

    {
        // The label is destroyed at the end of this scope while its timer is still pending.
        QLabel shortLived;
        ToolClass::animateImageView(&shortLived, {first, second});
        EXPECT_EQ(clock.pendingCount(), 1);
    }
    clock.advance(2000); // the timer ends with its view and never touches it
    EXPECT_EQ(clock.pendingCount(), 0);
}

} // namespace
