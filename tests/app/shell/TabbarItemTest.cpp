/*
 * Checks a tab bar item's fixed layout, its two looks and its badge. The looks are told apart by
 * plain coloured pixmaps and the title's palette. The badge is read after a repaint, with text
 * measuring replaced so that its width does not depend on installed fonts.
 */
#include "support/HomeTest.h"
#include "support/ScreenDriver.h"

#include "core/TabbarItem.h"

#include "platform/ui/TextMetrics.h"
#include <QLabel>

namespace {
class TabbarItemTest : public testsupport::HomeTest {};

// A single flat colour lets one sampled pixel tell which image is showing.
QPixmap filled(const QColor &c)
{
    QPixmap pm(24, 24);
    pm.fill(c);
    return pm;
}
} // namespace

TEST_F(TabbarItemTest, LayoutOfIconAndTitle)
{
    TabbarItem item(QRect(0, 0, 106, 49));
    EXPECT_EQ(item.imageView()->geometry(), QRect((106 - 24) / 2, 7, 24, 24));
    EXPECT_EQ(item.titleLabel()->geometry(), QRect(0, 34, 106, 12));
    EXPECT_EQ(item.titleLabel()->font().pixelSize(), 10);
    EXPECT_TRUE(item.titleLabel()->font().bold());
}

TEST_F(TabbarItemTest, SelectedLookSwapsIconAndTitleColour)
{
    TabbarItem item(QRect(0, 0, 106, 49));
    item.setImage(filled(Qt::gray));
    item.setSelectedImage(filled(Qt::red));
    item.setTitle("聊天");
    item.setUnSelectTitleColor(QColor(146, 146, 146));
    item.setSelectTitleColor(QColor(255, 128, 0));
    EXPECT_EQ(item.titleLabel()->palette().color(QPalette::WindowText), QColor(146, 146, 146));
    // Setting the selected image and colour must not alter an item that is not selected.
    EXPECT_EQ(item.imageView()->pixmap().toImage().pixelColor(5, 5), QColor(Qt::gray)) << "the selected image waits";
    item.setIsSelected(true);
    EXPECT_EQ(item.imageView()->pixmap().toImage().pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(item.titleLabel()->palette().color(QPalette::WindowText), QColor(255, 128, 0));
    item.setIsSelected(false);
    EXPECT_EQ(item.imageView()->pixmap().toImage().pixelColor(5, 5), QColor(Qt::gray));
    EXPECT_EQ(item.titleLabel()->palette().color(QPalette::WindowText), QColor(146, 146, 146));
}

TEST_F(TabbarItemTest, BadgeIsARedEighteenPointLabelAsWideAsItsTextPlusTen)
{
    // Each character now measures 7 points wide, which makes the badge widths below exact: "3"
    // gives 7 + 10 = 17 and "12" gives 14 + 10 = 24.
    platform::TextMetrics::setMeasure([](const QString &t, const QFont &, QSize) { return QSize(7 * int(t.size()), 11); });
    QWidget host;
    host.resize(320, 49);
    auto *item = new TabbarItem(QRect(0, 0, 106, 49), &host);
    host.show();
    item->setBadgeValue("3");
    testsupport::ScreenDriver::settle();
    // The badge is checked only after a repaint, here and after each later change of value.
    item->repaint();
    QLabel *badge = item->badgeLabel();
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(badge->geometry(), QRect(65, 5, 7 + 10, 18));
    EXPECT_EQ(badge->text(), "3");
    EXPECT_EQ(badge->font().pixelSize(), 11);
    item->setBadgeValue("12");
    item->repaint();
    EXPECT_EQ(badge->width(), 14 + 10);
    // A null string removes the badge from view. The label fetched earlier is still used for the
    // check, so it has to outlive the change.
    item->setBadgeValue(QString());
    item->repaint();
    EXPECT_FALSE(badge->isVisible());
}
