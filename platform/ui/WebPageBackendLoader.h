#pragma once

#include "platform/ui/WebPageBackend.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace platform {

// Opens the web engine's library (libanlan_webengine.so) the first time a page is made and
// keeps it open for the rest of the run (LateLibrary). When the last page has gone, the
// unchanged pages of the files the engine brought are handed back to the system.
class WebPageBackendLoader {
public:
    // A new page in `parent`; null (with a warning logged once) when the library cannot be
    // opened.
    static std::unique_ptr<WebPageBackend> make(QWidget *parent, const WebPageBackend::Handlers &handlers);
    // Whether the library has been opened in this process.
    static bool isLoaded();
    // The files whose unchanged pages were handed back to the system when the last page
    // went (CleanFilePages::pageOut): those first mapped once the library was opened.
    static QStringList filesPagedOut();
};

} // namespace platform
