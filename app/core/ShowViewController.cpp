/*
 * Fills a screen with a web view and ties an overlay to its loading: the start shows it, the
 * finish or a failure hides it. The address is read once, in viewDidLoad, so setUrlString has to
 * come before the view loads; a later call changes only the stored text.
 */
#include "core/ShowViewController.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Images.h"

#include <QPushButton>

ShowViewController::ShowViewController(QObject *parent)
    : BaseViewController(parent)
{
}

void ShowViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    _initBackButton();
    m_webView = new platform::WebView(view());
    m_webView->setObjectName(QStringLiteral("webView"));
    m_webView->setGeometry(view()->rect());
    // Set before the request, so that this screen hears of the load from its start.
    m_webView->setDelegate(this);
    m_webView->show();
    m_webView->loadRequest(QUrl(m_urlString));
}

void ShowViewController::_initBackButton()
{
    navigationItem()->setLeftBarButtonItem(platform::BarButtonItem::withImage(
        platform::Images::named(QStringLiteral("返回按钮.png")), QStringLiteral("backButton"), this, [this] { backAction(); }));
}

void ShowViewController::backAction() { dismissViewControllerAnimated(true); }

void ShowViewController::webViewDidStartLoad(platform::WebView *) { showHUD(QStringLiteral("正在加载")); }

void ShowViewController::webViewDidFinishLoad(platform::WebView *) { hideHUD(); }

void ShowViewController::didFailLoadWithError(platform::WebView *, const QString &) { hideHUD(); }
