#include "support/HomeTest.h"
#include "support/ScreenDriver.h"

#include "shell/TabbarItem.h"

#include <QFontMetrics>
#include <QLabel>

namespace {
class TabbarItemTest : public testsupport::HomeTest {};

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
    QWidget host;
    host.resize(320, 49);
    auto *item = new TabbarItem(QRect(0, 0, 106, 49), &host);
    host.show();
    item->setBadgeValue("3");
    testsupport::ScreenDriver::settle();
    item->repaint();
    QLabel *badge = item->badgeLabel();
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->isVisible());
    QFont f = badge->font();
    const int textWidth = QFontMetrics(f).boundingRect(QRect(0, 0, 1000, 11), Qt::TextWordWrap, "3").width();
    EXPECT_EQ(badge->geometry(), QRect(65, 5, textWidth + 10, 18));
    EXPECT_EQ(badge->text(), "3");
    item->setBadgeValue(QString());
    item->repaint();
    EXPECT_FALSE(badge->isVisible());
}
