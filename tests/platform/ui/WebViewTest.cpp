#include "support/DevServerFixture.h"
#include "support/Wait.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/WebPageBackendLoader.h"
#include "platform/ui/WebView.h"

#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QInputMethodEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

#include <csignal>
#include <sys/types.h>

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

// A window of the phone's size, on show.
struct PhoneWindow : QWidget {
    PhoneWindow()
    {
        resize(320, 568);
        show();
    }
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

class WebViewTest : public testsupport::DevServerFixture {};

} // namespace

// Each test runs in a process of its own: this page is the first of its run. The engine runs
// in the web host, never in this process: not while the page loads, draws or answers.
TEST_F(WebViewTest, TheFirstPageOfARunLoadsShowsAndAnswersFromTheHostWithoutTheEngineHere)
{
    server().setReply("mainsite", "GET", "/page.html",
                      devserver::Reply::raw("<!DOCTYPE html><html><head><title>安全提醒</title></head>"
                                            "<body style=\"background:#ff0000\"><p>放学注意安全</p></body></html>",
                                            "text/html;charset=UTF-8"));
    PhoneWindow window;
    Recorder delegate;
    const auto web = pageIn(window, delegate);
    EXPECT_FALSE(web->hasEngine());
    EXPECT_EQ(platform::WebPageBackendLoader::hostProcessId(), 0) << "the web host runs before any page is made";
    EXPECT_FALSE(webEngineMapped()) << "the web engine is loaded before any page is shown";

    bool mappedHere = false;
    const auto notMappedAnd = [&](const std::function<bool()> &done) {
        return [&, done] {
            mappedHere = mappedHere || webEngineMapped();
            return done();
        };
    };
    web->loadRequest(QUrl(server().baseAddress("mainsite") + "page.html"));
    ASSERT_TRUE(runUntil(notMappedAnd([&] { return delegate.finished + delegate.failed > 0; }),
                         testsupport::waitLimitMs()));
    EXPECT_EQ(delegate.started, 1);
    EXPECT_EQ(delegate.finished, 1);
    EXPECT_EQ(delegate.failed, 0);
    const qint64 host = platform::WebPageBackendLoader::hostProcessId();
    ASSERT_NE(host, 0);
    EXPECT_TRUE(webEngineMapped(QString::number(host))) << "the page was not made in the web host";

    // The page is drawn, not left white.
    const auto centre = [&] { return web->grab().toImage().pixelColor(160, 400); };
    EXPECT_TRUE(runUntil(notMappedAnd([&] { return centre() == QColor(255, 0, 0); }), testsupport::waitLimitMs()))
        << "centre pixel " << centre().name().toStdString();
    QString title;
    web->evaluateJavaScript(QStringLiteral("document.title"), [&](const QString &t) { title = t; });
    EXPECT_TRUE(runUntil(notMappedAnd([&] { return !title.isEmpty(); }), testsupport::waitLimitMs()));
    EXPECT_EQ(title, "安全提醒");
    EXPECT_FALSE(mappedHere) << "the web engine was loaded into the application";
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
    runUntil([&] { return result->has_value(); }, testsupport::waitLimitMs());
    return result->value_or(QString());
}

} // namespace

// Input in the page's widget reaches the page in the host: a tap runs the page's click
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

// A host that dies fails what its pages were waiting for, each once, and the next page starts
// a new host that loads, draws and answers as the first did.
TEST_F(WebViewTest, AKilledHostFailsTheLoadAndScriptUnderWayOnceAndTheNextPageWorks)
{
    PhoneWindow window;
    Recorder firstDelegate;
    auto first = pageIn(window, firstDelegate);
    first->loadHTMLString(QStringLiteral("<html><body style=\"background:#ff0000\"></body></html>"));
    ASSERT_TRUE(runUntil([&] { return firstDelegate.finished > 0; }, testsupport::waitLimitMs()));
    const qint64 killed = platform::WebPageBackendLoader::hostProcessId();
    ASSERT_NE(killed, 0);

    // Asked, and the host killed before the loop could send either.
    first->loadHTMLString(QStringLiteral("<html><body></body></html>"));
    int answers = 0;
    QString answered = QStringLiteral("none");
    first->evaluateJavaScript(QStringLiteral("1 + 1"), [&](const QString &r) {
        ++answers;
        answered = r;
    });
    ASSERT_EQ(::kill(pid_t(killed), SIGKILL), 0);
    ASSERT_TRUE(runUntil([&] { return answers > 0 && firstDelegate.failed > 0; }, testsupport::waitLimitMs()));
    runUntil([] { return false; }, 200);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(answered, QString());
    EXPECT_EQ(firstDelegate.failed, 1);
    EXPECT_EQ(platform::WebPageBackendLoader::hostProcessId(), 0);
    first.reset();

    Recorder delegate;
    const auto next = pageIn(window, delegate);
    next->loadHTMLString(QStringLiteral("<html><head><title>下一页</title></head>"
                                        "<body style=\"background:#00ff00\"></body></html>"));
    ASSERT_TRUE(runUntil([&] { return delegate.finished + delegate.failed > 0; }, testsupport::waitLimitMs()));
    EXPECT_EQ(delegate.finished, 1);
    const qint64 host = platform::WebPageBackendLoader::hostProcessId();
    EXPECT_NE(host, 0);
    EXPECT_NE(host, killed);
    const auto centre = [&] { return next->grab().toImage().pixelColor(160, 400); };
    EXPECT_TRUE(runUntil([&] { return centre() == QColor(0, 255, 0); }, testsupport::waitLimitMs()))
        << "centre pixel " << centre().name().toStdString();
    EXPECT_EQ(answer(next.get(), QStringLiteral("document.title")), "下一页");
}

// A page's script dialogs never hold it: an alert is shown over the application's window with
// its text, a confirm and a prompt come back cancelled, and the script goes on to its end.
TEST_F(WebViewTest, AScriptsAlertIsShownAndItsConfirmAndPromptAreCancelled)
{
    PhoneWindow window;
    Recorder delegate;
    const auto web = pageIn(window, delegate);
    web->loadHTMLString(QStringLiteral(
        "<html><body><script>alert('报名成功');"
        "document.title = (confirm('确定?') ? 'yes' : 'no') + ',' + (prompt('名字', 'x') === null ? 'none' : 'some');"
        "</script></body></html>"));
    ASSERT_TRUE(runUntil([&] { return delegate.finished + delegate.failed > 0; }, testsupport::waitLimitMs()));
    EXPECT_EQ(delegate.finished, 1);
    EXPECT_TRUE(runUntil([&] { return answer(web.get(), QStringLiteral("document.title")) == "no,none"; },
                         testsupport::waitLimitMs()))
        << "title: " << qPrintable(answer(web.get(), QStringLiteral("document.title")));
    ASSERT_TRUE(runUntil([] { return !platform::AlertView::visibleAlerts().isEmpty(); }, testsupport::waitLimitMs()));
    platform::AlertView *alert = platform::AlertView::visibleAlerts().constFirst();
    EXPECT_EQ(alert->message(), "报名成功");
    EXPECT_EQ(alert->buttonTitles(), QStringList{"确定"});
    alert->pressButton(0);
    EXPECT_TRUE(runUntil([] { return platform::AlertView::visibleAlerts().isEmpty(); }, testsupport::waitLimitMs()));
}

// The page made right after the last one closed (a screen that opens another as it closes)
// loads from the same server at once; what the host does when its last page goes does not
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
