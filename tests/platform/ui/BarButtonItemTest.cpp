/*
 * Checks bar items built from a picture or from an arbitrary view. A picture item holds a push
 * button as its custom view, and a click on it runs the action for as long as the context object
 * lives. An item around some other widget has a view but no button.
 */
#include "support/HomeTest.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"

#include <QLabel>
#include <QPushButton>
#include <memory>

using platform::BarButtonItem;

namespace {

QPixmap square(const QColor &colour)
{
    QPixmap pm(10, 10);
    pm.fill(colour);
    return pm;
}

class BarButtonItemTest : public testsupport::HomeTest {};

TEST_F(BarButtonItemTest, APictureButtonCarriesItsNameSizeAndPictureAndRunsItsAction)
{
    struct Case {
        const char *name;
        // A default QSize is -1 by -1, so isValid() is false and the case calls withImage()
        // without a size, which must give 44 by 44. QSize(50, 20) is passed on and must come back
        // unchanged, not made square.
        QSize requested; // invalid: the default
        QSize expected;
    };
    const Case cases[] = {
        {"default size", QSize(), QSize(44, 44)},
        {"a wide, low picture", QSize(50, 20), QSize(50, 20)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QObject context;
        int taps = 0;
        std::unique_ptr<BarButtonItem> item(
            c.requested.isValid()
                ? BarButtonItem::withImage(square(Qt::red), "backButton", &context, [&] { ++taps; }, c.requested)
                : BarButtonItem::withImage(square(Qt::red), "backButton", &context, [&] { ++taps; }));
        QPushButton *button = item->button();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button, item->customView());
        EXPECT_EQ(button->objectName(), "backButton");
        EXPECT_EQ(button->size(), c.expected);
        EXPECT_EQ(button->minimumSize(), c.expected) << "a fixed size, so the bar lays it out as given";
        EXPECT_EQ(button->iconSize(), c.expected);
        EXPECT_FALSE(button->icon().isNull());
        EXPECT_TRUE(button->text().isEmpty());
        button->click();
        EXPECT_EQ(taps, 1);
    }
}

TEST_F(BarButtonItemTest, NoActionRunsOnceItsContextIsGone)
{
    auto context = std::make_unique<QObject>();
    int taps = 0;
    std::unique_ptr<BarButtonItem> item(BarButtonItem::withImage(square(Qt::blue), "menu", context.get(), [&] { ++taps; }));
    // The item and its button outlive the context, so the click still happens; only the action
    // must not run.
    context.reset();
    item->button()->click();
    EXPECT_EQ(taps, 0);
}

TEST_F(BarButtonItemTest, AnItemWhoseViewIsNoButtonAnswersNoButton)
{
    // A QLabel is not a QPushButton, so button() has to answer null rather than hand out the label
    // under a wrong type.
    BarButtonItem item(new QLabel("x"));
    EXPECT_EQ(item.button(), nullptr);
    EXPECT_NE(item.customView(), nullptr);
}

} // namespace
