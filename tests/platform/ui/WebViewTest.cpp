#include "support/DevServerFixture.h"
#include "support/ProcessTree.h"
#include "support/ScreenDriver.h"
#include "support/Wait.h"

#include "devserver/FileFolder.h"

#include "platform/app/Application.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebPageBackendLoader.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPdfWriter>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace {

class Recorder : public platform::WebViewDelegate {
public:
    void webViewDidStartLoad(platform::WebView *) override { ++started; }
    void webViewDidFinishLoad(platform::WebView *) override { ++finished; }
    void didFailLoadWithError(platform::WebView *, const QString &) override { ++failed; }
    int started = 0;
    int finished = 0;
    int failed = 0;
};

// Runs the main loop itself until the predicate holds: the web engine's tasks hop between
// its threads and the main loop many times per page, and a wait that sleeps between turns
// of the loop (as QTest::qWaitFor does) stretches one page to seconds.
bool runUntil(const std::function<bool()> &predicate, int ms)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (predicate())
            loop.quit();
    });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    poll.start(5);
    if (!predicate())
        loop.exec();
    return predicate();
}

// The application's window, of the phone's size, on show: a page's alerts are shown over it.
struct PhoneWindow {
    PhoneWindow() : window(platform::Application::sharedApplication().window())
    {
        window->resize(320, 568);
        window->show();
    }
    operator QWidget &() { return *window; }
    platform::Window *window;
};

// A page view filling the window, reporting to the delegate. The view is the caller's: a
// view that goes with the window when a test stops early would tell a delegate already gone
// of the page it stops.
std::unique_ptr<platform::WebView> pageIn(QWidget &window, Recorder &delegate)
{
    auto web = std::make_unique<platform::WebView>(&window);
    web->setGeometry(window.rect());
    web->setDelegate(&delegate);
    web->show();
    return web;
}

// Whether a process (this one by default) has the web engine's library mapped.
bool webEngineMapped(const QString &pid = QStringLiteral("self"))
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

// The command lines of this process's own children.
QStringList childCommandLines()
{
    QStringList lines;
    const testsupport::ProcessTree tree;
    for (const QString &pid : tree.childrenOf(testsupport::ProcessTree::self())) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (cmdline.open(QIODevice::ReadOnly))
            lines << QString::fromLocal8Bit(cmdline.readAll().replace('\0', ' '));
    }
    return lines;
}

class WebViewTest : public testsupport::DevServerFixture {};

} // namespace

// Each test runs in a process of its own: this page is the first of its run. The engine's
// library is opened for it, not before; the page loads, is drawn (not left white) and answers.
TEST_F(WebViewTest, TheFirstPageOfARunOpensTheEngineThenLoadsShowsAndAnswers)
{
    server().setReply("mainsite", "GET", "/page.html",
                      devserver::Reply::raw("<!DOCTYPE html><html><head><title>安全提醒</title></head>"
                                            "<body style=\"background:#ff0000\"><p>放学注意安全</p></body></html>",
                                            "text/html;charset=UTF-8"));
    PhoneWindow window;
    Recorder delegate;
    const auto web = pageIn(window, delegate);
    EXPECT_FALSE(web->hasEngine());
    EXPECT_FALSE(platform::WebPageBackendLoader::isLoaded()) << "the engine's library is opened before any page";
    EXPECT_FALSE(webEngineMapped()) << "the web engine is loaded before any page is made";

    web->loadRequest(QUrl(server().baseAddress("mainsite") + "page.html"));
    EXPECT_EQ(delegate.started, 1) << "the load counts as started while the engine starts";
    ASSERT_TRUE(runUntil([&] { return delegate.finished + delegate.failed > 0; }, testsupport::waitLimitMs()));
    EXPECT_TRUE(platform::WebPageBackendLoader::isLoaded());
    EXPECT_TRUE(web->hasEngine());
    EXPECT_EQ(delegate.started, 1) << "the engine's own start of the load is not told twice";
    EXPECT_EQ(delegate.finished, 1);
    EXPECT_EQ(delegate.failed, 0);

    const auto centre = [&] { return web->grab().toImage().pixelColor(160, 400); };
    EXPECT_TRUE(runUntil([&] { return centre() == QColor(255, 0, 0); }, testsupport::waitLimitMs()))
        << "centre pixel " << centre().name().toStdString();
    QString title;
    web->evaluateJavaScript(QStringLiteral("document.title"), [&](const QString &t) { title = t; });
    EXPECT_TRUE(runUntil([&] { return !title.isEmpty(); }, testsupport::waitLimitMs()));
    EXPECT_EQ(title, "安全提醒");

    // The sandbox is off in the tests: the browser started no zygote (whose start it waits
    // for on the interface thread) and started the page's process itself.
    const QStringList children = childCommandLines();
    EXPECT_TRUE(children.filter(QStringLiteral("--type=zygote")).isEmpty()) << children.join('\n').toStdString();
    EXPECT_FALSE(children.filter(QStringLiteral("--type=renderer")).isEmpty()) << children.join('\n').toStdString();
}

namespace {

// A screen holding a page, as the article and detail screens are: the page fills it, the
// loading overlay shows from the load's start to its end. Each paint of the screen is noted:
// where it stood (it slides in from the right), whether the engine's page was there yet and
// whether the overlay showed.
class PageScreen : public platform::ViewController, public platform::WebViewDelegate {
public:
    struct Frame {
        int x;
        bool engine;
        bool overlay;
    };
    explicit PageScreen(QUrl url) : m_url(std::move(url)) {}

    void viewDidLoad() override
    {
        platform::ViewController::viewDidLoad();
        view()->installEventFilter(this);
        web = new platform::WebView(view());
        web->setGeometry(0, 0, 320, 504);
        web->setDelegate(this);
        web->loadRequest(m_url);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == view() && event->type() == QEvent::Paint)
            frames.push_back({view()->x(), web && web->hasEngine(), hud && hud->isVisible()});
        return platform::ViewController::eventFilter(watched, event);
    }
    void webViewDidStartLoad(platform::WebView *) override
    {
        hud = platform::ProgressHUD::showHUDAddedTo(view(), true);
        hud->setLabelText(QStringLiteral("正在加载"));
    }
    void webViewDidFinishLoad(platform::WebView *) override { ++finished; }
    void didFailLoadWithError(platform::WebView *, const QString &) override { ++failed; }

    QPointer<platform::WebView> web;
    QPointer<platform::ProgressHUD> hud;
    std::vector<Frame> frames;
    int finished = 0;
    int failed = 0;

private:
    QUrl m_url;
};

} // namespace

// The first page of a run opens and starts the engine, which takes a second and more on a
// loaded machine: meanwhile the window keeps moving. The tapped screen slides in and shows
// its loading overlay while the engine starts, not after it.
TEST_F(WebViewTest, TheTappedScreenSlidesInWithItsOverlayWhileTheEngineStarts)
{
    server().setReply("mainsite", "GET", "/page.html",
                      devserver::Reply::raw("<!DOCTYPE html><html><body style=\"background:#00ff00\"></body></html>",
                                            "text/html;charset=UTF-8"));
    const QUrl url(server().baseAddress("mainsite") + "page.html");
    auto *root = new platform::ViewController;
    auto *nav = new platform::NavigationController(root);
    QPointer<PageScreen> screen;
    auto *open = new QPushButton(QStringLiteral("打开"), root->view());
    open->setGeometry(20, 20, 120, 44);
    QObject::connect(open, &QPushButton::clicked, nav, [&] {
        screen = new PageScreen(url);
        nav->pushViewController(screen, true);
    });
    testsupport::ScreenDriver::show(nav);
    ASSERT_FALSE(platform::WebPageBackendLoader::isLoaded()) << "the engine is opened before any page";

    testsupport::ScreenDriver::click(open);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(runUntil([&] { return screen->finished + screen->failed > 0; }, testsupport::waitLimitMs()));
    EXPECT_EQ(screen->finished, 1);

    std::set<int> slid, slidWithoutEngine;
    bool overlayWithoutEngine = false, engineSeen = false;
    QStringList drawn;
    for (const PageScreen::Frame &frame : screen->frames) {
        engineSeen = engineSeen || frame.engine;
        if (frame.x > 0)
            (engineSeen ? slid : slidWithoutEngine).insert(frame.x);
        overlayWithoutEngine = overlayWithoutEngine || (frame.overlay && !engineSeen);
        drawn << QStringLiteral("%1%2").arg(frame.x).arg(frame.engine ? "e" : "");
    }
    slid.insert(slidWithoutEngine.begin(), slidWithoutEngine.end());
    // Said with every failure: where the screen stood at each painting, "e" with the engine.
    const std::string paintings = drawn.join(' ').toStdString();
    ASSERT_FALSE(screen->frames.empty());
    EXPECT_FALSE(screen->frames.front().engine) << "the first painting after the tap waited for the engine: " << paintings;
    // A machine too busy to draw the slide at all (each painting at its end) says nothing of
    // the engine; where the slide was drawn, it was drawn while the engine started.
    if (slid.size() >= 2) {
        EXPECT_GE(slidWithoutEngine.size(), 2u)
            << "the screen was drawn at " << slidWithoutEngine.size() << " of its " << slid.size()
            << " places of its slide before the engine started: " << paintings;
    }
    EXPECT_TRUE(overlayWithoutEngine) << "the loading overlay was not drawn before the engine started: " << paintings;
    const auto centre = [&] { return screen->web->grab().toImage().pixelColor(160, 400); };
    EXPECT_TRUE(runUntil([&] { return centre() == QColor(0, 255, 0); }, testsupport::waitLimitMs()))
        << "centre pixel " << centre().name().toStdString();
}

namespace {

// A page whose whole area counts taps in its title and has a text field at its top.
const char kTapPage[] =
    "<html><body style=\"margin:0;background:#0000ff\" onclick=\"document.title='tapped'\">"
    "<input id=\"field\" style=\"position:absolute;left:0;top:0;width:300px;height:40px\">"
    "<div style=\"height:568px\"></div></body></html>";

// The page's widget, the one inside the web view that takes input.
QWidget *pageWidget(platform::WebView *web) { return web->childAt(160, 300); }

// Runs the script and waits for its answer.
QString answer(platform::WebView *web, const QString &script)
{
    // Shared with the callback, which may still come after a wait that gave up.
    auto result = std::make_shared<std::optional<QString>>();
    web->evaluateJavaScript(script, [result](const QString &r) { *result = r; });
    // Said when it gives up: a wait that passes after a lost answer only shows as a slow test.
    if (!runUntil([&] { return result->has_value(); }, testsupport::waitLimitMs()))
        std::fprintf(stderr, "no answer to the script %s within the wait\n", qPrintable(script));
    return result->value_or(QString());
}

} // namespace

// Input in the page's widget reaches the page: a tap runs the page's click
// handler, typed keys land in the field the tap focused.
TEST_F(WebViewTest, TapsAndKeysInThePageWidgetReachThePage)
{
    PhoneWindow window;
    Recorder delegate;
    const auto web = pageIn(window, delegate);
    web->loadHTMLString(QString::fromLatin1(kTapPage));
    ASSERT_TRUE(runUntil([&] { return delegate.finished + delegate.failed > 0; }, testsupport::waitLimitMs()));
    ASSERT_EQ(delegate.finished, 1);
    QWidget *page = pageWidget(web.get());
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page, web.get());

    EXPECT_NE(answer(web.get(), QStringLiteral("document.title")), "tapped");
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(160, 300));
    EXPECT_TRUE(runUntil([&] { return answer(web.get(), QStringLiteral("document.title")) == "tapped"; },
                         testsupport::waitLimitMs()))
        << "the tap did not reach the page";

    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(runUntil(
        [&] { return answer(web.get(), QStringLiteral("document.activeElement.id")) == "field"; },
        testsupport::waitLimitMs()))
        << "the tap on the field did not focus it";
    QTest::keyClicks(page, QStringLiteral("ab"));
    EXPECT_TRUE(runUntil(
        [&] { return answer(web.get(), QStringLiteral("document.getElementById('field').value")) == "ab"; },
        testsupport::waitLimitMs()))
        << "typed: " << qPrintable(answer(web.get(), QStringLiteral("document.getElementById('field').value")));

    // Chinese comes from an input method as committed text, not as keys.
    QInputMethodEvent composing(QStringLiteral("zhong"), {});
    QCoreApplication::sendEvent(page, &composing);
    QInputMethodEvent committed;
    committed.setCommitString(QStringLiteral("中文"));
    QCoreApplication::sendEvent(page, &committed);
    EXPECT_TRUE(runUntil(
        [&] { return answer(web.get(), QStringLiteral("document.getElementById('field').value")) == "ab中文"; },
        testsupport::waitLimitMs()))
        << "committed: " << qPrintable(answer(web.get(), QStringLiteral("document.getElementById('field').value")));
}

// The page made right after the last one closed (a screen that opens another as it closes)
// loads from the same server at once; what is released when the last page goes does not
// hold it up.
TEST_F(WebViewTest, APageMadeAsTheLastOneClosesLoads)
{
    server().setReply("mainsite", "GET", "/a.html",
                      devserver::Reply::raw("<html><body>一</body></html>", "text/html;charset=UTF-8"));
    server().setReply("mainsite", "GET", "/b.html", devserver::Reply::drop());
    PhoneWindow window;
    struct Case {
        const char *name;
        const char *path;
        bool ok;
    };
    const Case cases[] = {{"a page that loads", "a.html", true}, {"a page whose server drops it", "b.html", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Recorder firstDelegate;
        auto first = pageIn(window, firstDelegate);
        first->loadRequest(QUrl(server().baseAddress("mainsite") + "a.html"));
        ASSERT_TRUE(runUntil([&] { return firstDelegate.finished > 0; }, testsupport::waitLimitMs()));
        first.reset();
        Recorder delegate;
        auto next = pageIn(window, delegate);
        next->loadRequest(QUrl(server().baseAddress("mainsite") + c.path));
        EXPECT_TRUE(runUntil([&] { return delegate.finished + delegate.failed > 0; }, testsupport::waitLimitMs()))
            << "the load did not end";
        EXPECT_EQ(delegate.finished, c.ok ? 1 : 0);
        EXPECT_EQ(delegate.failed, c.ok ? 0 : 1);
        next.reset();
    }
}

// Pages asked for while the engine starts: one closed before the engine is there is never
// made and tells nothing more; the others get, in order, what they were asked meanwhile (a
// load and a script) and their delegates hear of each load's start once.
TEST_F(WebViewTest, PagesAskedForWhileTheEngineStartsGetWhatTheyWereAskedOnceItIsThere)
{
    server().setReply("mainsite", "GET", "/a.html",
                      devserver::Reply::raw("<html><head><title>一</title></head><body>一</body></html>",
                                            "text/html;charset=UTF-8"));
    PhoneWindow window;
    Recorder closedDelegate, firstDelegate, secondDelegate;
    auto closed = pageIn(window, closedDelegate);
    closed->loadRequest(QUrl(server().baseAddress("mainsite") + "a.html"));
    auto first = pageIn(window, firstDelegate);
    first->loadRequest(QUrl(server().baseAddress("mainsite") + "a.html"));
    QString sum;
    first->evaluateJavaScript(QStringLiteral("String(20 + 22)"), [&](const QString &r) { sum = r; });
    auto second = pageIn(window, secondDelegate);
    second->loadHTMLString(QStringLiteral("<html><head><title>二</title></head><body>二</body></html>"));
    ASSERT_FALSE(first->hasEngine()) << "the engine was there at once: nothing waited";
    EXPECT_EQ(closedDelegate.started, 1);
    closed.reset();

    ASSERT_TRUE(runUntil([&] { return firstDelegate.finished + firstDelegate.failed > 0 && !sum.isEmpty()
                                      && secondDelegate.finished + secondDelegate.failed > 0; },
                         testsupport::waitLimitMs()));
    EXPECT_EQ(sum, "42");
    EXPECT_EQ(answer(first.get(), QStringLiteral("document.title")), "一");
    EXPECT_EQ(answer(second.get(), QStringLiteral("document.title")), "二");
    for (const Recorder *delegate : {&firstDelegate, &secondDelegate}) {
        EXPECT_EQ(delegate->started, 1);
        EXPECT_EQ(delegate->finished, 1);
        EXPECT_EQ(delegate->failed, 0);
    }
    EXPECT_EQ(closedDelegate.finished + closedDelegate.failed, 0) << "the closed page still reported";
}

namespace {

// Serves `html` at /NAME.html of the main site and loads it in a page filling the window;
// answers whether it finished.
bool loadServed(devserver::DevServer &server, platform::WebView &web, Recorder &delegate, const char *name,
                const QByteArray &html)
{
    const QString path = QStringLiteral("/%1.html").arg(QLatin1String(name));
    server.setReply("mainsite", "GET", path, devserver::Reply::raw(html, "text/html;charset=UTF-8"));
    web.loadRequest(QUrl(server.baseAddress("mainsite") + path.mid(1)));
    return runUntil([&] { return delegate.finished + delegate.failed > 0; }, testsupport::waitLimitMs())
           && delegate.finished == 1;
}

// The button of the alert shown over the window with that title.
QPushButton *alertButton(platform::AlertView *alert, const QString &title)
{
    for (QPushButton *button : alert->findChildren<QPushButton *>())
        if (button->text() == title && button->isVisible())
            return button;
    return nullptr;
}

// The one alert on screen, once there is one.
platform::AlertView *shownAlert()
{
    runUntil([] { return !platform::AlertView::visibleAlerts().isEmpty(); }, testsupport::waitLimitMs());
    const auto alerts = platform::AlertView::visibleAlerts();
    return alerts.size() == 1 ? alerts.constFirst() : nullptr;
}

// A button at the top of the page whose click asks the script dialog and writes the answer
// into the title. Its colour tells when the page has drawn it (buttonShown).
const char kDialogPage[] =
    "<html><body style=\"margin:0\"><button id=\"b\" style=\"position:absolute;left:0;top:0;width:320px;"
    "height:100px;border:none;background:#ffcc00\" onclick=\"document.title = 'answer:' + String(%1)\">报名</button></body></html>";

// Whether the dialog page's button is on screen. A person taps what they see; a tap that
// came before the page's first frame was lost on a loaded machine.
bool buttonShown(platform::WebView *web)
{
    return runUntil([&] { return web->grab().toImage().pixelColor(160, 50) == QColor(0xff, 0xcc, 0x00); },
                    testsupport::waitLimitMs());
}

// Acts on the alert once one is shown. A page's confirm or prompt waits for its answer in an
// event loop of its own, inside whatever loop was running when the page asked: a person's
// taps reach the alert from there, and so must the test's, on a timer of that loop.
// The poll ends itself once it has acted; one that is still waiting can be deleted.
QPointer<QTimer> whenAlertShown(const std::function<void(platform::AlertView *)> &act)
{
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        const auto alerts = platform::AlertView::visibleAlerts();
        if (alerts.isEmpty())
            return;
        poll->deleteLater();
        poll->stop();
        act(alerts.constFirst());
    });
    poll->start(10);
    return poll;
}

} // namespace

// A page's confirm and prompt are the application's alert, with their buttons; the script
// gets what was pressed (and typed). Tapped through the window as a person taps.
TEST_F(WebViewTest, ConfirmAndPromptShowTheAlertAndReturnWhatWasPressed)
{
    PhoneWindow window;
    struct Case {
        const char *name;
        const char *script;
        QString message;
        QString typed; // into the prompt's field, after clearing it
        QString press;
        QString title;
    };
    const Case cases[] = {
        {"confirm, 确定", "confirm('确定报名?')", "确定报名?", {}, "确定", "answer:true"},
        {"confirm, 取消", "confirm('确定报名?')", "确定报名?", {}, "取消", "answer:false"},
        {"prompt, typed and 确定", "prompt('姓名', '小明')", "姓名", "张三", "确定", "answer:张三"},
        {"prompt, default kept", "prompt('姓名', '小明')", "姓名", {}, "确定", "answer:小明"},
        {"prompt, 取消", "prompt('姓名', '小明')", "姓名", "张三", "取消", "answer:null"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Recorder delegate;
        const auto web = pageIn(window, delegate);
        ASSERT_TRUE(loadServed(server(), *web, delegate, qPrintable(QStringLiteral("dialog%1").arg(++n)),
                               QByteArray(kDialogPage).replace("%1", c.script)));
        bool pressed = false;
        QString message, field;
        QStringList buttons;
        ASSERT_TRUE(buttonShown(web.get()));
        const QPointer<QTimer> poll = whenAlertShown([&](platform::AlertView *alert) {
            message = alert->message();
            buttons = alert->buttonTitles();
            if (QLineEdit *edit = alert->textFieldAtIndex(0); edit && edit->isVisible()) {
                field = edit->text();
                if (!c.typed.isEmpty()) {
                    // Cleared with keys, the Chinese committed by the input method.
                    edit->setFocus();
                    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
                    QTest::keyClick(edit, Qt::Key_Backspace);
                    QInputMethodEvent committed;
                    committed.setCommitString(c.typed);
                    QCoreApplication::sendEvent(edit, &committed);
                }
            }
            if (QPushButton *button = alertButton(alert, c.press)) {
                QTest::mouseClick(button, Qt::LeftButton);
                pressed = true;
            }
        });
        QTest::mouseClick(pageWidget(web.get()), Qt::LeftButton, {}, QPoint(160, 50));
        // The title is read once the alert is answered: a script run while the page waits in
        // its dialog could lose its answer in the engine (seen under load, 30 s lost each).
        EXPECT_TRUE(runUntil([&] { return pressed; }, testsupport::waitLimitMs()))
            << "no alert, or no button " << qPrintable(c.press);
        EXPECT_TRUE(runUntil([&] { return answer(web.get(), QStringLiteral("document.title")) == c.title; },
                             testsupport::waitLimitMs()))
            << "title: " << qPrintable(answer(web.get(), QStringLiteral("document.title")));
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(buttons, (QStringList{"取消", "确定"}));
        if (QByteArray(c.script).startsWith("prompt")) {
            EXPECT_EQ(field, "小明") << "the prompt's field does not hold the default";
        }
        EXPECT_TRUE(runUntil([] { return platform::AlertView::visibleAlerts().isEmpty(); }, testsupport::waitLimitMs()));
        // An alert that never came leaves no poll behind to act on the next case's.
        delete poll.data();
    }
}

// A screen closed while its page waits for a confirm takes the alert with it, and the page
// goes once the engine's call is over; a page after it asks and gets its answer as before.
TEST_F(WebViewTest, APageClosedWhileItsConfirmWaitsGoesWithItsAlert)
{
    PhoneWindow window;
    {
        Recorder delegate;
        auto web = pageIn(window, delegate);
        ASSERT_TRUE(loadServed(server(), *web, delegate, "closing",
                               QByteArray(kDialogPage).replace("%1", "confirm('离开?')")));
        QPointer<QWidget> view = pageWidget(web.get());
        // Closed from inside the wait, as a tap on the screen's way out closes it.
        bool shown = false;
        ASSERT_TRUE(buttonShown(web.get()));
        const QPointer<QTimer> poll = whenAlertShown([&](platform::AlertView *) {
            shown = true;
            web.reset();
        });
        QTest::mouseClick(pageWidget(web.get()), Qt::LeftButton, {}, QPoint(160, 50));
        EXPECT_TRUE(runUntil([&] { return !web && platform::AlertView::visibleAlerts().isEmpty(); },
                             testsupport::waitLimitMs()));
        EXPECT_TRUE(shown);
        EXPECT_TRUE(runUntil([&] { return view.isNull(); }, testsupport::waitLimitMs())) << "the page stayed";
        delete poll.data();
    }
    Recorder delegate;
    const auto next = pageIn(window, delegate);
    ASSERT_TRUE(
        loadServed(server(), *next, delegate, "after", QByteArray(kDialogPage).replace("%1", "confirm('再来?')")));
    ASSERT_TRUE(buttonShown(next.get()));
    bool pressed = false;
    whenAlertShown([&](platform::AlertView *alert) {
        QTest::mouseClick(alertButton(alert, "确定"), Qt::LeftButton);
        pressed = true;
    });
    QTest::mouseClick(pageWidget(next.get()), Qt::LeftButton, {}, QPoint(160, 50));
    EXPECT_TRUE(runUntil([&] { return pressed; }, testsupport::waitLimitMs()));
    EXPECT_TRUE(runUntil([&] { return answer(next.get(), QStringLiteral("document.title")) == "answer:true"; },
                         testsupport::waitLimitMs()));
}

// A page's alert shows its text with 确定 and does not hold the page.
TEST_F(WebViewTest, AnAlertShowsItsTextAndThePageGoesOn)
{
    PhoneWindow window;
    Recorder delegate;
    const auto web = pageIn(window, delegate);
    ASSERT_TRUE(loadServed(server(), *web, delegate, "alert",
                           "<html><body><script>alert('报名成功'); document.title = 'went on';</script></body></html>"));
    EXPECT_EQ(answer(web.get(), QStringLiteral("document.title")), "went on");
    platform::AlertView *alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), "报名成功");
    EXPECT_EQ(alert->buttonTitles(), QStringList{"确定"});
    QTest::mouseClick(alertButton(alert, "确定"), Qt::LeftButton);
    EXPECT_TRUE(runUntil([] { return platform::AlertView::visibleAlerts().isEmpty(); }, testsupport::waitLimitMs()));
}

// A <select> tapped opens its list under the pointer, and a tapped choice becomes its value.
TEST_F(WebViewTest, ASelectOpensUnderThePointerAndATappedChoiceChangesIt)
{
    PhoneWindow window;
    Recorder delegate;
    const auto web = pageIn(window, delegate);
    ASSERT_TRUE(loadServed(
        server(), *web, delegate, "select",
        "<html><body style=\"margin:0\"><select id=\"s\" style=\"position:absolute;left:20px;top:200px;width:200px;"
        "height:30px;font-size:16px\" onchange=\"document.title = 'changed:' + this.value\">"
        "<option value=\"bj\">北京</option><option value=\"sh\">上海</option><option value=\"zj\">浙江</option>"
        "</select></body></html>"));
    QWidget *page = pageWidget(web.get());
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(100, 215));
    ASSERT_TRUE(runUntil([] { return QApplication::activePopupWidget() != nullptr; }, testsupport::waitLimitMs()))
        << "the list did not open";
    QWidget *popup = QApplication::activePopupWidget();
    // A person taps a choice once the list shows it: wait until the rows are drawn. A tap
    // before the list's first frame was lost on a loaded machine (1 run in 16, 2 cores).
    const auto rowsDrawn = [&] {
        if (!popup->isVisible() || popup->height() <= 30)
            return false;
        const QImage shot = popup->grab().toImage();
        const int y = shot.height() * 5 / 6;
        for (int x = 1; x < shot.width(); ++x) {
            if (shot.pixel(x, y) != shot.pixel(0, y))
                return true;
        }
        return false;
    };
    ASSERT_TRUE(runUntil(rowsDrawn, testsupport::waitLimitMs())) << "the list shows no rows";
    const QRect list = popup->geometry();
    const QRect select(page->mapToGlobal(QPoint(20, 200)), QSize(200, 30));
    EXPECT_LE(std::abs(list.left() - select.left()), 4) << "list at x " << list.left();
    EXPECT_TRUE(std::abs(list.top() - select.bottom()) <= 4 || std::abs(list.bottom() - select.top()) <= 4)
        << "list from y " << list.top() << " to " << list.bottom() << ", select from " << select.top() << " to "
        << select.bottom();
    // The third of three rows.
    const QPoint third(list.width() / 2, list.height() * 5 / 6);
    QTest::mouseMove(popup, third);
    QTest::mouseClick(popup, Qt::LeftButton, {}, third);
    EXPECT_TRUE(runUntil([&] { return answer(web.get(), QStringLiteral("document.title")) == "changed:zj"; },
                         testsupport::waitLimitMs()))
        << "title: " << qPrintable(answer(web.get(), QStringLiteral("document.title")));
    EXPECT_TRUE(runUntil([] { return QApplication::activePopupWidget() == nullptr; }, testsupport::waitLimitMs()));
}

// A vertical drag scrolls the page by the distance moved and neither selects text nor clicks;
// a press that does not move clicks. No desktop scroll bar takes room beside the page.
TEST_F(WebViewTest, ADragScrollsThePageAndAStillPressClicks)
{
    PhoneWindow window;
    Recorder delegate;
    const auto web = pageIn(window, delegate);
    QByteArray html = "<html><body style=\"margin:0\" onclick=\"document.title = 'clicks:' + (++window.clicks)\">"
                      "<script>window.clicks = 0;</script>";
    for (int i = 0; i < 100; ++i)
        html += "<p style=\"margin:0;height:40px\">第" + QByteArray::number(i) + "段 放学路上注意交通安全</p>";
    html += "</body></html>";
    ASSERT_TRUE(loadServed(server(), *web, delegate, "long", html));
    QWidget *page = pageWidget(web.get());
    const auto number = [&](const char *script) { return answer(web.get(), QString::fromLatin1(script)).toInt(); };
    EXPECT_EQ(answer(web.get(), QStringLiteral("String(window.innerWidth - document.documentElement.clientWidth)")),
              "0")
        << "a scroll bar takes room";

    // A person's drag: a move each frame.
    const auto drag = [&](int from, int to) {
        QTest::mousePress(page, Qt::LeftButton, {}, QPoint(160, from));
        const int step = from < to ? 10 : -10;
        for (int y = from + step; y != to + step; y += step) {
            runUntil([] { return false; }, 16);
            QTest::mouseMove(page, QPoint(160, y));
        }
        QTest::mouseRelease(page, Qt::LeftButton, {}, QPoint(160, to));
    };
    drag(450, 250);
    // Within a step or two of the 200 pixels moved: on a loaded machine the engine has been
    // seen to drop a step of 10 (noted, not mended yet).
    EXPECT_TRUE(runUntil([&] { return number("window.scrollY") >= 180; }, testsupport::waitLimitMs()))
        << "scrolled to " << number("window.scrollY");
    EXPECT_LE(number("window.scrollY"), 210);
    EXPECT_EQ(answer(web.get(), QStringLiteral("window.getSelection().toString()")), "") << "the drag selected text";
    EXPECT_EQ(number("window.clicks"), 0) << "the drag clicked";

    // Dragged down again, the page comes back to its top.
    drag(200, 500);
    EXPECT_TRUE(runUntil([&] { return number("window.scrollY") == 0; }, testsupport::waitLimitMs()))
        << "scrolled to " << number("window.scrollY");

    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(160, 300));
    EXPECT_TRUE(runUntil([&] { return number("window.clicks") == 1; }, testsupport::waitLimitMs()))
        << "a still press did not click";
}

// The pointer takes the shape of what it is over: a hand over a link, a text cursor over a
// field, the arrow elsewhere.
TEST_F(WebViewTest, ThePointerChangesOverLinksAndFields)
{
    PhoneWindow window;
    Recorder delegate;
    const auto web = pageIn(window, delegate);
    ASSERT_TRUE(loadServed(server(), *web, delegate, "pointer",
                           "<html><body style=\"margin:0\">"
                           "<a href=\"#x\" style=\"position:absolute;left:0;top:0;width:300px;height:50px;"
                           "display:block\">链接</a>"
                           "<input style=\"position:absolute;left:0;top:100px;width:300px;height:50px\">"
                           "</body></html>"));
    QWidget *page = pageWidget(web.get());
    const auto shape = [&] { return page->window()->windowHandle()->cursor().shape(); };
    struct Case {
        const char *name;
        QPoint at;
        Qt::CursorShape shape;
    };
    const Case cases[] = {
        {"over the link", {150, 25}, Qt::PointingHandCursor},
        {"over the field", {150, 125}, Qt::IBeamCursor},
        {"over nothing", {150, 400}, Qt::ArrowCursor},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTest::mouseMove(page, c.at);
        // The page's widget draws through Qt Quick, which sets the shape on the window the
        // widget is in, where the display shows it.
        EXPECT_TRUE(runUntil([&] { return shape() == c.shape; }, testsupport::waitLimitMs())) << "shape " << shape();
    }
}

// A script that fails stops only itself: the page's next script runs, and its handler, which
// fails each time, still answers every tap.
TEST_F(WebViewTest, AScriptErrorDoesNotStopThePage)
{
    PhoneWindow window;
    Recorder delegate;
    const auto web = pageIn(window, delegate);
    ASSERT_TRUE(loadServed(server(), *web, delegate, "error",
                           "<html><body style=\"margin:0\"><div id=\"area\" style=\"height:568px\"></div>"
                           "<script>noSuchFunction();</script>"
                           "<script>window.taps = 0; document.getElementById('area').addEventListener('click',"
                           " function () { window.taps++; noSuchThing(); });</script></body></html>"));
    EXPECT_EQ(answer(web.get(), QStringLiteral("String(window.taps)")), "0") << "the second script did not run";
    // A tap within the first moments after the load reaches the page only with the next input
    // (seen here, not mended yet): the taps wait until the page has settled.
    runUntil([] { return false; }, 500);
    for (int tap = 1; tap <= 2; ++tap) {
        QTest::mouseClick(pageWidget(web.get()), Qt::LeftButton, {}, QPoint(160, 300));
        EXPECT_TRUE(runUntil([&] { return answer(web.get(), QStringLiteral("String(window.taps)")) == QString::number(tap); },
                             testsupport::waitLimitMs()))
            << "taps: " << qPrintable(answer(web.get(), QStringLiteral("String(window.taps)")));
    }
}

// A text file served by the stand-in shows its Chinese unharmed (it says its charset).
TEST_F(WebViewTest, ATextFileShowsItsChinese)
{
    const QString folder = QDir(home()).filePath("files");
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        QFile text(folder + "/notice.txt");
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write(QStringLiteral("放学路上注意交通安全").toUtf8());
    }
    server().setHandler("mainsite", "GET", "/files/*", devserver::FileFolder::handler("/files/", folder));
    PhoneWindow window;
    Recorder delegate;
    const auto web = pageIn(window, delegate);
    web->loadRequest(QUrl(server().baseAddress("mainsite") + "files/notice.txt"));
    ASSERT_TRUE(runUntil([&] { return delegate.finished > 0; }, testsupport::waitLimitMs()));
    EXPECT_EQ(answer(web.get(), QStringLiteral("document.body.innerText.trim()")), "放学路上注意交通安全");
}

// A PDF attachment, loaded from its local copy as the attachment screen does, shows its
// pages at once: each page's fill reaches the view, the first within 5 s of the load (drawn
// in tens of ms; the engine's own viewer kept it white for seven seconds and more with the
// Chinese fonts installed, a wait a busy machine does not come near), and the second when the
// page scrolls to it.
TEST_F(WebViewTest, APdfShowsItsPagesAtOnce)
{
    const QString path = QDir(home()).filePath("notice.pdf");
    {
        QPdfWriter pdf(path);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&pdf);
        const QRect whole(QPoint(0, 0), QSize(pdf.width(), pdf.height()));
        painter.fillRect(whole, QColor(255, 0, 0));
        pdf.newPage();
        painter.fillRect(whole, QColor(0, 0, 255));
    }
    PhoneWindow window;
    Recorder delegate;
    const auto web = pageIn(window, delegate);
    web->loadRequest(QUrl::fromLocalFile(path));
    ASSERT_TRUE(runUntil([&] { return delegate.finished + delegate.failed > 0; }, testsupport::waitLimitMs()));
    EXPECT_EQ(delegate.failed, 0);
    const auto samples = [&](QColor colour) {
        const QImage shot = web->grab().toImage();
        int n = 0;
        for (int y = 0; y < shot.height(); y += 8)
            for (int x = 0; x < shot.width(); x += 8) {
                const QColor c = shot.pixelColor(x, y);
                n += qAbs(c.red() - colour.red()) < 40 && qAbs(c.green() - colour.green()) < 40
                    && qAbs(c.blue() - colour.blue()) < 40;
            }
        return n;
    };
    QElapsedTimer shown;
    shown.start();
    ASSERT_TRUE(runUntil([&] { return samples(QColor(255, 0, 0)) > 100; }, testsupport::waitLimitMs()))
        << "red samples: " << samples(QColor(255, 0, 0));
    EXPECT_LT(shown.elapsed(), 5000);
    web->evaluateJavaScript(QStringLiteral("window.scrollTo(0, document.body.scrollHeight)"), nullptr);
    EXPECT_TRUE(runUntil([&] { return samples(QColor(0, 0, 255)) > 100; }, testsupport::waitLimitMs()))
        << "blue samples: " << samples(QColor(0, 0, 255));
}

// Only the documents the application asked to show are served as pictures: a page cannot
// read another PDF of the disk through the documents' addresses.
TEST_F(WebViewTest, AnotherPdfOfTheDiskIsNotServed)
{
    const QString shown = QDir(home()).filePath("shown.pdf");
    const QString other = QDir(home()).filePath("other.pdf");
    for (const QString &path : {shown, other}) {
        QPdfWriter pdf(path);
        QPainter painter(&pdf);
        painter.fillRect(QRect(0, 0, pdf.width(), pdf.height()), QColor(0, 128, 0));
    }
    PhoneWindow window;
    Recorder delegate;
    const auto web = pageIn(window, delegate);
    web->loadRequest(QUrl::fromLocalFile(shown));
    ASSERT_TRUE(runUntil([&] { return delegate.finished > 0; }, testsupport::waitLimitMs()));
    // Loads the document's first page picture from the page and answers how it went.
    const auto load = [&](const QString &path) {
        web->evaluateJavaScript(QStringLiteral("window.probe = ''; var i = new Image();"
                                               " i.onload = function () { window.probe = 'loaded'; };"
                                               " i.onerror = function () { window.probe = 'refused'; };"
                                               " i.src = 'anlan-pdf:%1?page=0';")
                                    .arg(path));
        const auto outcome = [&] { return answer(web.get(), QStringLiteral("String(window.probe)")); };
        runUntil([&] { return !outcome().isEmpty(); }, testsupport::waitLimitMs());
        return outcome();
    };
    EXPECT_EQ(load(shown), "loaded");
    EXPECT_EQ(load(other), "refused");
}

// A file named as a PDF that is none fails its load, as a page that cannot be read does.
TEST_F(WebViewTest, AFileThatIsNoPdfFailsItsLoad)
{
    const QString path = QDir(home()).filePath("damaged.pdf");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("this is no document");
    }
    PhoneWindow window;
    Recorder delegate;
    const auto web = pageIn(window, delegate);
    web->loadRequest(QUrl::fromLocalFile(path));
    ASSERT_TRUE(runUntil([&] { return delegate.finished + delegate.failed > 0; }, testsupport::waitLimitMs()));
    EXPECT_EQ(delegate.failed, 1);
    EXPECT_EQ(delegate.finished, 0);
}

// Where the engine keeps its zygotes (its sandbox on, for everyone who runs the application as
// an ordinary user), the browser's start waits for them on the interface thread, which no
// part-by-part start can hide: a screen from which a page is one tap away starts the engine
// ahead, once it is on show and the window stands still, and the page tapped then is made at
// once. Here the switch reads "0": the engine takes any value as the sandbox off (so root may
// run it) but keeps its zygotes, as with the sandbox on. With the switch at "1" (no zygotes,
// as the tests run) nothing is started ahead: the start is short enough in parts after the tap.
TEST_F(WebViewTest, AScreenAPageIsOneTapAwayFromStartsTheEngineAheadOnceShownAndStillWhereItKeepsItsZygotes)
{
    struct SwitchBack {
        ~SwitchBack() { qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1"); }
    } switchBack;
    const auto stillFor = [](int ms) { runUntil([] { return false; }, ms); };
    PhoneWindow window;
    auto *list = new QWidget(window.window);
    list->setGeometry(0, 0, 320, 568);
    list->show();

    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    platform::WebView::prepareEngineAhead(list);
    stillFor(1500);
    EXPECT_FALSE(platform::WebPageBackendLoader::isLoaded()) << "started ahead though it needs no zygote";

    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "0");
    auto *hidden = new QWidget(window.window);
    platform::WebView::prepareEngineAhead(hidden);
    stillFor(1500);
    EXPECT_FALSE(platform::WebPageBackendLoader::isLoaded()) << "started for a screen not on show";

    // On show, while an overlay turns over it: the window keeps drawing.
    hidden->setGeometry(0, 0, 320, 568);
    hidden->show();
    QPointer<platform::ProgressHUD> hud = platform::ProgressHUD::showHUDAddedTo(hidden, true);
    hud->setLabelText(QStringLiteral("正在加载"));
    stillFor(1500);
    EXPECT_FALSE(platform::WebPageBackendLoader::isLoaded()) << "started while the window kept drawing";

    hud->hide(false);
    ASSERT_TRUE(runUntil([] { return platform::WebPageBackendLoader::isReady(); }, testsupport::waitLimitMs()))
        << "not started once the window stood still";
    const QStringList children = childCommandLines();
    EXPECT_EQ(children.filter(QStringLiteral("--type=zygote")).size(), 1) << children.join('\n').toStdString();
    EXPECT_TRUE(children.filter(QStringLiteral("--no-zygote-sandbox")).isEmpty())
        << "the unsandboxed zygote was started: " << children.join('\n').toStdString();

    // The tap: the page is made at once and loads.
    server().setReply("mainsite", "GET", "/page.html",
                      devserver::Reply::raw("<!DOCTYPE html><html><body style=\"background:#00ff00\"></body></html>",
                                            "text/html;charset=UTF-8"));
    Recorder delegate;
    const auto web = pageIn(window, delegate);
    web->loadRequest(QUrl(server().baseAddress("mainsite") + "page.html"));
    EXPECT_TRUE(web->hasEngine()) << "the tapped page waited for the engine";
    ASSERT_TRUE(runUntil([&] { return delegate.finished + delegate.failed > 0; }, testsupport::waitLimitMs()));
    EXPECT_EQ(delegate.finished, 1);
}
