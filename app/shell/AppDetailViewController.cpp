/*
 * Lays a web view over the controller's view and puts a spinner on top, which both the finished
 * and the failed callback remove through stopIndicator. The address is read once, in viewDidLoad,
 * so setUrlString has to come before the view loads; a later call changes only the stored string.
 */
#include "shell/AppDetailViewController.h"

#include "platform/ui/SpinnerView.h"

AppDetailViewController::AppDetailViewController(QObject *parent) : BaseViewController(parent) {}

void AppDetailViewController::loadView()
{
    BaseViewController::loadView();
    m_webView = new platform::WebView(view());
    m_webView->setGeometry(view()->rect());
    m_webView->setDelegate(this);
}

void AppDetailViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("应用详情"));
    m_webView->setBackgroundColor(Qt::white);
    m_webView->setScalesPageToFit(true);
    m_webView->loadRequest(QUrl(m_urlString));
    // The gray spinner, centred in the area below a 64-point top bar.
    auto *spinner = new platform::SpinnerView(view());
    spinner->setObjectName(QStringLiteral("indicatorView"));
    // On a 400 by 704 screen the 40-point square starts at (180, 300).
    spinner->setGeometry((screenWidth() - 40) / 2, (screenHeight() - 64 - 40) / 2, 40, 40);
    spinner->startAnimating();
    spinner->raise();
    m_indicatorView = spinner;
}

QWidget *AppDetailViewController::indicatorView() const { return m_indicatorView; }

void AppDetailViewController::stopIndicator()
{
    // After the first answer the pointer is null, so the callback of a later load does nothing
    // here.
    if (auto *spinner = qobject_cast<platform::SpinnerView *>(m_indicatorView.data())) {
        spinner->stopAnimating();
        spinner->deleteLater();
        m_indicatorView = nullptr;
    }
}

void AppDetailViewController::webViewDidFinishLoad(platform::WebView *) { stopIndicator(); }

void AppDetailViewController::didFailLoadWithError(platform::WebView *, const QString &) { stopIndicator(); }
