#pragma once

#include "platform/ui/WebPageBackend.h"

#include <memory>

namespace platform {

// Hands out pages that run in the web host (RemoteWebPageBackend). The host is started when
// the first page is made, never at start-up, and kept for the pages after it; one that quit
// or crashed is replaced by a new one at the next page.
class WebPageBackendLoader {
public:
    // A new page in `parent`. A page whose host cannot be started fails its loads.
    static std::unique_ptr<WebPageBackend> make(QWidget *parent, const WebPageBackend::Handlers &handlers);
    // The process id of the live web host; 0 when none runs.
    static qint64 hostProcessId();
};

} // namespace platform
