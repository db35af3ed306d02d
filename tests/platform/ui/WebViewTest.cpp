#include "support/DevServerFixture.h"
#include "support/Wait.h"

#include "platform/app/CleanFilePages.h"
#include "platform/ui/WebPageBackendLoader.h"
#include "platform/ui/WebView.h"

#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>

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

bool webEngineMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

class WebViewTest : public testsupport::DevServerFixture {};

} // namespace

// Each test runs in a process of its own: this page is the first of its run.
TEST_F(WebViewTest, TheFirstPageOfARunLoadsAndShowsWithTheEngineOpenedOnlyThen)
{
    server().setReply("mainsite", "GET", "/page.html",
                      devserver::Reply::raw("<!DOCTYPE html><html><head><title>安全提醒</title></head>"
                                            "<body style=\"background:#ff0000\"><p>放学注意安全</p></body></html>",
                                            "text/html;charset=UTF-8"));
    QWidget window;
    window.resize(320, 568);
    auto *web = new platform::WebView(&window);
    web->setGeometry(window.rect());
    Recorder delegate;
    web->setDelegate(&delegate);
    window.show();
    EXPECT_FALSE(web->hasEngine());
    EXPECT_FALSE(platform::WebPageBackendLoader::isLoaded());
    EXPECT_FALSE(webEngineMapped()) << "the web engine is loaded before any page is shown";

    web->loadRequest(QUrl(server().baseAddress("mainsite") + "page.html"));
    ASSERT_TRUE(runUntil([&] { return delegate.finished + delegate.failed > 0; }, testsupport::waitLimitMs()));
    EXPECT_EQ(delegate.started, 1);
    EXPECT_EQ(delegate.finished, 1);
    EXPECT_EQ(delegate.failed, 0);
    EXPECT_TRUE(webEngineMapped());

    // The page is drawn, not left white.
    const auto centre = [&] { return web->grab().toImage().pixelColor(160, 400); };
    EXPECT_TRUE(runUntil([&] { return centre() == QColor(255, 0, 0); }, testsupport::waitLimitMs()))
        << "centre pixel " << centre().name().toStdString();
    QString title;
    web->evaluateJavaScript(QStringLiteral("document.title"), [&](const QString &t) { title = t; });
    EXPECT_TRUE(runUntil([&] { return !title.isEmpty(); }, testsupport::waitLimitMs()));
    EXPECT_EQ(title, "安全提醒");
}

// When the last page has gone, the unchanged pages of what the engine brought into the
// process are handed back; what was mapped before the engine opened is left alone.
TEST_F(WebViewTest, TheLastPageClosedHandsBackTheEnginesUnchangedPagesAndNothingElse)
{
    server().setReply("mainsite", "GET", "/page.html",
                      devserver::Reply::raw("<!DOCTYPE html><html><body><p>放学注意安全</p></body></html>",
                                            "text/html;charset=UTF-8"));
    QWidget window;
    window.resize(320, 568);
    window.show();
    QStringList before;
    for (const QString &file : platform::CleanFilePages::mappedFiles())
        before.append(file);
    {
        auto *web = new platform::WebView(&window);
        web->setGeometry(window.rect());
        Recorder delegate;
        web->setDelegate(&delegate);
        web->show();
        web->loadRequest(QUrl(server().baseAddress("mainsite") + "page.html"));
        ASSERT_TRUE(runUntil([&] { return delegate.finished + delegate.failed > 0; }, testsupport::waitLimitMs()));
        EXPECT_EQ(delegate.finished, 1);
        runUntil([] { return false; }, 100);
        EXPECT_TRUE(platform::WebPageBackendLoader::filesPagedOut().isEmpty()) << "handed back while a page is open";
        delete web;
    }
    ASSERT_TRUE(runUntil([] { return !platform::WebPageBackendLoader::filesPagedOut().isEmpty(); },
                         testsupport::waitLimitMs()));
    const QStringList pagedOut = platform::WebPageBackendLoader::filesPagedOut();
    EXPECT_TRUE(std::any_of(pagedOut.begin(), pagedOut.end(),
                            [](const QString &f) { return f.contains("libQt6WebEngineCore"); }))
        << qPrintable(pagedOut.join('\n'));
    for (const QString &file : pagedOut)
        EXPECT_FALSE(before.contains(file)) << "mapped before the engine: " << qPrintable(file);
    // A page after the hand-back loads and draws as the first did.
    auto *web = new platform::WebView(&window);
    web->setGeometry(window.rect());
    Recorder delegate;
    web->setDelegate(&delegate);
    web->show();
    web->loadHTMLString(QStringLiteral("<html><body style=\"background:#00ff00\"></body></html>"), QUrl());
    ASSERT_TRUE(runUntil([&] { return delegate.finished + delegate.failed > 0; }, testsupport::waitLimitMs()));
    EXPECT_EQ(delegate.finished, 1);
    const auto centre = [&] { return web->grab().toImage().pixelColor(160, 400); };
    EXPECT_TRUE(runUntil([&] { return centre() == QColor(0, 255, 0); }, testsupport::waitLimitMs()))
        << "centre pixel " << centre().name().toStdString();
}
