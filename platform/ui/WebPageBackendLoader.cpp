#include "platform/ui/WebPageBackendLoader.h"

#include "platform/app/CleanFilePages.h"
#include "platform/app/LateLibrary.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace platform {

namespace {

QtMessageHandler g_previousHandler = nullptr;

// The engine's library, opened after the application object, warns on opening and when
// its first page makes the shared OpenGL context that it expects that context (and the
// attribute that asks for it) before the application object. That is deliberate here: the
// context is made when the first page is shown, not at start-up. Those lines are left out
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

// What the engine's library and the engine brought into the process is what was not
// mapped before the library was first opened.
struct EngineFiles {
    QSet<QString> before;
    bool noted = false;
    QStringList pagedOut;
};

EngineFiles &engineFiles()
{
    static EngineFiles files;
    return files;
}

// After the last page has gone: the pages of the engine's files that nothing changed are
// handed back to the system. The engine cannot be unloaded or started twice in one run, so
// its code stays mapped for the next page, which reads back from the files what it needs.
void pagesReleased()
{
    engineFiles().pagedOut = CleanFilePages::pageOut(engineFiles().before);
}

MakeWebPageBackend open()
{
    EngineFiles &files = engineFiles();
    if (!files.noted) {
        files.noted = true;
        files.before = CleanFilePages::mappedFiles();
    }
    const auto make = reinterpret_cast<MakeWebPageBackend>(
        LateLibrary::resolve(kLibraryName, builtPath(), kMakeWebPageBackendSymbol));
    static const bool told = [] {
        if (auto set = reinterpret_cast<SetWebPagesReleased>(
                LateLibrary::resolve(kLibraryName, builtPath(), kSetWebPagesReleasedSymbol)))
            set(&pagesReleased);
        return true;
    }();
    Q_UNUSED(told)
    return make;
}

} // namespace

QStringList WebPageBackendLoader::filesPagedOut() { return engineFiles().pagedOut; }

std::unique_ptr<WebPageBackend> WebPageBackendLoader::make(QWidget *parent, const WebPageBackend::Handlers &handlers)
{
    g_previousHandler = qInstallMessageHandler(dropLateOpeningWarning);
    const MakeWebPageBackend make = open();
    std::unique_ptr<WebPageBackend> page(make ? make(parent, handlers) : nullptr);
    qInstallMessageHandler(g_previousHandler);
    return page;
}

bool WebPageBackendLoader::isLoaded() { return LateLibrary::isOpen(kLibraryName); }

} // namespace platform
