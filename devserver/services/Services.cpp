#include "devserver/services/Services.h"

#include "devserver/DevServer.h"
#include "devserver/services/AccountService.h"
#include "devserver/services/KuaiboNewsService.h"

namespace devserver {

void installServices(DevServer &server)
{
    AccountService::install(server);
    KuaiboNewsService::install(server);
}

} // namespace devserver
