#pragma once

#include "platform/ui/WebView.h"
#include "core/BaseViewController.h"

#include <QPointer>

// The terms page pushed from the login screen: the bundled registration agreement.
class XieYiViewController : public BaseViewController, public platform::WebViewDelegate {
    Q_OBJECT
public:
    explicit XieYiViewController(QObject *parent = nullptr);

    platform::WebView *webView() const { return m_webView; }
    // The agreement page's text and its address, from the bundle.
    static QString agreementHTML();
    static QString agreementPath();

protected:
    void viewDidLoad() override;

private:
    QPointer<platform::WebView> m_webView;
};
