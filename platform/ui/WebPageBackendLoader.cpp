#include "platform/ui/WebPageBackendLoader.h"

#include "platform/ui/RemoteWebPageBackend.h"
#include "platform/ui/WebHostConnection.h"

namespace platform {

std::unique_ptr<WebPageBackend> WebPageBackendLoader::make(QWidget *parent, const WebPageBackend::Handlers &handlers)
{
    return std::make_unique<RemoteWebPageBackend>(parent, handlers);
}

qint64 WebPageBackendLoader::hostProcessId() { return WebHostConnection::currentProcessId(); }

} // namespace platform
