#include "platform/ui/WebPageBackendLoader.h"

#include "platform/app/LateLibrary.h"
#include "platform/ui/NextFrame.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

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

const QString kWebEngineLibraryName = QStringLiteral("libanlan_webengine.so");

QString builtWebEngineLibrary()
{
#ifdef ANLAN_WEB_ENGINE_LIBRARY
    return QStringLiteral(ANLAN_WEB_ENGINE_LIBRARY);
#else
    return {};
#endif
}

// The engine's start, shared by every page that waits for it.
struct Start {
    bool begun = false;
    bool ahead = false; // started ahead of any page: each part waits for the window to stand still
    bool ready = false;
    bool failed = false;
    std::vector<std::pair<QPointer<QObject>, std::function<void(bool)>>> waiting;
};

Start &start()
{
    static Start state;
    return state;
}

// The late opening's warnings are dropped while the library opens (on its thread too), while
// the engine starts and while a page is made; the handler before is put back after the last.
int g_droppingWarnings = 0;

void dropWarnings()
{
    if (g_droppingWarnings++ == 0)
        g_previousHandler = qInstallMessageHandler(dropLateOpeningWarning);
}

void passWarnings()
{
    if (--g_droppingWarnings == 0)
        qInstallMessageHandler(g_previousHandler);
}

void tellWaiting(bool ready)
{
    Start &s = start();
    s.ready = ready;
    s.failed = !ready;
    passWarnings();
    const auto waiting = std::exchange(s.waiting, {});
    for (const auto &[context, tell] : waiting)
        if (context)
            tell(ready);
}

// How long the window must stand still before a part of the engine's start is run ahead of
// any page: longer than the overlay's turn (80 ms) and a drag's pause between moves.
constexpr int kStillWindowMs = 250;

void startNextPart();

// Runs a part of the engine's start ahead of any page once the window stands still: nothing
// drawn, no input and no button held for kStillWindowMs, and `view` (when given) on show. It
// learns that from the events it sees: a single-shot timer, armed by input and paint and by the
// view's show event, fires once after the last of them; nothing runs while the window stands
// still and the view is covered, or a button is held (its release arms it again). A page asked
// for meanwhile hands a part to the next frame instead; a screen's wait whose start was begun
// by another screen or a page ends. Goes unrun with its context.
class StillWindowWait final : public QObject {
public:
    StillWindowWait(QObject *context, QWidget *view, std::function<void()> run)
        : QObject(context)
        , m_view(view)
        , m_run(std::move(run))
    {
        setObjectName(QStringLiteral("stillWindowWait"));
        pending().push_back(this);
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] { timedOut(); });
        QCoreApplication::instance()->installEventFilter(this);
        moved();
    }
    ~StillWindowWait() override
    {
        std::erase(pending(), this);
        // A wait that belongs to the application object goes with it, after instance() is null.
        if (QCoreApplication *app = QCoreApplication::instance())
            app->removeEventFilter(this);
    }

    // Whether what the waits wait for still stands, after the start changed its course: begun
    // (by any screen or a page), or taken over by a page (its parts then go after frames).
    static void reconsiderAll()
    {
        const std::vector<StillWindowWait *> waits = pending();
        for (StillWindowWait *wait : waits)
            wait->reconsider();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::UpdateRequest:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
            moved();
            break;
        case QEvent::Show:
            if (watched == m_view)
                moved();
            break;
        default:
            break;
        }
        return false;
    }

private:
    static std::vector<StillWindowWait *> &pending()
    {
        static std::vector<StillWindowWait *> waits;
        return waits;
    }

    bool viewOnShow() const { return m_view.isNull() || m_view->isVisible(); }

    // Something moved: the window stands still again kStillWindowMs from now. While the timer
    // runs, only the time is noted (no timer is re-made for every event of a drag).
    void moved()
    {
        if (m_done || !viewOnShow())
            return;
        m_lastMove.start();
        if (!m_timer.isActive())
            m_timer.start(kStillWindowMs);
    }

    void timedOut()
    {
        const qint64 left = kStillWindowMs - m_lastMove.elapsed();
        if (left > 0) {
            m_timer.start(int(left));
            return;
        }
        // A held button or a covered view: its release or the view's show event arms it again.
        if (QGuiApplication::mouseButtons() != Qt::NoButton || !viewOnShow())
            return;
        auto run = std::exchange(m_run, {});
        end();
        if (run)
            run();
    }

    void reconsider()
    {
        if (m_done)
            return;
        if (m_view && start().begun) {
            end(); // another screen or a page began the start
        } else if (!m_view && !start().ahead) {
            // A page waits now: its part goes right after a frame.
            NextFrame::then(QCoreApplication::instance(), std::exchange(m_run, {}));
            end();
        }
    }

    void end()
    {
        m_done = true;
        m_timer.stop();
        std::erase(pending(), this);
        deleteLater();
    }

    QPointer<QWidget> m_view;
    std::function<void()> m_run;
    QTimer m_timer;
    QElapsedTimer m_lastMove;
    bool m_done = false;
};

// The next part of the engine's start: ahead of any page once the window stands still,
// otherwise right after the next frame.
void scheduleNextPart()
{
    if (start().ahead)
        new StillWindowWait(QCoreApplication::instance(), nullptr, startNextPart);
    else
        NextFrame::then(QCoreApplication::instance(), startNextPart);
}

// Opens the library on its thread, then starts the engine part by part.
void beginEngineStart(bool ahead)
{
    Start &s = start();
    s.begun = true;
    s.ahead = ahead;
    // The other screens' waits for this start are done with.
    StillWindowWait::reconsiderAll();
    dropWarnings();
    LateLibrary::openInBackground(kWebEngineLibraryName, builtWebEngineLibrary(), kWarmUpWebEngineSymbol, QCoreApplication::instance(),
                                  [](bool opened) {
                                      if (opened)
                                          scheduleNextPart();
                                      else
                                          tellWaiting(false);
                                  });
}

// One part of the engine's start right after a frame of the window, the page's making and
// first load after the last part's frame: each holds the interface thread for a while (the
// browser's start and the first navigation 35 to 45 ms each on a quiet machine), and run back
// to back, or just before a frame was due, they added up to one long stop of the window.
void startNextPart()
{
    const auto part = reinterpret_cast<PrepareWebEnginePart>(
        LateLibrary::resolve(kWebEngineLibraryName, builtWebEngineLibrary(), kPrepareWebEnginePartSymbol));
    if (!part) {
        tellWaiting(false);
        return;
    }
    if (part())
        scheduleNextPart();
    else
        NextFrame::then(QCoreApplication::instance(), [] { tellWaiting(true); });
}

} // namespace

std::unique_ptr<WebPageBackend> WebPageBackendLoader::make(QWidget *parent, const WebPageBackend::Handlers &handlers)
{
    dropWarnings();
    const auto make = reinterpret_cast<MakeWebPageBackend>(
        LateLibrary::resolve(kWebEngineLibraryName, builtWebEngineLibrary(), kMakeWebPageBackendSymbol));
    std::unique_ptr<WebPageBackend> page(make ? make(parent, handlers) : nullptr);
    passWarnings();
    return page;
}

void WebPageBackendLoader::prepare(QObject *context, std::function<void(bool ready)> ready)
{
    Start &s = start();
    if (s.ready || s.failed) {
        ready(s.ready);
        return;
    }
    s.waiting.emplace_back(context, std::move(ready));
    // A page waits: the rest of the start goes after frames, whatever was begun ahead.
    s.ahead = false;
    if (!s.begun)
        beginEngineStart(false);
    else
        StillWindowWait::reconsiderAll();
}

void WebPageBackendLoader::prepareAhead(QWidget *screenView)
{
    if (!screenView || start().begun || !webEngineKeepsZygotes())
        return;
    new StillWindowWait(screenView, screenView, [] {
        if (!start().begun)
            beginEngineStart(true);
    });
}

bool WebPageBackendLoader::isLoaded() { return LateLibrary::isOpen(kWebEngineLibraryName); }

bool WebPageBackendLoader::isReady() { return start().ready; }

} // namespace platform
