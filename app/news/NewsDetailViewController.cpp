#include "news/NewsDetailViewController.h"

#include "news/ButtomView.h"
#include "news/MyWebView.h"
#include "news/NewsBarActions.h"
#include "news/NewsShare.h"

#include "platform/app/Scheduler.h"

#include <QLabel>

NewsDetailViewController::NewsDetailViewController(QObject *parent) : BaseViewController(parent) {}

NewsDetailViewController::~NewsDetailViewController()
{
    // The shared web view outlives this page: it must neither report to it nor go down
    // with its view.
    if (m_mywebView)
        m_mywebView->release(this);
}

qint64 NewsDetailViewController::totalReviews() const { return m_actions ? m_actions->totalReviews() : 0; }

bool NewsDetailViewController::isCollected() const { return m_actions && m_actions->isCollected(); }

void NewsDetailViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("新闻详情"));
    loadWebView();
    initBottomView();
    m_actions = new NewsBarActions(this, m_bottomView, NewsBarActions::Login::Required);
    m_actions->setArticleId(m_articleid);
    m_actions->loadReviewData();
    m_actions->requestIsCollected();
}

void NewsDetailViewController::loadWebView()
{
    m_mywebView = MyWebView::shareInstance();
    m_mywebView->attach(view(), QRect(0, 0, screenWidth(), screenHeight() - 64 - 40), this);
    m_mywebView->loadRequest(QUrl(m_newsUrl));
}

void NewsDetailViewController::initBottomView()
{
    m_bottomView = new ButtomView(QRect(0, screenHeight() - 64 - 40, screenWidth(), 40), view());
    m_bottomView->setObjectName(QStringLiteral("bottomView"));
    m_bottomView->setStyleSheet(QStringLiteral("ButtomView { background: rgb(248, 248, 255); }"));
    m_bottomView->setMydelegate(this);
    m_bottomView->moreLabel()->hide();
    m_bottomView->show();
}

void NewsDetailViewController::pushview(int tag)
{
    m_actions->pushview(tag, [this] { shareNews(); });
}

void NewsDetailViewController::shareNews()
{
    platform::ShareContent content;
    content.text = m_newsUrl;
    content.defaultText = m_newsUrl;
    content.imagePath = NewsShare::articlePicture();
    content.title = QStringLiteral("禾木安澜");
    content.url = m_newsUrl;
    content.description = QStringLiteral("新闻信息");
    NewsShare::show(this, content);
}

void NewsDetailViewController::webViewDidStartLoad(platform::WebView *) { showHUD(QStringLiteral("正在加载")); }

void NewsDetailViewController::webViewDidFinishLoad(platform::WebView *web)
{
    hideHUD();
    followShownArticle(web ? web->url() : QUrl());
}

QString NewsDetailViewController::articleIdOfUrl(const QUrl &url)
{
    // An article's page is named after its id ("…/article/111002.html").
    const QString base = url.fileName().section(QLatin1Char('.'), 0, 0);
    if (base.isEmpty())
        return QString();
    for (const QChar c : base)
        if (!c.isDigit())
            return QString();
    return base;
}

void NewsDetailViewController::followShownArticle(const QUrl &url)
{
    // A link inside the article (下一篇) opens another article in the same web view: the
    // bar, the share and every comment then belong to that article. Only once this page's
    // own article has loaded: until then a finished load may still be the previous page's.
    if (!url.isValid())
        return;
    if (url == QUrl(m_newsUrl)) {
        m_ownArticleLoaded = true;
        return;
    }
    if (!m_ownArticleLoaded)
        return;
    const QString id = articleIdOfUrl(url);
    if (id.isEmpty() || !m_actions)
        return;
    m_newsUrl = url.toString();
    m_articleid = id;
    m_actions->showArticle(id);
}

void NewsDetailViewController::didFailLoadWithError(platform::WebView *, const QString &)
{
    hideHUD();
    platform::Scheduler::instance().after(500, this, [this] { showTextMessage(QStringLiteral("加载失败")); });
}
