#include "MailTest.h"

#include "core/TabbarItem.h"

#include "platform/ui/Images.h"
#include "platform/ui/ViewTag.h"
#include "platform/ui/Window.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>

using testsupport::ScreenDriver;
using testsupport::waitFor;

namespace {

class MainTabBarTest : public MailTest {
protected:
    void SetUp() override
    {
        MailTest::SetUp();
        storeLogin();
    }
    // Counts the paints of the window's widgets while it is installed, by widget.
    struct PaintCounter : QObject {
        QWidget *window;
        QMap<QString, int> painted;
        explicit PaintCounter(QWidget *w) : window(w) { qApp->installEventFilter(this); }
        ~PaintCounter() override { qApp->removeEventFilter(this); }
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && watched->isWidgetType()
                && static_cast<QWidget *>(watched)->window() == window) {
                const QString name = watched->objectName();
                ++painted[QLatin1String(watched->metaObject()->className())
                          + (name.isEmpty() ? QString() : QLatin1Char('#') + name)];
            }
            return false;
        }
        int total() const
        {
            int n = 0;
            for (int c : painted)
                n += c;
            return n;
        }
    };
    // Lets the event loop run for a while of real time.
    static void idle(int ms)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    int selectedCount() const
    {
        int n = 0;
        for (TabbarItem *item : tabs->tabbarItems())
            n += item->isSelected();
        return n;
    }
};

TEST_F(MainTabBarTest, OpensOnTheInboxWithTaggedButtonsInTheirLooks)
{
    openOffice();
    ASSERT_NE(inbox, nullptr);
    EXPECT_EQ(tabs->selectedIndex(), 0);
    EXPECT_EQ(tabs->lastSelectIndex(), 0);
    const QList<TabbarItem *> items = tabs->tabbarItems();
    ASSERT_EQ(items.size(), 3);
    const QStringList titles{"OA消息", "聊天", "通讯录"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(titles[i].toStdString());
        TabbarItem *item = items[i];
        EXPECT_EQ(platform::ViewTag::tag(item), 100 + i);
        EXPECT_EQ(item->title(), titles[i]);
        EXPECT_EQ(item->isSelected(), i == 0);
        EXPECT_EQ(item->titleLabel()->palette().color(QPalette::WindowText),
                  i == 0 ? QColor(255, 128, 0) : QColor(128, 128, 128));
        EXPECT_FALSE(item->image().isNull());
        EXPECT_FALSE(item->selectedImage().isNull());
        EXPECT_EQ(item->image().cacheKey(), platform::Images::named(tabs->normalImageNames()[i]).cacheKey());
        EXPECT_EQ(item->selectedImage().cacheKey(), platform::Images::named(tabs->selectImageNames()[i]).cacheKey());
        // The three buttons share the bar's width in equal thirds.
        EXPECT_EQ(item->geometry(), QRect(i * (tabs->tabBar()->width() / 3), 0, tabs->tabBar()->width() / 3, 49));
        EXPECT_EQ(tabs->viewCtrls()[i]->tabbarItem(), item);
    }
    EXPECT_EQ(tabs->normalImageNames(), (QStringList{"OA消息选中前.png", "聊天选中前.png", "通讯录选中前.png"}));
    EXPECT_EQ(tabs->selectImageNames(), (QStringList{"OA消息选中后.png", "聊天选中后.png", "通讯录选中后.png"}));
    EXPECT_EQ(ScreenDriver::visibleScreen(), inbox);
}

TEST_F(MainTabBarTest, TouchingTabButtonsLeavesExactlyOneSelected)
{
    openOffice();
    const QList<TabbarItem *> items = tabs->tabbarItems();
    for (int index : {2, 1, 1, 0, 2}) {
        SCOPED_TRACE(index);
        ScreenDriver::tap(items[index]);
        EXPECT_EQ(tabs->selectedIndex(), index);
        EXPECT_EQ(tabs->lastSelectIndex(), index);
        EXPECT_EQ(selectedCount(), 1);
        EXPECT_TRUE(items[index]->isSelected());
        EXPECT_EQ(ScreenDriver::visibleScreen(), tabs->viewCtrls()[index]);
    }
}

// Nothing on an idle office changes, so nothing is painted: a look set again while painting
// would ask for the next paint and keep a core busy.
TEST_F(MainTabBarTest, AnIdleOfficeWithItsBadgeShownPaintsNothing)
{
    openOffice();
    ASSERT_TRUE(waitForRows(10));
    ASSERT_TRUE(waitForAnswers());
    ASSERT_TRUE(waitFor([&] { return !tabs->tabbarItems()[0]->badgeValue().isEmpty(); }));
    ASSERT_NE(tabs->tabbarItems()[0]->badgeLabel(), nullptr);
    EXPECT_TRUE(tabs->tabbarItems()[0]->badgeLabel()->isVisible());
    idle(300); // the last changes are drawn
    PaintCounter counter(ScreenDriver::window());
    idle(1000);
    EXPECT_EQ(counter.total(), 0) << qPrintable(QStringList(counter.painted.keys()).join(QLatin1Char(' ')));
}

// The inbox's edit bar lies on the tab bar, its buttons tagged 99 to 101: the tag search
// still finds the tab buttons first, and while edit mode is on the bar takes the touches.
TEST_F(MainTabBarTest, TheEditBarCoversTheTabButtonsAndNeverPassesForThem)
{
    openOffice();
    ASSERT_TRUE(waitForRows(10));
    EXPECT_EQ(inbox->editView()->parentWidget(), tabs->tabBar());
    EXPECT_EQ(platform::ViewTag::viewWithTag(tabs->tabBar(), 100), tabs->tabbarItems()[0]);
    EXPECT_EQ(platform::ViewTag::viewWithTag(tabs->tabBar(), 101), tabs->tabbarItems()[1]);
    EXPECT_EQ(inbox->editView()->y(), 49) << "below the bar's visible area";

    inbox->menuViewDidSelectRowAtIndex(4);
    EXPECT_TRUE(inbox->isEditing());
    EXPECT_EQ(inbox->editView()->geometry(), QRect(0, 0, tabs->tabBar()->width(), 49));
    // A touch on the third tab button lands on the edit bar's cancel button.
    ScreenDriver::tap(tabs->tabbarItems()[2]);
    EXPECT_EQ(tabs->selectedIndex(), 0) << "the edit bar took the touch";
    EXPECT_FALSE(inbox->isEditing()) << "cancel ended edit mode";
    EXPECT_EQ(inbox->editView()->y(), 49);
    ScreenDriver::tap(tabs->tabbarItems()[2]);
    EXPECT_EQ(tabs->selectedIndex(), 2);
    // Back on the inbox, the previous button is found by its tag and unselected.
    ScreenDriver::tap(tabs->tabbarItems()[0]);
    EXPECT_EQ(selectedCount(), 1);
    EXPECT_TRUE(tabs->tabbarItems()[0]->isSelected());
}

} // namespace
