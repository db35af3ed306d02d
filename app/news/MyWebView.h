#pragma once

#include "platform/ui/WebView.h"

#include <QPointer>

// The one web view every news article page shows, made on first use and kept for the
// whole run. A page takes it into its own view and becomes its delegate; a page that goes
// away gives it up, so a page that is gone never hears of a later load. Leaving a page
// neither stops the load nor clears the content.
class MyWebView : public platform::WebView {
    Q_OBJECT
public:
    explicit MyWebView(QWidget *parent = nullptr);

    static MyWebView *shareInstance();
    // The instance if one was made.
    static MyWebView *instanceIfMade();

    // Moves the web view into the parent (leaving any earlier page) with the delegate.
    void attach(QWidget *parent, const QRect &frame, platform::WebViewDelegate *delegate);
    // Called by a page that goes away: when it is the delegate, the web view forgets it and
    // leaves the page's view (so the page's view does not take the shared view with it).
    void release(platform::WebViewDelegate *delegate);
    platform::WebViewDelegate *currentDelegate() const { return m_current; }

private:
    platform::WebViewDelegate *m_current = nullptr;
};
