#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>

class QWidget;

namespace platform {

// A tap recogniser on a view: a press and release without a drag, anywhere on the view or
// its subviews, calls the action with the widget that had the press, after that widget has
// had the tap. It never takes the touch from what lies under it: the field or button tapped
// does what it shows. Goes with the view.
class TapGestureRecognizer : public QObject {
    Q_OBJECT
public:
    TapGestureRecognizer(QWidget *view, std::function<void(QWidget *tapped)> action);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_view;
    std::function<void(QWidget *)> m_action;
    QPointer<QWidget> m_pressed;
    QPoint m_pressGlobal;
    bool m_tracking = false;
};

} // namespace platform
