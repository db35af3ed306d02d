/*
 * Installs the services one after another on the given server. The order matters where one needs
 * what another returns: the ledger comes first, then the profiles that show its balance, then the
 * services that take the ledger or the profile functions. The other calls pass nothing on to each
 * other here.
 */
#include "devserver/services/Services.h"

#include "devserver/DevServer.h"
#include "devserver/services/AccountService.h"
#include "devserver/services/AdviceService.h"
#include "devserver/services/AudioBookService.h"
#include "devserver/services/BroadcastPublisher.h"
#include "devserver/services/CardStoreService.h"
#include "devserver/services/CompositionService.h"
#include "devserver/services/DailyQuestionService.h"
#include "devserver/services/ExamService.h"
#include "devserver/services/Geocoder.h"
#include "devserver/services/KuaiboNewsService.h"
#include "devserver/services/LiteracyService.h"
#include "devserver/services/MailService.h"
#include "devserver/services/MediaService.h"
#include "devserver/services/NewsService.h"
#include "devserver/services/PayService.h"
#include "devserver/services/ProfileService.h"
#include "devserver/services/PushGateway.h"
#include "devserver/services/RegionList.h"
#include "devserver/services/ServiceData.h"
#include "devserver/services/TeachingService.h"

namespace devserver {

void installServices(DevServer &server, const ServiceData &data)
{
    // One ledger of points: recharged by the payments, spent by the paid content, shown by
    // the profile.
    const auto points = PayService::install(server);
    // A registered account gets a profile as the demo users have.
    const ProfileService::Profiles profiles = ProfileService::install(server, data, points);
    // Gets both functions, so an account it adds lands in the same map the profile endpoints read
    // and edit.
    AccountService::install(server, data, profiles.add, profiles.lookup);
    // The gateway is installed while the argument is evaluated, so its endpoints are registered
    // before the publisher's install runs.
    BroadcastPublisher::install(server, data, PushGateway::install(server, data));
    Geocoder::install(server, data);
    KuaiboNewsService::install(server);
    RegionList::install(server, data);
    // Is given only the lookup, so it receives copies of profiles and no means of adding one.
    ExamService::install(server, data, profiles.lookup);
    AdviceService::install(server);
    MailService::install(server, data);
    // This and the card store must get the same ledger as the profiles, or what they charge would
    // not show in the profile's balance.
    TeachingService::install(server, data, points);
    CardStoreService::install(server, data, points);
    DailyQuestionService::install(server, data);
    CompositionService::install(server, data);
    LiteracyService::install(server, data);
    MediaService::install(server, data);
    AudioBookService::install(server, data);
    NewsService::install(server, data);
}

} // namespace devserver
