/*
 * Drives the right menu as its own table's data source, delegate and alert delegate. Row 0 is the
 * user line and rows 1 to 5 come from two parallel arrays; a tap either presents a screen in a new
 * navigation stack or shows an alert whose tag tells clickedButtonAtIndex() what was asked. The
 * table keeps no account state: each reload asks OAAcountTool again, so reloadName() is enough
 * after a login or logout. The version check reports through the same alerts.
 */
#include "shell/RightMenuViewController.h"

#include "account/AccountSession.h"
#include "account/AppVersionCheck.h"
#include "account/LocationViewController.h"
#include "account/LoginViewController.h"
#include "account/MediaCache.h"
#include "account/OAAcountTool.h"
#include "account/PersonalCenterViewController.h"
#include "Tool/ToolClass.h"
#include "data/DOVDataService.h"
#include "data/ServerConfig.h"
#include "platform/app/NotificationCenter.h"
#include "platform/ui/Images.h"
#include "core/BaseNavigationController.h"
#include "shell/HeaderCell.h"
#include "model/JsonValue.h"
#include "shell/RightCell.h"
#include "core/ShowViewController.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>
#include <QVBoxLayout>

RightMenuViewController::RightMenuViewController(QObject *parent)
    : BaseViewController(parent)
{
}

// The page name is appended without a separator, so the base address has to end in a slash.
QString RightMenuViewController::feedbackURL() { return ServerConfig::MainSiteBaseURL() + QStringLiteral("feedback.html"); }

QString RightMenuViewController::storeAppId() { return QStringLiteral("1010101010"); }

void RightMenuViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    view()->setObjectName(QStringLiteral("rightMenu"));
    // Matched by index with the titles below, and table row r shows entry r - 1. A new entry goes
    // into both arrays, and the row numbers in didSelectRowAtIndexPath() and the switch's row 2
    // depend on this order.
    m_imageNameArray = {QStringLiteral("loginOut.png"), QStringLiteral("push.png"), QStringLiteral("location.png"),
                        QStringLiteral("feedBack.png"), QStringLiteral("clearCache.png")};
    m_titleArray = {QStringLiteral("退出登录"), QStringLiteral("消息推送"), QStringLiteral("设置位置"),
                    QStringLiteral("意见反馈"), QStringLiteral("清除缓存")};
    m_tableView = new platform::TableView(view());
    m_tableView->setObjectName(QStringLiteral("rightMenuTable"));
    // The table fills the menu at whatever width the drawer gives it (at most 200 points),
    // not the screen's width the view had when it was made.
    auto *fill = new QVBoxLayout(view());
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_tableView);
    m_tableView->setBackgroundColor(QColor(45, 48, 54));
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->reloadData();
}

void RightMenuViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    auto &nc = platform::NotificationCenter::defaultCenter();
    // The menu can appear many times; removing first keeps one observer, so one notification
    // causes one reload.
    nc.removeObserver(this, QStringLiteral("LoginINandOUT"));
    nc.addObserver(this, QStringLiteral("LoginINandOUT"), [this](const platform::Notification &) { reloadName(); });
    // The rows show the account as it is each time the menu shows: a login or logout before
    // it first opens, and a name saved by 修改信息 in the personal centre presented over it.
    reloadName();
}

void RightMenuViewController::reloadName()
{
    if (m_tableView)
        m_tableView->reloadData();
}

int RightMenuViewController::numberOfRowsInSection(platform::TableView *, int) { return int(m_titleArray.size()) + 1; }

int RightMenuViewController::heightForRowAtIndexPath(platform::TableView *, platform::IndexPath ip)
{
    return ip.row == 0 ? 130 : 44;
}

platform::TableViewCell *RightMenuViewController::cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    if (ip.row == 0) {
        auto *cell = qobject_cast<HeaderCell *>(table->dequeueReusableCellWithIdentifier(QStringLiteral("HeaderCellID")));
        if (!cell)
            cell = new HeaderCell;
        const QString name = OAAcountTool::getOAUserRealName();
        // Only a null name brings the login prompt; an empty but non-null one is shown as it is.
        cell->nameLabel()->setText(name.isNull() ? QStringLiteral("立即登录") : name);
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
        return cell;
    }
    auto *cell = qobject_cast<RightCell *>(table->dequeueReusableCellWithIdentifier(QStringLiteral("RightCellID")));
    if (!cell)
        cell = new RightCell;
    cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
    cell->iconImageView()->setPixmap(platform::Images::named(m_imageNameArray.value(ip.row - 1)).scaled(
        20, 20, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    cell->titleLabel()->setText(m_titleArray.value(ip.row - 1));
    // Cells are reused, so the switch is set both ways: a cell that served row 2 has to lose it
    // elsewhere.
    cell->switchView()->setVisible(ip.row == 2);
    cell->updateSwitch();
    return cell;
}

void RightMenuViewController::present(platform::ViewController *screen)
{
    presentViewController(new BaseNavigationController(screen), true);
}

// The tag is the only link between an alert and its answer, so each question needs its own.
// Without a delegate the alert's button is not reported back here.
void RightMenuViewController::showAlert(int tag, const QString &title, const QString &message, const QString &cancel,
                                        const QStringList &others, bool withDelegate)
{
    auto *alert = new platform::AlertView(title, message, withDelegate ? this : nullptr, cancel, others);
    alert->setTag(tag);
    alert->show();
}

void RightMenuViewController::didSelectRowAtIndexPath(platform::TableView *, platform::IndexPath ip)
{
    // The same test as RootViewController::isLogin(): a null user code means logged out.
    const bool loggedIn = !OAAcountTool::getOAUserCode().isNull();
    switch (ip.row) {
    case 0:
        if (loggedIn)
            present(new PersonalCenterViewController);
        else
            present(new LoginViewController);
        break;
    case 1:
        if (loggedIn)
            showAlert(101, QStringLiteral("提示"), QStringLiteral("确定退出当前账号？"), QStringLiteral("取消"),
                      {QStringLiteral("确定")});
        break;
    case 3: {
        auto *location = new LocationViewController;
        location->setTitle(QStringLiteral("设置定位"));
        present(location);
        break;
    }
    case 4: {
        auto *page = new ShowViewController;
        page->setUrlString(feedbackURL());
        page->setTitle(QStringLiteral("意见反馈"));
        present(page);
        break;
    }
    case 5:
        // Counted first, because the message below reads m_sum.
        countCacheSize();
        showAlert(99, QStringLiteral("温馨提示"),
                  QStringLiteral("缓存大小:%1\n是否清除缓存").arg(ToolClass::formateFileSizeStringWithFileSize(m_sum)),
                  QStringLiteral("取消"), {QStringLiteral("确定")});
        break;
    // Row 2 ends up here, since its switch takes the taps itself.
    default:
        break;
    }
}

void RightMenuViewController::clickedButtonAtIndex(platform::AlertView *alertView, int buttonIndex)
{
    switch (alertView->tag()) {
    case 99:
        // Button 0 is the cancel button; the others follow it from 1.
        if (buttonIndex != 0) {
            clearCacheFiles();
            m_sum = 0;
        }
        break;
    case 100:
        // An empty link means the store reply gave none, so nothing is opened.
        if (buttonIndex == 1 && !m_trackViewUrl.isEmpty())
            QDesktopServices::openUrl(QUrl(m_trackViewUrl));
        break;
    case 101:
        if (buttonIndex == 1)
            AccountSession::logout();
        break;
    default:
        break;
    }
}

void RightMenuViewController::countCacheSize() { m_sum = MediaCache::countCacheSize(); }

void RightMenuViewController::clearCacheFiles() { MediaCache::clearCacheFiles(); }

void RightMenuViewController::getAppInfoFromStore()
{
    // The reply may arrive after the menu is gone; the guarded pointer is null then and the reply
    // is dropped. An invalid reply is dropped as well, with no alert.
    QPointer<RightMenuViewController> self(this);
    DOVDataService::getAppInfoFromStoreWithAppId(storeAppId(), [self](const QVariant &reply) {
        if (self && reply.isValid())
            self->afterGetAppInfoFromStore(reply);
    });
}

void RightMenuViewController::afterGetAppInfoFromStore(const QVariant &reply)
{
    // A reply of another shape turns into an empty map or list here, so it ends at the check below
    // and shows nothing.
    const QVariantList results = reply.toMap().value(QStringLiteral("results")).toList();
    if (results.isEmpty())
        return;
    const QVariantMap last = results.last().toMap();
    const QString storeVersion = JsonValue::text(last.value(QStringLiteral("version")));
    // Kept in the object because the update button is answered later, when this reply is gone.
    m_trackViewUrl = JsonValue::text(last.value(QStringLiteral("trackViewUrl")));
    const QString notes = JsonValue::text(last.value(QStringLiteral("releaseNotes")));
    const QString localVersion = QCoreApplication::applicationVersion();
    // A newer store version asks with tag 100; any other result only informs, with no delegate to
    // answer.
    if (AppVersionCheck::isStoreVersionNewer(localVersion, storeVersion))
        showAlert(100, QStringLiteral("发现新版本"), notes, QStringLiteral("稍后再说"), {QStringLiteral("立即更新")});
    else
        showAlert(98, QString(), QStringLiteral("已是最新版"), QStringLiteral("确定"), {}, false);
}
