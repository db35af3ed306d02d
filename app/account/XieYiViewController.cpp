/*
 * Loads an HTML page from the application's resources and shows it in a web view that fills the
 * screen below the top 64 points.
 */
#include "account/XieYiViewController.h"

#include "platform/app/Application.h"

#include <QFile>

XieYiViewController::XieYiViewController(QObject *parent)
    : BaseViewController(parent)
{
}

QString XieYiViewController::agreementPath() { return QStringLiteral(":/registration_agreement.html"); }

QString XieYiViewController::agreementHTML()
{
    QFile file(agreementPath());
    // A resource that cannot be opened gives a null string, so the page is simply blank.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

void XieYiViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("协议条款"));
    const QSize screen = platform::Application::sharedApplication().screenSize();
    m_webView = new platform::WebView(view());
    m_webView->setObjectName(QStringLiteral("webView"));
    m_webView->setGeometry(0, 0, screen.width(), screen.height() - 64);
    m_webView->setDelegate(this);
    // The path begins with a colon, so the prefix makes it "qrc:/registration_agreement.html", the
    // URL form of the same resource, against which relative links are resolved.
    m_webView->loadHTMLString(agreementHTML(), QUrl(QStringLiteral("qrc") + agreementPath()));
    m_webView->show();
}
