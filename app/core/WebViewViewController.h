#pragma once

#include "core/BaseViewController.h"

#include "platform/ui/WebView.h"

// The general web page, pushed with an address: "加载中..." while a page loads, and the
// toast "加载失败！" when it fails.
class WebViewViewController : public BaseViewController, public platform::WebViewDelegate {
    Q_OBJECT
public:
    explicit WebViewViewController(QObject *parent = nullptr);

    QString urlString() const { return m_urlString; }
    void setUrlString(const QString &url) { m_urlString = url; }
    platform::WebView *webView() const { return m_webView; }

    void setupLeftMenuButton();
    Q_INVOKABLE void popViewController();

    void webViewDidStartLoad(platform::WebView *) override;
    void webViewDidFinishLoad(platform::WebView *) override;
    void didFailLoadWithError(platform::WebView *, const QString &) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    QString m_urlString;
    platform::WebView *m_webView = nullptr;
};
