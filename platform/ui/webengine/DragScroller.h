#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <memory>

class QMouseEvent;
class QWidget;

namespace platform {

// Makes a page handle the mouse as a phone's page handles a finger: a press that moves
// scrolls what is under it (as a wheel would, by the distance moved) and selects nothing; a
// press that does not move is a click, given to the page when the button is released.
// Presses of other buttons, hovering (the pointer's shape over links and fields) and keys
// pass untouched. Watches `view` and every widget it comes to hold, and acts on the one the
// page draws in (the view's focus proxy, made again when the page's renderer is).
class DragScroller : public QObject {
public:
    explicit DragScroller(QWidget *view);
    ~DragScroller() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QObject *object);
    bool mouse(QWidget *target, QMouseEvent *event);
    void scrollBy(QWidget *target, QPointF position, QPointF delta);

    QPointer<QWidget> m_view;
    std::unique_ptr<QMouseEvent> m_held; // the press not yet given to the page
    QPointF m_last;
    bool m_dragging = false;
    bool m_replaying = false;
};

} // namespace platform
