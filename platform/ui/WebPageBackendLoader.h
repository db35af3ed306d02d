#pragma once

#include "platform/ui/WebPageBackend.h"

#include <functional>
#include <memory>

class QObject;

namespace platform {

// Opens the web engine's library (libanlan_webengine.so) the first time a page is made and
// keeps it open for the rest of the run (LateLibrary): start-up loads none of the engine.
class WebPageBackendLoader {
public:
    // A new page in `parent`; null (with a warning logged once) when the library cannot be
    // opened. Whatever of the engine is not ready yet is opened and started here, at once.
    static std::unique_ptr<WebPageBackend> make(QWidget *parent, const WebPageBackend::Handlers &handlers);
    // Makes the engine ready without holding the interface thread for long, so that the
    // window keeps moving (a screen sliding in, an overlay turning) until the first page: the
    // library is opened on a thread of its own, then the engine is started in parts, one a
    // turn of the main loop. `ready` is told on the main thread, true once a page can be made
    // at once, false when the library cannot be opened; not when `context` has gone by then.
    // At once when the engine is ready (or failed) already.
    static void prepare(QObject *context, std::function<void(bool ready)> ready);
    // Whether the library has been opened in this process.
    static bool isLoaded();
    // Whether the engine has been started, so that make() makes a page at once.
    static bool isReady();
};

} // namespace platform
