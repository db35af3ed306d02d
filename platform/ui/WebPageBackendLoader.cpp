#include "platform/ui/WebPageBackendLoader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QLoggingCategory>
#include <QStringList>

Q_LOGGING_CATEGORY(lcWebLoader, "anlan.ui.web")

namespace platform {

namespace {

QtMessageHandler g_previousHandler = nullptr;

// The engine's library, opened after the application object, warns on opening that it
// expects a shared OpenGL context made before the application object. That is deliberate
// here (the library makes the context itself when the first page is shown): the one line
// is left out of the log.
void dropLateOpeningWarning(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("Qt WebEngine seems to be initialized from a plugin")))
        return;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
    else
        qt_message_output(type, context, message);
}

struct Loaded {
    MakeWebPageBackend make = nullptr;
    bool tried = false;
};

Loaded &loaded()
{
    static Loaded l;
    return l;
}

QStringList candidates()
{
    QStringList paths;
    if (QCoreApplication::instance())
        paths << QCoreApplication::applicationDirPath() + QStringLiteral("/libanlan_webengine.so");
#ifdef ANLAN_WEB_ENGINE_LIBRARY
    paths << QStringLiteral(ANLAN_WEB_ENGINE_LIBRARY);
#endif
    return paths;
}

MakeWebPageBackend open()
{
    Loaded &l = loaded();
    if (l.tried)
        return l.make;
    l.tried = true;
    QStringList errors;
    for (const QString &path : candidates()) {
        if (!QFileInfo::exists(path))
            continue;
        // Kept open for the rest of the run: pages may come and go, the engine stays.
        auto *library = new QLibrary(path);
        g_previousHandler = qInstallMessageHandler(dropLateOpeningWarning);
        const bool opened = library->load();
        qInstallMessageHandler(g_previousHandler);
        if (opened) {
            l.make = reinterpret_cast<MakeWebPageBackend>(library->resolve(kMakeWebPageBackendSymbol));
            if (l.make)
                return l.make;
        }
        errors << library->errorString();
        delete library;
    }
    qCWarning(lcWebLoader) << "no web engine library:" << (errors.isEmpty() ? candidates() : errors);
    return nullptr;
}

} // namespace

std::unique_ptr<WebPageBackend> WebPageBackendLoader::make(QWidget *parent, const WebPageBackend::Handlers &handlers)
{
    const MakeWebPageBackend make = open();
    return std::unique_ptr<WebPageBackend>(make ? make(parent, handlers) : nullptr);
}

bool WebPageBackendLoader::isLoaded() { return loaded().make != nullptr; }

} // namespace platform
