/*
 * Loads the news of one category page by page into a table. viewDidLoad() builds the table and
 * asks for the first page; each reply goes to received(), which appends its groups to
 * m_modelArray, reloads the table and lets setupLastModel() move the paging key m_endTime on. A
 * pull on the footer sends the next request with that key. The category code and the title have to
 * be set before the view loads, since viewDidLoad() uses both.
 */
#include "broadcast/LookMoreTableViewController.h"

#include "broadcast/CommonTableViewCell.h"
#include "broadcast/HtmlViewController.h"
#include "broadcast/KuaiboFrontViewController.h"
#include "data/DOVDataService.h"
#include "data/ServerConfig.h"
#include "model/JsonValue.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/RefreshControl.h"

#include <QEvent>
#include <QNetworkReply>
#include <QPushButton>

LookMoreTableViewController::LookMoreTableViewController(QObject *parent) : platform::ViewController(parent) {}

LookMoreTableViewController::~LookMoreTableViewController()
{
    // The member is a QPointer, so a footer already destroyed elsewhere reads as null and is not
    // deleted twice.
    if (m_footerView)
        m_footerView->deleteLater();
    if (m_request)
        m_request->abort();
}

void LookMoreTableViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    setTitle(m_titleString);
    m_tableView = new platform::TableView(view());
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setGeometry(view()->rect());
    // The table has no layout to size it, so eventFilter() has to follow the view's size.
    view()->installEventFilter(this);
    m_modelArray.clear();
    // The table has to exist by now, as received() calls reloadData() on it without a check.
    requestPushNews();
    setupLeftButton();
    m_footerView = new platform::RefreshControl(platform::RefreshControl::Kind::Footer);
    m_footerView->setScrollView(m_tableView);
    // The footer keeps this block and is itself removed only through deleteLater(), so the block
    // can outlive the controller. With the weak pointer a late call does nothing.
    QPointer<LookMoreTableViewController> self(this);
    m_footerView->setBeginRefreshingBlock([self] {
        if (self)
            self->refreshViewBeginRefreshing();
    });
}

bool LookMoreTableViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view() && event->type() == QEvent::Resize && m_tableView)
        m_tableView->setGeometry(view()->rect());
    // The resize is only observed; the base class decides whether the event goes on to the view.
    return platform::ViewController::eventFilter(watched, event);
}

void LookMoreTableViewController::setupLeftButton()
{
    navigationItem()->setLeftBarButtonItem(
        platform::BarButtonItem::withImage(platform::Images::named(QStringLiteral("返回按钮黑.png")),
                                           QStringLiteral("backButton"), this, [this] { leftDrawerButtonPress(); }));
}

void LookMoreTableViewController::leftDrawerButtonPress()
{
    if (auto *nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void LookMoreTableViewController::requestPushNews()
{
    // One page at a time: a pull while a page is on its way would ask for the same page.
    if (m_request)
        return;
    QVariantMap params{{QStringLiteral("tags"), KuaiboFrontViewController::getTags()},
                       {QStringLiteral("ismore"), QStringLiteral("1")},
                       {QStringLiteral("newsCa"), m_newsCategoryCode}};
    // The key is unset until a page with a publish time has come, so the first request goes
    // without endTime.
    if (m_endTime.isValid())
        params.insert(QStringLiteral("endTime"), JsonValue::text(m_endTime));
    QPointer<LookMoreTableViewController> self(this);
    m_request = DOVDataService::requestGeneralURL(ServerConfig::OABaseURL(), path(), params, QStringLiteral("GET"),
                                                  [self](const QVariant &reply) {
                                                      if (!self)
                                                          return;
                                                      // Cleared before the reply is looked at, so a failed
                                                      // page frees the way as well. Otherwise the check at
                                                      // the top of requestPushNews() would turn away later
                                                      // pulls for as long as the old reply object lived.
                                                      self->m_request = nullptr;
                                                      self->received(reply);
                                                  });
}

void LookMoreTableViewController::received(const QVariant &reply)
{
    if (reply.metaType().id() != QMetaType::QVariantList)
        return; // a failure, or a reply of another shape: nothing changes
    const QVariantList groups = reply.toList();
    // An empty page leaves the rows and the paging key as they are, so the next pull asks with the
    // same key.
    if (groups.isEmpty())
        return;
    for (const QVariant &group : groups) {
        KuaiboNewsList section;
        // A group of another shape still becomes a section, an empty one, so the sections of a
        // page keep the order and number of the reply's groups.
        if (group.metaType().id() == QMetaType::QVariantList) {
            for (const QVariant &item : group.toList())
                section.append(KuaiboNews::fromReply(item));
        }
        m_modelArray.append(section);
    }
    m_tableView->reloadData();
    setupLastModel();
}

void LookMoreTableViewController::setupLastModel()
{
    // The last item of the last group that has one; an empty last group keeps the key.
    for (auto it = m_modelArray.crbegin(); it != m_modelArray.crend(); ++it) {
        // Groups with publish times [900, 800], [700] and [] give 700: the empty one is passed
        // over and the search ends at the next. If the item found there has no publish time, the
        // former key stays and no earlier group is tried.
        if (!it->isEmpty()) {
            if (JsonValue::isNonEmpty(it->last()->publishTime()))
                m_endTime = QVariant(JsonValue::intValue(it->last()->publishTime()));
            return;
        }
    }
}

void LookMoreTableViewController::refreshViewBeginRefreshing()
{
    // The footer is released as soon as the request is sent, not when the page arrives. What keeps
    // a second pull from asking for the same page is the check on m_request.
    requestPushNews();
    m_footerView->endRefreshing();
}

int LookMoreTableViewController::numberOfSectionsInTableView(platform::TableView *) { return int(m_modelArray.size()); }

int LookMoreTableViewController::numberOfRowsInSection(platform::TableView *, int section)
{
    // value() answers an index past the end with an empty list, hence 0 rows.
    return int(m_modelArray.value(section).size());
}

platform::TableViewCell *LookMoreTableViewController::cellForRowAtIndexPath(platform::TableView *table,
                                                                            platform::IndexPath ip)
{
    auto *cell = qobject_cast<CommonTableViewCell *>(
        table->dequeueReusableCellWithIdentifier(CommonTableViewCell::reuseIdentifier()));
    // Null when the table has no spare cell, and also when the spare one is of another class.
    if (!cell)
        cell = new CommonTableViewCell();
    cell->setKbNews(m_modelArray.value(ip.section).value(ip.row));
    return cell;
}

void LookMoreTableViewController::didSelectRowAtIndexPath(platform::TableView *, platform::IndexPath ip)
{
    const auto news = m_modelArray.value(ip.section).value(ip.row);
    auto *nav = navigationController();
    // An item without an address has no page to open, so the tap is ignored. The record itself is
    // null if the index path lies outside the model.
    if (!news || !nav || !JsonValue::isNonEmpty(news->htmlUrl()))
        return;
    nav->pushViewController(HtmlViewController::forNews(news), true);
}
