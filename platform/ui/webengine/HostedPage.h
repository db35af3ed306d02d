#pragma once

#include "platform/ui/WebHostMessage.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class QWebEngineView;
class QWidget;

namespace platform {

// One page in the web host: a web engine view of its own, sized as the application asks, on
// the host's offscreen screen. It sends its picture when the picture changed and takes the
// input the application forwards from the page's widget there.
class HostedPage : public QObject {
public:
    using Send = std::function<void(WebHostMessage &&)>;

    HostedPage(quint32 id, const WebHostMessage &make, Send send);
    ~HostedPage() override;

    // A message for this page (not MakePage or DropPage).
    void handle(const WebHostMessage &m);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QObject *object);
    void frameSoon();
    void sendFrame();
    void mouse(const WebHostMessage &m);
    void wheel(const WebHostMessage &m);
    void key(const WebHostMessage &m);
    void focus(bool in);
    QWidget *inputTarget() const;
    WebHostMessage to(WebHostMessage::Type type) const;

    quint32 m_id;
    Send m_send;
    QPointer<QWebEngineView> m_view;
    QTimer m_frameTimer;
    QImage m_lastSent;
    bool m_grabbing = false;
    // A finished load is told after the frame that shows it.
    bool m_finishPending = false;
    bool m_finishedOk = false;
};

} // namespace platform
