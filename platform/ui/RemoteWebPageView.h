#pragma once

#include "platform/ui/WebHostMessage.h"

#include <QImage>
#include <QWidget>
#include <functional>

namespace platform {

// The widget of a page that runs in the web host: it shows the last picture of the page the
// host sent and hands the input it gets (mouse, wheel, keys, focus) and its new sizes to
// `forward`, as messages without their page id.
class RemoteWebPageView : public QWidget {
    Q_OBJECT
public:
    using Forward = std::function<void(WebHostMessage &&)>;

    RemoteWebPageView(QWidget *parent, Forward forward);

    void setFrame(const QImage &frame);
    const QImage &frame() const { return m_frame; }
    void setBackgroundColor(const QColor &colour);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    // Tab moves within the page, as it does in a browser.
    bool focusNextPrevChild(bool) override { return false; }

private:
    void mouse(WebHostMessage::Input input, QMouseEvent *event);
    void key(WebHostMessage::Input input, QKeyEvent *event);

    Forward m_forward;
    QImage m_frame;
    QColor m_background = Qt::white;
};

} // namespace platform
