#pragma once

#include "platform/ui/WebHostReader.h"

#include <QHash>
#include <QLocalSocket>
#include <QObject>
#include <memory>

namespace platform {

class HostedPage;

// The web host's side of the connection to the application: reads its messages, keeps one
// page for each page id it made, and sends what the pages report. The host quits when the
// connection goes (the application quit or crashed) or speaks something else.
class WebHost : public QObject {
public:
    WebHost();
    ~WebHost() override;

    // Connects to the application's server; false when it is not there.
    bool connectTo(const QString &serverName);

private:
    void read();
    void handle(const WebHostMessage &m);
    void send(WebHostMessage &&m);
    void quit();

    QLocalSocket m_socket;
    WebHostReader m_reader;
    QHash<quint32, std::shared_ptr<HostedPage>> m_pages;
};

} // namespace platform
