#pragma once

#include "platform/ui/WebView.h"
#include "core/BaseViewController.h"

#include <QPointer>

// An outside web page in its own presented screen (the feedback form): shows "正在加载"
// while the page loads and dismisses itself with its back button.
class ShowViewController : public BaseViewController, public platform::WebViewDelegate {
    Q_OBJECT
public:
    explicit ShowViewController(QObject *parent = nullptr);

    QString urlString() const { return m_urlString; }
    void setUrlString(const QString &url) { m_urlString = url; }
    platform::WebView *webView() const { return m_webView; }

    void _initBackButton() override;
    Q_INVOKABLE void backAction() override;

    void webViewDidStartLoad(platform::WebView *) override;
    void webViewDidFinishLoad(platform::WebView *) override;
    // A page that fails takes its overlay with it.
    void didFailLoadWithError(platform::WebView *, const QString &error) override;

protected:
    void viewDidLoad() override;

private:
    QPointer<platform::WebView> m_webView;
    QString m_urlString;
};
