#pragma once

#include "platform/ui/ViewController.h"

namespace platform {

class EdgeSwipeArea;

// The side-drawer frame: a centre screen with a left and a right screen underneath that
// slide out when the centre moves aside.
class DrawerController : public ViewController {
    Q_OBJECT
public:
    enum class Side { None, Left, Right };
    // Gesture masks as bit sets.
    enum OpenGesture {
        OpenNone = 0,
        OpenPanningNavigationBar = 1 << 1,
        OpenPanningCenterView = 1 << 2,
        OpenBezelPanningCenterView = 1 << 3,
    };
    enum CloseGesture {
        CloseNone = 0,
        ClosePanningNavigationBar = 1 << 1,
        ClosePanningCenterView = 1 << 2,
        CloseBezelPanningCenterView = 1 << 3,
        CloseTapNavigationBar = 1 << 4,
        CloseTapCenterView = 1 << 5,
        ClosePanningDrawerView = 1 << 6,
        CloseCustom = 1 << 7,
        CloseAll = 254,
    };

    DrawerController(ViewController *center, ViewController *left, ViewController *right,
                     QObject *parent = nullptr);

    ViewController *centerViewController() const { return m_center; }
    QList<ViewController *> childViewControllers() const override;
    ViewController *leftDrawerViewController() const { return m_left; }
    ViewController *rightDrawerViewController() const { return m_right; }

    // Replaces the centre; the old centre and its stack are released. With the close
    // animation an open drawer closes animated after the swap.
    void setCenterViewController(ViewController *vc, bool withCloseAnimation,
                                 std::function<void()> completion = {});

    int maximumLeftDrawerWidth() const { return m_leftWidth; }
    void setMaximumLeftDrawerWidth(int w);
    int maximumRightDrawerWidth() const { return m_rightWidth; }
    void setMaximumRightDrawerWidth(int w);
    bool showsShadow() const { return m_shadow; }
    void setShowsShadow(bool on);
    int openDrawerGestureModeMask() const { return m_openMask; }
    void setOpenDrawerGestureModeMask(int mask);
    int closeDrawerGestureModeMask() const { return m_closeMask; }
    void setCloseDrawerGestureModeMask(int mask);

    Side openSide() const { return m_openSide; }
    void toggleDrawerSide(Side side, bool animated, std::function<void()> completion = {});
    void openDrawerSide(Side side, bool animated, std::function<void()> completion = {});
    void closeDrawerAnimated(bool animated, std::function<void()> completion = {});

    // The centre's container view (moves aside while a drawer is open).
    QWidget *centerContainer() { view(); return m_centerBox; }

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

protected:
    void loadView() override;

private:
    void adopt(ViewController *vc);
    // Puts a side screen's view into its box, loading it the first time.
    void attachDrawer(ViewController *drawer, QWidget *box);
    void layout();
    void moveCenter(int x, bool animated, std::function<void()> done);
    void updateGestures();
    void updateShadow();
    bool eventFilter(QObject *watched, QEvent *event) override;

    QPointer<ViewController> m_center;
    QPointer<ViewController> m_left;
    QPointer<ViewController> m_right;
    QWidget *m_centerBox = nullptr;
    QWidget *m_leftBox = nullptr;
    QWidget *m_rightBox = nullptr;
    QWidget *m_closeCatcher = nullptr;
    EdgeSwipeArea *m_openLeft = nullptr;
    EdgeSwipeArea *m_openRight = nullptr;
    int m_leftWidth = 280;
    int m_rightWidth = 280;
    bool m_shadow = true;
    int m_openMask = OpenNone;
    int m_closeMask = CloseNone;
    Side m_openSide = Side::None;
};

} // namespace platform
