#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class QAbstractScrollArea;

namespace platform {

// Makes a scroll area of Qt's own (a text view) follow the mouse as a phone's text follows a
// finger: once a press has travelled past the drag threshold, the content moves with the
// pointer pixel for pixel until the release, and the moves do nothing else (no selection).
// A press that does not travel is left alone, so taps on the view still reach their
// recognisers. Goes with the area.
class ScrollAreaDragger : public QObject {
    Q_OBJECT
public:
    explicit ScrollAreaDragger(QAbstractScrollArea *area);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QAbstractScrollArea> m_area;
    QPoint m_pressGlobal;
    QPoint m_pressValues; // the scroll bars' values at the press
    bool m_pressed = false;
    bool m_dragging = false;
};

} // namespace platform
