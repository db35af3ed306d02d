#include "platform/ui/webengine/WebHost.h"

#include "platform/ui/webengine/HostedPage.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <malloc.h>

namespace platform {

WebHost::WebHost()
{
    connect(&m_socket, &QLocalSocket::readyRead, this, &WebHost::read);
    connect(&m_socket, &QLocalSocket::disconnected, this, &WebHost::quit);
    connect(&m_socket, &QLocalSocket::errorOccurred, this, &WebHost::quit);
}

WebHost::~WebHost() = default;

bool WebHost::connectTo(const QString &serverName)
{
    m_socket.connectToServer(serverName);
    return m_socket.waitForConnected(10000);
}

void WebHost::quit()
{
    // Pages go before the application object, so the engine closes them while it still runs.
    m_pages.clear();
    QCoreApplication::quit();
}

void WebHost::read()
{
    if (m_reader.feed(m_socket.readAll()) == WebHostReader::State::Refused) {
        std::fprintf(stderr, "webhost: the application's connection sent something that is not a message\n");
        quit();
        return;
    }
    for (const WebHostMessage &m : m_reader.takeMessages())
        handle(m);
}

void WebHost::handle(const WebHostMessage &m)
{
    using Type = WebHostMessage::Type;
    if (m.type == Type::MakePage) {
        m_pages.insert(m.page, std::make_shared<HostedPage>(m.page, m, [this](WebHostMessage &&out) {
                           send(std::move(out));
                       }));
        return;
    }
    if (m.type == Type::DropPage) {
        m_pages.remove(m.page);
        if (m_pages.isEmpty()) {
            // The freed heap goes with the last page, on the loop's next turn once the engine
            // has closed it. The shared profile's HTTP cache stays: clearing it stalls a load
            // that starts while it is being cleared (the next page, made at once).
            QTimer::singleShot(0, this, [this] {
                if (m_pages.isEmpty())
                    malloc_trim(0);
            });
        }
        return;
    }
    // A page kept alive through its own handling (it may be dropped by what it sends).
    if (std::shared_ptr<HostedPage> page = m_pages.value(m.page))
        page->handle(m);
}

void WebHost::send(WebHostMessage &&m)
{
    if (m_socket.state() == QLocalSocket::ConnectedState)
        m_socket.write(m.encode());
}

} // namespace platform
