// Taps while a screen slides in or out, on the real scheduler (slides take their time), sent
// to the window as a person's clicks are.
#include "support/HomeTest.h"
#include "support/ScreenDriver.h"
#include "support/Wait.h"

#include "platform/ui/Animation.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/DrawerController.h"
#include "platform/ui/EdgeSwipeArea.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TouchBlock.h"
#include "platform/ui/Window.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWindow>

using platform::DrawerController;
using platform::NavigationController;
using platform::ViewController;
using testsupport::ScreenDriver;
using testsupport::waitFor;

namespace {

// What the screens did, in order.
QStringList happened;

std::string said(const QStringList &list) { return list.join(" | ").toStdString(); }

// A screen with one button in its middle ("<name> act"), the same place on every screen, and
// optionally a 44 × 44 left bar button ("<name> <bar>"), the same place on every bar.
class SlideScreen : public ViewController {
public:
    explicit SlideScreen(const QString &name, std::function<void(SlideScreen *)> act = {})
        : m_name(name), m_act(std::move(act))
    {
        setTitle(name);
    }
    void setBarButton(const QString &label, std::function<void(SlideScreen *)> action)
    {
        QPixmap face(44, 44);
        face.fill(Qt::darkGray);
        navigationItem()->setLeftBarButtonItem(platform::BarButtonItem::withImage(
            face, QStringLiteral("slideBarButton"), this, [this, label, action] {
                happened << m_name + ' ' + label;
                if (action)
                    action(this);
            }));
    }
    QPushButton *button() const { return m_button; }
    void viewDidAppear(bool) override
    {
        if (m_reportsShowing)
            happened << m_name + " shown";
    }
    void viewDidDisappear(bool) override
    {
        if (m_reportsShowing)
            happened << m_name + " gone";
    }
    void setReportsShowing(bool on) { m_reportsShowing = on; }

protected:
    void viewDidLoad() override
    {
        m_button = new QPushButton(QStringLiteral("act"), view());
        m_button->setGeometry(60, 200, 200, 60);
        QObject::connect(m_button, &QPushButton::clicked, this, [this] {
            happened << m_name + " act";
            if (m_act)
                m_act(this);
        });
    }

private:
    QString m_name;
    std::function<void(SlideScreen *)> m_act;
    QPointer<QPushButton> m_button;
    bool m_reportsShowing = false;
};

class TouchDuringSlideTest : public testsupport::HomeTest {
protected:
    void SetUp() override
    {
        HomeTest::SetUp(); // the real scheduler: a push slides for 300 ms
        happened.clear();
        ScreenDriver::activateWindow();
    }
};

// How a person's second click comes.
enum class Second {
    DoubleClick,    // a double-click: the second press follows the first release at once
    QuickClick,     // a second click of its own, quick enough to pair with the first
    HeldPastTheEnd, // a second press as quick, let go once the slide has ended
};

void clickTwice(QWidget *window, QPoint at, Second how)
{
    switch (how) {
    case Second::DoubleClick:
        ScreenDriver::doubleClick(window, at);
        break;
    case Second::QuickClick:
        ScreenDriver::click(window, at);
        ScreenDriver::clickAgain(window, at);
        break;
    case Second::HeldPastTheEnd:
        ScreenDriver::click(window, at);
        ScreenDriver::pressAgain(window, at);
        ScreenDriver::waitForStillScreens();
        ScreenDriver::releaseAt(window, at);
        break;
    }
}

struct SlideCase {
    const char *name;
    // Shows the screens and answers the widget a person clicks twice.
    std::function<QWidget *()> build;
    QStringList afterTwoClicks; // what the screens did
    QString afterOneMore;       // what one more click there does once the slide has ended
};

QList<SlideCase> slideCases()
{
    return {
        {"a button that pushes a screen",
         [] {
             auto *root = new SlideScreen("root", [](SlideScreen *self) {
                 self->navigationController()->pushViewController(new SlideScreen("list"), true);
             });
             ScreenDriver::show(new NavigationController(root));
             return root->button();
         },
         {"root act"},
         "list act"},
        {"the way back to a screen with a menu button",
         [] {
             auto *root = new SlideScreen("root");
             root->setBarButton("menu", {});
             auto *nav = new NavigationController(root);
             ScreenDriver::show(nav);
             auto *detail = new SlideScreen("detail");
             detail->setBarButton("back", [](SlideScreen *self) {
                 self->navigationController()->popViewControllerAnimated(true);
             });
             nav->pushViewController(detail, false);
             ScreenDriver::settle();
             return ScreenDriver::findByName("slideBarButton");
         },
         {"detail back"},
         "root menu"},
        {"a button that opens the left drawer",
         [] {
             auto *centre = new SlideScreen("centre", [](SlideScreen *self) {
                 self->drawerController()->toggleDrawerSide(DrawerController::Side::Left, true);
             });
             auto *left = new SlideScreen("menu");
             left->setReportsShowing(true);
             auto *drawer = new DrawerController(centre, left, nullptr);
             drawer->setMaximumLeftDrawerWidth(240);
             drawer->setCloseDrawerGestureModeMask(DrawerController::CloseAll);
             ScreenDriver::show(drawer);
             return centre->button();
         },
         {"centre act", "menu shown"},
         "menu act"},
        {"a menu row that makes a new screen the centre at once, without a slide",
         [] {
             auto *home = new SlideScreen("home", [](SlideScreen *self) {
                 self->drawerController()->setCenterViewController(new SlideScreen("list"), true);
             });
             ScreenDriver::show(new DrawerController(home, new SlideScreen("menu"), nullptr));
             return home->button();
         },
         {"home act"},
         "list act"},
        {"a button that changes no screen",
         [] {
             auto *root = new SlideScreen("root");
             ScreenDriver::show(new NavigationController(root));
             return root->button();
         },
         {"root act", "root act"},
         "root act"},
        {"a button that presents a screen",
         [] {
             auto *root = new SlideScreen("root", [](SlideScreen *self) {
                 self->presentViewController(new SlideScreen("sheet"), true);
             });
             ScreenDriver::show(root);
             return root->button();
         },
         {"root act"},
         "sheet act"},
    };
}

} // namespace

// The second click of a double-click, or a second click while the screen still slides, is not
// handed on: it neither repeats the first (a second push) nor acts on the screen sliding in
// (the menu of the screen below) or standing there at once (a book of the list that replaced
// the menu). Once the slide has ended a click acts; two clicks on a screen that stays both act.
TEST_F(TouchDuringSlideTest, ASecondClickOnAChangedScreenIsNotHandedOnAndOneAfterTheSlideActs)
{
    const std::pair<Second, const char *> ways[] = {{Second::DoubleClick, "double-click"},
                                                    {Second::QuickClick, "a quick second click"},
                                                    {Second::HeldPastTheEnd, "second press let go after the slide"}};
    for (const SlideCase &c : slideCases()) {
        for (const auto &[how, wayName] : ways) {
            SCOPED_TRACE(std::string(c.name) + ", " + wayName);
            happened.clear();
            QWidget *target = c.build();
            ASSERT_NE(target, nullptr);
            QWidget *window = ScreenDriver::window();
            const QPoint at = target->mapTo(window, target->rect().center());
            clickTwice(window, at, how);
            ASSERT_TRUE(ScreenDriver::waitForStillScreens());
            EXPECT_EQ(said(happened), said(c.afterTwoClicks));

            ScreenDriver::click(window, at);
            ASSERT_TRUE(ScreenDriver::waitForStillScreens());
            EXPECT_EQ(said(happened), said(c.afterTwoClicks + QStringList{c.afterOneMore}));
        }
    }
    ScreenDriver::window()->setRootViewController(nullptr);
    ScreenDriver::settle();
}

// The gestures that start slides still work on real slides: swiping back twice goes back
// twice, a swipe from the edge opens the drawer and a tap on the moved centre closes it. A
// swipe's own release starts the slide, so nothing of it is lost.
TEST_F(TouchDuringSlideTest, SwipeBackAndTheDrawersGesturesStillWork)
{
    auto *root = new SlideScreen("root");
    auto *nav = new NavigationController(root);
    auto *drawer = new DrawerController(nav, new SlideScreen("menu"), nullptr);
    drawer->setMaximumLeftDrawerWidth(240);
    drawer->setCloseDrawerGestureModeMask(DrawerController::CloseAll);
    ScreenDriver::show(drawer);
    nav->pushViewController(new SlideScreen("second"), false);
    nav->pushViewController(new SlideScreen("third"), false);
    ScreenDriver::settle();

    auto edgeOf = [](QWidget *in) {
        for (auto *edge : in->findChildren<platform::EdgeSwipeArea *>())
            if (edge->isVisible() && edge->x() == 0)
                return edge;
        return static_cast<platform::EdgeSwipeArea *>(nullptr);
    };
    for (int left = 2; left >= 1; --left) {
        platform::EdgeSwipeArea *back = edgeOf(nav->view());
        ASSERT_NE(back, nullptr);
        ScreenDriver::swipe(back, QPoint(5, 200), QPoint(150, 200));
        ASSERT_TRUE(ScreenDriver::waitForStillScreens());
        EXPECT_EQ(nav->viewControllers().size(), left);
    }
    EXPECT_EQ(nav->topViewController(), root);

    drawer->setOpenDrawerGestureModeMask(DrawerController::OpenBezelPanningCenterView);
    platform::EdgeSwipeArea *open = edgeOf(drawer->centerContainer());
    ASSERT_NE(open, nullptr);
    ScreenDriver::swipe(open, QPoint(5, 200), QPoint(150, 200));
    ASSERT_TRUE(ScreenDriver::waitForStillScreens());
    EXPECT_EQ(drawer->openSide(), DrawerController::Side::Left);
    // The centre stands moved aside by the drawer's width: its left part is still on the window.
    ScreenDriver::click(ScreenDriver::findByName(QStringLiteral("drawerCloseCatcher")), QPoint(40, 200));
    ASSERT_TRUE(ScreenDriver::waitForStillScreens());
    EXPECT_EQ(drawer->openSide(), DrawerController::Side::None);
    ScreenDriver::window()->setRootViewController(nullptr);
    ScreenDriver::settle();
}
