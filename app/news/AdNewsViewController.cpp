/*
 * Creates the web view when the screen's view loads and requests the address once, so
 * setAdNewsUrl() must be called before that.
 */
#include "news/AdNewsViewController.h"

AdNewsViewController::AdNewsViewController(QObject *parent) : BaseViewController(parent) {}

void AdNewsViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("广告新闻"));
    m_adWebView = new platform::WebView(view());
    m_adWebView->setObjectName(QStringLiteral("adWebView"));
    m_adWebView->setGeometry(0, 0, screenWidth(), screenHeight() - 64);
    m_adWebView->show();
    m_adWebView->loadRequest(QUrl(m_adNewsUrl));
}
