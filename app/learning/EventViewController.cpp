/*
 * Shows one of three contest web pages above a fixed button that leads to the entry form. The kind
 * picks both title and address and is read while the view loads, so it has to be set before that.
 * Loading builds the widgets, lays them out, then forms the address and starts the request. A
 * progress display covers the wait until the web view reports success or failure back to this
 * class as its delegate.
 */
#include "learning/EventViewController.h"

#include "data/ServerConfig.h"
#include "learning/CompoModel.h"
#include "learning/ContestBackButton.h"
#include "learning/EnterContestViewController.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/NavigationController.h"

#include <QEvent>
#include <QPushButton>

namespace {
constexpr int kEnterHeight = 44;
constexpr int kLoadTimeoutMs = 60000;
} // namespace

EventViewController::EventViewController(QObject *parent) : BaseViewController(parent) {}

QString EventViewController::pagePath(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("view/front/compositions/writing_contest_intro");
    case 1:
        return QStringLiteral("view/front/compositions/writing_contest_demand");
    default:
        return QStringLiteral("view/front/compositions/writing_contest_form");
    }
}

QString EventViewController::pageTitle(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("大赛详情");
    case 1:
        return QStringLiteral("赛事安排");
    default:
        return QStringLiteral("奖项设置");
    }
}

void EventViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    ContestBackButton::add(this);
    setUpTitle();
    m_webView = new platform::WebView(view());
    m_webView->setDelegate(this);
    m_enterButton = new QPushButton(QStringLiteral("我要参赛"), view());
    m_enterButton->setObjectName(QStringLiteral("enterButton"));
    m_enterButton->setFont(platform::Fonts::system(16));
    m_enterButton->setStyleSheet(QStringLiteral("QPushButton{border:none;background:rgb(226,73,60);color:white;}"));
    connect(m_enterButton, &QPushButton::clicked, this, &EventViewController::clickEnterButton);
    layoutPage();
    // Installed only after both widgets exist and have been laid out once; from here on resizes of
    // the view arrive in eventFilter.
    view()->installEventFilter(this);
    setUpWebView();
    requestData();
}

void EventViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    if (navigationController())
        navigationController()->setNavigationBarHidden(false);
}

// The view takes its size only once it is on show: the page and the button under it follow
// every size it gets, the button kept above the page.
void EventViewController::layoutPage()
{
    const QRect r = view()->rect();
    // In a view of 320 x 504 the page gets 460 and the button starts at 460. The lower bound keeps
    // the page's height from going negative while the view is lower than the button.
    m_webView->setGeometry(0, 0, r.width(), qMax(0, r.height() - kEnterHeight));
    m_enterButton->setGeometry(0, r.height() - kEnterHeight, r.width(), kEnterHeight);
    m_enterButton->raise();
}

bool EventViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The pointers turn null when their widgets are deleted, so a late resize does not reach
    // layoutPage. The event is passed on to the base class in either case.
    if (event->type() == QEvent::Resize && watched == view() && m_webView && m_enterButton)
        layoutPage();
    return BaseViewController::eventFilter(watched, event);
}

void EventViewController::setUpTitle() { setTitle(pageTitle(m_kind)); }

// Base and path are joined as they are, and the paths have no leading slash, so the base has to
// end in one. Must run before requestData, which loads m_urlString.
void EventViewController::setUpWebView() { m_urlString = ServerConfig::MainSiteBaseURL() + pagePath(m_kind); }

void EventViewController::requestData()
{
    showHUD(QStringLiteral("加载中..."));
    m_webView->loadRequest(QUrl(m_urlString), kLoadTimeoutMs);
}

void EventViewController::webViewDidFinishLoad(platform::WebView *) { hideHUD(); }

void EventViewController::didFailLoadWithError(platform::WebView *, const QString &)
{
    hideHUD();
    showTextMessage(QStringLiteral("网络有问题请稍候再试"));
}

// The guide flag is left at its default of false, so the pushed screen opens in entry mode.
void EventViewController::clickEnterButton()
{
    if (!navigationController())
        return;
    auto *enter = new EnterContestViewController;
    enter->setModel(m_model);
    navigationController()->pushViewController(enter, true);
}
