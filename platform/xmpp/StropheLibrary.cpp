/*
 * Loads libstrophe at run time and fills a table of function pointers that one static object holds
 * for the whole process. The first open() does all the work and later calls return its remembered
 * outcome, success or failure.
 */
#include "platform/xmpp/StropheLibrary.h"

#include <QLibrary>
#include <QLoggingCategory>

namespace platform {

namespace {

Q_LOGGING_CATEGORY(lcStrophe, "anlan.xmpp", QtInfoMsg)

struct OpenedStrophe {
    StropheLibrary functions;
    QLibrary *library = nullptr; // kept for the rest of the run

    bool tried = false;
    bool ok = false;
};

OpenedStrophe &openedStrophe()
{
    static OpenedStrophe o;
    return o;
}

} // namespace

const StropheLibrary *StropheLibrary::open()
{
    OpenedStrophe &o = openedStrophe();
    if (o.tried)
        return o.ok ? &o.functions : nullptr;
    // Set before loading, so a failed attempt is not repeated and its warnings appear once.
    o.tried = true;
    // Kept open for the rest of the run: connections and their state may outlive any stream.
    auto *library = new QLibrary(QStringLiteral("strophe"), 0);
    if (!library->load()) {
        qCWarning(lcStrophe) << "cannot open libstrophe:" << library->errorString();
        delete library;
        return nullptr;
    }
    o.library = library;
    bool complete = true;
// Continues past a missing function, so one run logs each absent name.
#define ANLAN_STROPHE_RESOLVE(name)                                                                \
    o.functions.name = reinterpret_cast<decltype(&::name)>(library->resolve(#name));              \
    if (!o.functions.name) {                                                                       \
        qCWarning(lcStrophe) << "libstrophe has no" << #name;                                      \
        complete = false;                                                                          \
    }
    ANLAN_STROPHE_FUNCTIONS(ANLAN_STROPHE_RESOLVE)
#undef ANLAN_STROPHE_RESOLVE
    if (!complete)
        return nullptr;
    // Called only once every pointer is known to be set; ok follows it, so isOpen() means loaded,
    // complete and initialized.
    o.functions.xmpp_initialize();
    o.ok = true;
    return &o.functions;
}

bool StropheLibrary::isOpen() { return openedStrophe().ok; }

} // namespace platform
