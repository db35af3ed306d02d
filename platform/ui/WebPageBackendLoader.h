#pragma once

#include "platform/ui/WebPageBackend.h"

#include <functional>
#include <memory>

class QObject;
class QWidget;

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
    // A web page is one tap away from the screen whose view this is (a list of articles, a
    // shop). Where the engine starts with its zygotes (its sandbox on: see
    // webEngineKeepsZygotes), the browser's start waits for them on the interface thread for
    // a while that cannot be cut into parts; so the engine is started ahead, once the view is
    // on show and the window has stood still for a moment (nothing drawn, no input), each part
    // again only when it stands still, and the tap finds it ready. Nothing is started while
    // the view is not shown, nor for a view that goes first. Where the engine starts without
    // zygotes, nothing is done ahead: its start is short enough in parts after the tap. A
    // page asked for meanwhile (prepare) takes the start over, in parts after frames.
    static void prepareAhead(QWidget *screenView);
    // Whether the library has been opened in this process.
    static bool isLoaded();
    // Whether the engine has been started, so that make() makes a page at once.
    static bool isReady();
};

} // namespace platform
