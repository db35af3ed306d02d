/*
 * Shows one web page, full or without pictures, and for a news item adds praising and sharing.
 * Title, addresses and the optional news item must be set before the view loads, because
 * viewDidLoad builds the widgets and initViews starts from these fields. On Wi-Fi initViews loads
 * at once; otherwise the alert's answer comes back through clickedButtonAtIndex, and both ways end
 * in loadHtml. The web view and the bar report back to this object as their delegate, and a resize
 * of the root reaches viewDidLayoutSubviews through the event filter.
 */
#include "broadcast/HtmlViewController.h"

#include "broadcast/HtmlUnderView.h"
#include "data/DOVDataService.h"
#include "data/ServerConfig.h"
#include "model/JsonValue.h"

#include "platform/kits/ShareKit.h"
#include "platform/kits/ShareSheet.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

HtmlViewController::HtmlViewController(QObject *parent) : BaseViewController(parent) {}

HtmlViewController::~HtmlViewController()
{
    // A question still open must not answer a page that is gone.
    if (m_alert)
        m_alert->setDelegate(nullptr);
}

// The news item must not be null, as its fields are read at once. Both addresses are the office
// base followed by the item's own path, and the page has no parent, so the caller must take it
// over.
HtmlViewController *HtmlViewController::forNews(const std::shared_ptr<KuaiboNews> &news)
{
    auto *html = new HtmlViewController();
    html->setTitleStr(JsonValue::text(news->categoryName()));
    html->setHtmlStr(ServerConfig::OABaseURL() + JsonValue::text(news->htmlUrl()));
    html->setHtmlFilterStr(ServerConfig::OABaseURL() + JsonValue::text(news->filterImgUrl()));
    html->setNews(news);
    return html;
}

void HtmlViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    QWidget *root = view();
    root->installEventFilter(this);
    m_webView = new platform::WebView(root);
    m_underView = new HtmlUnderView(root);
    // Created before initViews runs, since on Wi-Fi that already calls loadHtml, which touches the
    // label.
    m_failLabel = new QLabel(QStringLiteral("页面加载失败"), root);
    m_failLabel->setObjectName(QStringLiteral("failLabel"));
    m_failLabel->setAlignment(Qt::AlignCenter);
    m_failLabel->setStyleSheet(QStringLiteral("color: rgb(150, 150, 150); background: white;"));
    m_failLabel->hide();
    initNavButton();
    initViews();
    viewDidLayoutSubviews();
}

void HtmlViewController::initNavButton()
{
    navigationItem()->setLeftBarButtonItem(
        platform::BarButtonItem::withImage(platform::Images::named(QStringLiteral("返回按钮黑.png")),
                                           QStringLiteral("backButton"), this, [this] { leftDrawerButtonPress(); }));
}

void HtmlViewController::leftDrawerButtonPress()
{
    if (auto *nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void HtmlViewController::initViews()
{
    setTitle(m_titleStr);
    m_underView->setHidden(true);
    if (m_news) {
        m_underView->setHidden(false);
        m_underView->setDelegate(this);
        m_underView->readCountLabel()->setText(QString::number(m_news->clickCount()));
        m_underView->praiseLabel()->setText(QString::number(m_news->praiseCount()));
    }
    m_webView->setDelegate(this);
    // Only Wi-Fi loads at once; a mobile network, no network or a status not known yet asks.
    if (platform::Reachability::sharedReachability().currentReachabilityStatus()
        == platform::Reachability::ReachableViaWiFi) {
        loadHtml(true);
        return;
    }
    auto *alert = new platform::AlertView(QStringLiteral("当前处于移动网络"), QStringLiteral("移动网络是否开启无图模式？"),
                                          this, QStringLiteral("不启用"), {QStringLiteral("启用")});
    m_alert = alert;
    alert->show();
}

void HtmlViewController::clickedButtonAtIndex(platform::AlertView *, int buttonIndex)
{
    // Index 0 is the first title, 不启用, which declines the no-picture mode and so loads the full
    // page; 启用 loads the filtered one.
    loadHtml(buttonIndex == 0);
}

void HtmlViewController::loadHtml(bool full)
{
    m_loadedUrl = QUrl(full ? m_htmlStr : m_htmlFilterStr);
    m_failLabel->hide();
    // A fresh copy each time: the page is never taken from a local cache.
    m_webView->loadRequest(m_loadedUrl, 60000);
}

void HtmlViewController::webViewDidStartLoad(platform::WebView *) { m_failLabel->hide(); }

void HtmlViewController::didFailLoadWithError(platform::WebView *, const QString &)
{
    m_failLabel->show();
    m_failLabel->raise();
}

bool HtmlViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view() && event->type() == QEvent::Resize)
        viewDidLayoutSubviews();
    return BaseViewController::eventFilter(watched, event);
}

void HtmlViewController::viewDidLayoutSubviews()
{
    // The filter is installed before the web view exists, so a resize can come too early to lay
    // anything out.
    if (!m_webView)
        return;
    const int w = view()->width();
    const int h = view()->height();
    // With a news item, a root of 375 by 667 gives the page a height of 627 and puts the bar at y
    // 627; without one the page takes all 667 and the bar over its lower edge stays hidden.
    m_webView->setGeometry(0, 0, w, m_news ? h - 40 : h);
    m_failLabel->setGeometry(m_webView->geometry());
    m_underView->setGeometry(0, h - 40, w, 40);
}

void HtmlViewController::clickPraise()
{
    if (m_isPraise || !m_news)
        return;
    // Praise needs the item's code; an item without one cannot be praised.
    const QString code = JsonValue::text(m_news->newsCode());
    if (code.isEmpty())
        return;
    // Set only after both checks, so a refused press leaves the flag clear. The count goes up from
    // the label's own text, 12 to 13, without waiting for the reply.
    m_isPraise = true;
    const qint64 count = JsonValue::intValue(m_underView->praiseLabel()->text()) + 1;
    m_underView->praiseLabel()->setText(QString::number(count));
    DOVDataService::requestGeneralURL(ServerConfig::OABaseURL(), praisePath(), {{QStringLiteral("newsCode"), code}},
                                      QStringLiteral("GET"), {});
}

void HtmlViewController::clickShare() { shareNews(); }

void HtmlViewController::shareNews()
{
    if (!m_news)
        return;
    platform::ShareContent content;
    content.text = JsonValue::text(m_news->newsSummary());
    content.defaultText = m_htmlStr;
    content.imagePath = platform::Images::resourcePath(QStringLiteral("icon.png"));
    content.title = JsonValue::text(m_news->newsTitle());
    content.url = m_htmlStr;
    content.description = QStringLiteral("新闻信息");
    content.mediaType = platform::ShareContent::MediaType::News;
    // The sheet's answer may come after the page is closed, so the callback holds a weak pointer
    // and shows the message only while the page lives.
    QPointer<HtmlViewController> self(this);
    platform::ShareSheet::show(content, platform::ShareKit::shared().targets(),
                               [self](platform::ShareSheet::Result result, const QString &) {
                                   if (self && result == platform::ShareSheet::Result::Success)
                                       self->showTextMessage(QStringLiteral("分享成功"));
                               },
                               view());
}
