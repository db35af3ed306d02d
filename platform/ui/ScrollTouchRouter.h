#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>

class QMouseEvent;
class QWidget;

namespace platform {

class ScrollView;

// Hands a drag to the scroll view that can move, wherever the finger went down. A press
// goes first to what lies under it (a button, a row, a nested table that does not scroll
// itself); once the pointer has travelled past the drag threshold in a direction that an
// enclosing scroll view can scroll, the innermost such scroll view takes the touch: the
// widget that had the press is told it ended elsewhere (so a drag is never a tap), and the
// scroll view follows the pointer until release (the rest of the touch goes to it alone).
// Watches the application's mouse events from the first scroll view made onwards.
class ScrollTouchRouter : public QObject {
    Q_OBJECT
public:
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ScrollTouchRouter(QObject *parent);
    void pressed(QWidget *target, QMouseEvent *event);
    bool moved(QMouseEvent *event);
    ScrollView *claimant(QPoint delta) const;

    QPointer<QWidget> m_target;
    QList<QPointer<ScrollView>> m_chain; // innermost first
    QPoint m_pressGlobal;
    qint64 m_pressMs = 0;
    QPointer<ScrollView> m_taker;
    bool m_tracking = false;
    bool m_claimed = false;
    bool m_cancelling = false;
};

} // namespace platform
