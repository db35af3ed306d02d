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

void NewsDetailViewController::webViewDidFinishLoad(platform::WebView *) { hideHUD(); }

void NewsDetailViewController::didFailLoadWithError(platform::WebView *, const QString &)
{
    hideHUD();
    platform::Scheduler::instance().after(500, this, [this] { showTextMessage(QStringLiteral("加载失败")); });
}
