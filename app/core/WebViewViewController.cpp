/*
 * Shows one web page with a back button and reports its loading state. loadView creates the web
 * view and registers this controller as delegate before viewDidLoad starts the request, so the
 * callbacks find their receiver. The address is read once, in viewDidLoad: set it before then, as
 * setUrlString alone loads nothing.
 */
#include "core/WebViewViewController.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"

#include <QPushButton>

WebViewViewController::WebViewViewController(QObject *parent) : BaseViewController(parent) {}

void WebViewViewController::loadView()
{
    BaseViewController::loadView();
    m_webView = new platform::WebView(view());
    m_webView->setGeometry(view()->rect());
    m_webView->setDelegate(this);
}

void WebViewViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setupLeftMenuButton();
    m_webView->loadRequest(QUrl(m_urlString), 60000);
}

void WebViewViewController::setupLeftMenuButton()
{
    navigationItem()->setLeftBarButtonItem(
        platform::BarButtonItem::withImage(platform::Images::named(QStringLiteral("返回按钮黑.png")),
                                           QStringLiteral("backButton"), this, [this] { popViewController(); }));
}

void WebViewViewController::popViewController()
{
    // Outside a navigation controller there is nothing to pop, and the call does nothing.
    if (platform::NavigationController *nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void WebViewViewController::webViewDidStartLoad(platform::WebView *) { showHUD(QStringLiteral("加载中...")); }

void WebViewViewController::webViewDidFinishLoad(platform::WebView *) { hideHUD(); }

void WebViewViewController::didFailLoadWithError(platform::WebView *, const QString &)
{
    // A failed load takes down the HUD that the start callback put up before the toast appears.
    hideHUD();
    showTextMessage(QStringLiteral("加载失败！"));
}
