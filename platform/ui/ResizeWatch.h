#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace platform {

// Runs a layout function whenever a view changes size (a screen's view when its stack or
// tab bar gives it its final frame), and once at once. Goes with the view.
class ResizeWatch : public QObject {
    Q_OBJECT
public:
    static void onResize(QWidget *view, std::function<void()> layout);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ResizeWatch(QWidget *view, std::function<void()> layout);
    std::function<void()> m_layout;
};

} // namespace platform
