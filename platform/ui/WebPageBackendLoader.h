#pragma once

#include "platform/ui/WebPageBackend.h"

#include <memory>

namespace platform {

// Opens the web engine's library (libanlan_webengine.so) the first time a page is made and
// keeps it open for the rest of the run (LateLibrary): start-up loads none of the engine.
class WebPageBackendLoader {
public:
    // A new page in `parent`; null (with a warning logged once) when the library cannot be
    // opened.
    static std::unique_ptr<WebPageBackend> make(QWidget *parent, const WebPageBackend::Handlers &handlers);
    // Whether the library has been opened in this process.
    static bool isLoaded();
};

} // namespace platform
