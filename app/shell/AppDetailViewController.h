#pragma once

#include "core/BaseViewController.h"

#include "platform/ui/WebView.h"

// The web page of an app tile, "应用详情", with a spinner until the page has loaded or
// failed. Pushed on the apps page's stack.
class AppDetailViewController : public BaseViewController, public platform::WebViewDelegate {
    Q_OBJECT
public:
    explicit AppDetailViewController(QObject *parent = nullptr);

    QString urlString() const { return m_urlString; }
    void setUrlString(const QString &url) { m_urlString = url; }
    platform::WebView *webView() const { return m_webView; }
    QWidget *indicatorView() const;

    void webViewDidStartLoad(platform::WebView *) override {}
    void webViewDidFinishLoad(platform::WebView *) override;
    void didFailLoadWithError(platform::WebView *, const QString &) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void stopIndicator();
    QString m_urlString;
    platform::WebView *m_webView = nullptr;
    QPointer<QWidget> m_indicatorView;
};
