#pragma once

#include "platform/ui/ViewController.h"

#include <QColor>
#include <QList>

class QToolButton;

namespace platform {

// Screens side by side under a bar of tabs at the bottom (49 points); one shows at a time.
// A tab's picture is a template, as the phone draws it: its shape in the tint colour for the
// tab in use, in a deeper shade of the bar's colour for the others.
class TabBarController : public ViewController {
    Q_OBJECT
public:
    static constexpr int kBarHeight = 49;
    explicit TabBarController(QObject *parent = nullptr);

    // Takes the screens (their tab items give the tabs); the first is selected.
    void setViewControllers(const QList<ViewController *> &vcs);
    QList<ViewController *> viewControllers() const;
    QList<ViewController *> childViewControllers() const override { return viewControllers(); }
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    ViewController *selectedViewController() const;

    QColor tintColor() const { return m_tint; }
    void setTintColor(const QColor &c);
    QColor barTintColor() const { return m_barTint; }
    void setBarTintColor(const QColor &c);
    // The colour of the tabs not in use, pictures and titles.
    QColor unselectedItemColor() const;
    // The tab buttons, in order (for look and tests).
    QList<QToolButton *> tabButtons() const { return m_buttons; }
    QWidget *tabBar() { view(); return m_bar; }
    void setTabBarHidden(bool hidden);

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

protected:
    void loadView() override;

private:
    void rebuildTabs();
    void layout();
    bool eventFilter(QObject *watched, QEvent *event) override;

    QList<QPointer<ViewController>> m_vcs;
    QList<QToolButton *> m_buttons;
    QWidget *m_bar = nullptr;
    QWidget *m_content = nullptr;
    int m_selected = -1;
    QColor m_tint = QColor(0, 122, 255);
    QColor m_barTint = QColor(247, 247, 247);
    bool m_barHidden = false;
};

} // namespace platform
