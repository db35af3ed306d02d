/*
 * Holds a single web view in a function-local static and lends it to one page at a time,
 * remembering the borrower's delegate so that only the current borrower can give it back.
 */
#include "news/MyWebView.h"

#include "platform/app/SharedInstance.h"

namespace {

platform::SharedInstance<MyWebView> &holder()
{
    static platform::SharedInstance<MyWebView> instance(
        [] { return platform::SharedInstance<MyWebView>::adopt(new MyWebView()); });
    return instance;
}

} // namespace

MyWebView::MyWebView(QWidget *parent) : platform::WebView(parent) {}

MyWebView *MyWebView::shareInstance() { return &holder().get(); }

MyWebView *MyWebView::instanceIfMade() { return holder().peek(); }

void MyWebView::attach(QWidget *parent, const QRect &frame, platform::WebViewDelegate *delegate)
{
    setParent(parent);
    setGeometry(frame);
    m_current = delegate;
    setDelegate(delegate);
    show();
}

void MyWebView::release(platform::WebViewDelegate *delegate)
{
    // A page displaced by a later attach may be destroyed afterwards; its release must not take
    // the view from the newer page.
    if (m_current != delegate)
        return;
    m_current = nullptr;
    setDelegate(nullptr);
    hide();
    setParent(nullptr);
}
