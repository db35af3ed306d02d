#include "devserver/services/Services.h"

#include "devserver/DevServer.h"

namespace devserver {

void installServices(DevServer &server)
{
    // One line per service, e.g. PushGateway::install(server);
    (void)server;
}

} // namespace devserver
