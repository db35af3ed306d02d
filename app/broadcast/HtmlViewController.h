#pragma once

#include "broadcast/HtmlUnderViewDelegate.h"
#include "broadcast/KuaiboNews.h"
#include "core/BaseViewController.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/WebView.h"

#include <QPointer>
#include <QUrl>

#include "broadcast/HtmlUnderView.h"
#include <QLabel>

// The web page of a quick broadcast or of a pushed news item. Off Wi-Fi it first asks
// whether to load the page without pictures. A news item gets the bar under the page with
// its read and praise counts, one praise per opening, and sharing.
class HtmlViewController : public BaseViewController,
                           public platform::WebViewDelegate,
                           public platform::AlertViewDelegate,
                           public HtmlUnderViewDelegate {
    Q_OBJECT
public:
    explicit HtmlViewController(QObject *parent = nullptr);
    ~HtmlViewController() override;
    // The page of a news item: titled with its category, the full and the no-picture page.
    static HtmlViewController *forNews(const std::shared_ptr<KuaiboNews> &news);

    static QString praisePath() { return QStringLiteral("newsInfo/updateNewsPraiseCountToInterface.action"); }

    QString titleStr() const { return m_titleStr; }
    void setTitleStr(const QString &v) { m_titleStr = v; }
    QString htmlStr() const { return m_htmlStr; }
    void setHtmlStr(const QString &v) { m_htmlStr = v; }
    QString htmlFilterStr() const { return m_htmlFilterStr; }
    void setHtmlFilterStr(const QString &v) { m_htmlFilterStr = v; }
    std::shared_ptr<KuaiboNews> news() const { return m_news; }
    void setNews(const std::shared_ptr<KuaiboNews> &news) { m_news = news; }
    platform::WebView *webView() const { return m_webView; }
    HtmlUnderView *underView() const { return m_underView; }
    bool isPraise() const { return m_isPraise; }
    // The address handed to the web view last (empty before anything loads).
    QUrl loadedUrl() const { return m_loadedUrl; }
    // The text shown over the page when it could not be loaded.
    QLabel *failLabel() const { return m_failLabel; }

    void initNavButton();
    void initViews();
    void loadHtml(bool full);
    Q_INVOKABLE void leftDrawerButtonPress();
    void shareNews();

    void clickedButtonAtIndex(platform::AlertView *alert, int buttonIndex) override;
    void clickPraise() override;
    void clickShare() override;
    void webViewDidStartLoad(platform::WebView *) override;
    void didFailLoadWithError(platform::WebView *, const QString &error) override;

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void viewDidLayoutSubviews();

    QString m_titleStr;
    QString m_htmlStr;
    QString m_htmlFilterStr;
    std::shared_ptr<KuaiboNews> m_news;
    QPointer<platform::WebView> m_webView;
    QPointer<HtmlUnderView> m_underView;
    QPointer<QLabel> m_failLabel;
    QPointer<platform::AlertView> m_alert;
    bool m_isPraise = false;
    QUrl m_loadedUrl;
};
