#include "platform/ui/WebPageBackendLoader.h"

#include "platform/app/LateLibrary.h"

#include <QString>

namespace platform {

namespace {

QtMessageHandler g_previousHandler = nullptr;

// The engine's library, opened after the application object, warns on opening and when
// its first page makes the shared OpenGL context that it expects that context (and the
// attribute that asks for it) before the application object. That is deliberate here: the
// context is made when the first page is made, not at start-up. Those lines are left out
// of the log; everything else passes.
bool isLateOpeningWarning(const QString &message)
{
    static const char *const known[] = {
        "Qt WebEngine seems to be initialized from a plugin",
        "QtWebEngineQuick::initialize() called with QCoreApplication object already created",
        "Attribute Qt::AA_ShareOpenGLContexts must be set before QCoreApplication is created",
    };
    for (const char *line : known)
        if (message.startsWith(QLatin1String(line)))
            return true;
    return false;
}

void dropLateOpeningWarning(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && isLateOpeningWarning(message))
        return;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
    else
        qt_message_output(type, context, message);
}

const QString kLibraryName = QStringLiteral("libanlan_webengine.so");

QString builtPath()
{
#ifdef ANLAN_WEB_ENGINE_LIBRARY
    return QStringLiteral(ANLAN_WEB_ENGINE_LIBRARY);
#else
    return {};
#endif
}

} // namespace

std::unique_ptr<WebPageBackend> WebPageBackendLoader::make(QWidget *parent, const WebPageBackend::Handlers &handlers)
{
    g_previousHandler = qInstallMessageHandler(dropLateOpeningWarning);
    const auto make = reinterpret_cast<MakeWebPageBackend>(
        LateLibrary::resolve(kLibraryName, builtPath(), kMakeWebPageBackendSymbol));
    std::unique_ptr<WebPageBackend> page(make ? make(parent, handlers) : nullptr);
    qInstallMessageHandler(g_previousHandler);
    return page;
}

bool WebPageBackendLoader::isLoaded() { return LateLibrary::isOpen(kLibraryName); }

} // namespace platform
