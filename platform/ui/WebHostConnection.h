#pragma once

#include "platform/ui/WebHostReader.h"

#include <QHash>
#include <QLocalServer>
#include <QObject>
#include <QPointer>
#include <QProcess>

class QLocalSocket;

namespace platform {

// The application's side of one web host: the process (anlan_webhost) that runs the web
// engine for every page, started on a local server of a name of its own and connected back
// to it. Messages to the host wait until it has connected. When the host cannot be started,
// quits, crashes or speaks something else, every attached page is told once and the
// connection is gone for good; the next page starts a new host (current()).
class WebHostConnection : public QObject {
    Q_OBJECT
public:
    class Page {
    public:
        virtual ~Page() = default;
        virtual void received(const WebHostMessage &m) = 0;
        // The host went away: nothing more comes for this page.
        virtual void hostGone() = 0;
    };

    // The live connection, started (with pages drawn at `ratio`) when there is none or the
    // last one is gone.
    static WebHostConnection *current(qreal ratio);
    // The host process of the live connection; 0 when none has been started or it is gone.
    static qint64 currentProcessId();

    // A new page id whose messages go to `page`.
    quint32 attach(Page *page);
    // The page no longer listens; the host is told to drop it.
    void detach(quint32 id);
    void send(const WebHostMessage &m);
    bool isGone() const { return m_gone; }

private:
    WebHostConnection();
    ~WebHostConnection() override;
    void start(qreal ratio);
    void connected();
    void read();
    void gone(const QString &why);

    QLocalServer m_server;
    QProcess m_process;
    QPointer<QLocalSocket> m_socket;
    WebHostReader m_reader;
    QByteArray m_waiting;
    QHash<quint32, Page *> m_pages;
    quint32 m_nextId = 0;
    bool m_gone = false;
};

} // namespace platform
