#pragma once

#include "core/BaseViewController.h"

#include "platform/ui/WebView.h"

#include <QPointer>
#include <memory>

class CompoModel;
class QPushButton;

// One web page of the composition contest from the main site: the details (kind 0), the
// schedule (1) or the awards (any other kind), with a button that opens the entry. Its back
// button returns to the contest page.
class EventViewController : public BaseViewController, public platform::WebViewDelegate {
    Q_OBJECT
public:
    explicit EventViewController(QObject *parent = nullptr);

    int kind() const { return m_kind; }
    void setKind(int kind) { m_kind = kind; }
    std::shared_ptr<CompoModel> model() const { return m_model; }
    void setModel(std::shared_ptr<CompoModel> model) { m_model = std::move(model); }
    QString urlString() const { return m_urlString; }
    platform::WebView *webView() const { return m_webView; }
    QPushButton *enterButton() const { return m_enterButton; }

    // The page's path under the main site for a kind.
    static QString pagePath(int kind);
    static QString pageTitle(int kind);

    void clickEnterButton();
    void webViewDidFinishLoad(platform::WebView *) override;
    void didFailLoadWithError(platform::WebView *, const QString &error) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutPage();
    void setUpTitle();
    void setUpWebView();
    void requestData();

    int m_kind = 0;
    std::shared_ptr<CompoModel> m_model;
    QString m_urlString;
    QPointer<platform::WebView> m_webView;
    QPointer<QPushButton> m_enterButton;
};
