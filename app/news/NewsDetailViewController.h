#pragma once

#include "core/BaseViewController.h"
#include "news/ButtomDelegate.h"
#include "news/ButtomView.h"
#include "news/MyWebView.h"

#include "platform/ui/WebView.h"

#include <QPointer>


class NewsBarActions;

// One news article as a web page in the shared web view, with the action bar under it:
// favourite, write a comment, the comment list with its count, share.
class NewsDetailViewController : public BaseViewController, public ButtomDelegate, public platform::WebViewDelegate {
    Q_OBJECT
public:
    explicit NewsDetailViewController(QObject *parent = nullptr);
    ~NewsDetailViewController() override;

    QString newsUrl() const { return m_newsUrl; }
    void setNewsUrl(const QString &url) { m_newsUrl = url; }
    QString articleid() const { return m_articleid; }
    void setArticleid(const QString &id) { m_articleid = id; }

    ButtomView *bottomView() const { return m_bottomView; }
    MyWebView *mywebView() const { return m_mywebView; }
    qint64 totalReviews() const;
    bool isCollected() const;

    void pushview(int tag) override;
    void shareNews();

    // The article id an article page's address names, or a null text.
    static QString articleIdOfUrl(const QUrl &url);

    void webViewDidStartLoad(platform::WebView *) override;
    void webViewDidFinishLoad(platform::WebView *) override;
    void didFailLoadWithError(platform::WebView *, const QString &error) override;

protected:
    void viewDidLoad() override;

private:
    void loadWebView();
    void initBottomView();
    void followShownArticle(const QUrl &url);

    QString m_newsUrl;
    QString m_articleid;
    QPointer<ButtomView> m_bottomView;
    QPointer<MyWebView> m_mywebView;
    NewsBarActions *m_actions = nullptr;
    bool m_ownArticleLoaded = false;
};
