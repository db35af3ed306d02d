#include "devserver/services/Services.h"

#include "devserver/DevServer.h"
#include "devserver/services/AccountService.h"
#include "devserver/services/AdviceService.h"
#include "devserver/services/BroadcastPublisher.h"
#include "devserver/services/Geocoder.h"
#include "devserver/services/KuaiboNewsService.h"
#include "devserver/services/ProfileService.h"
#include "devserver/services/PushGateway.h"
#include "devserver/services/RegionList.h"

namespace devserver {

void installServices(DevServer &server)
{
    AccountService::install(server);
    BroadcastPublisher::install(server, PushGateway::install(server));
    Geocoder::install(server);
    KuaiboNewsService::install(server);
    RegionList::install(server);
    ProfileService::install(server);
    AdviceService::install(server);
}

} // namespace devserver
