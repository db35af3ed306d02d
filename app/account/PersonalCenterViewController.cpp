/*
 * Shows the account's profile as a grouped table whose titles, icons and contents sit in three
 * lists of the same shape, addressed by section and row. viewDidLoad fills the first two and
 * requests the profile; each later appearance requests it again. A usable reply reaches afterLoad,
 * which replaces the contents and reloads the table, and the cells are then built afresh from the
 * lists. The dictionary kept from the last such reply is also what the editor is opened with.
 */
#include "account/PersonalCenterViewController.h"

#include "account/ChangePassWordViewController.h"
#include "account/EditUserInfoViewController.h"
#include "account/OAAcountTool.h"
#include "account/PersonalCenterTableViewCell.h"
#include "account/UserInfoRecord.h"
#include "account/VipTableViewCell.h"
#include "data/DOVDataService.h"
#include "model/JsonValue.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

PersonalCenterViewController::PersonalCenterViewController(QObject *parent) : BaseViewController(parent) {}

QString PersonalCenterViewController::badgeText(qint64 vipLevel, const QString &levelName)
{
    // Both parts must be present for a real badge: level 2 with the name " Gold " gives "V2 Gold",
    // while level 2 with a blank name still shows the no-level text.
    if (vipLevel < 1 || levelName.trimmed().isEmpty())
        return QStringLiteral("V0 无等级");
    return QStringLiteral("V%1 %2").arg(vipLevel).arg(levelName.trimmed());
}

void PersonalCenterViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("个人信息"));
    setupLeftBarbutton();
    setupRightBarbutton();
    // Titles, icons and contents are looked up with the same section and row, so a row added or
    // moved here must change likewise in m_imageArray and afterLoad. cellForRowAtIndexPath and
    // didSelectRowAtIndexPath also know the rows (0, 0) and (0, 2) by position.
    m_list = {{QStringLiteral("用户名"), QStringLiteral("用户编码"), QStringLiteral("修改密码")},
              {QStringLiteral("积分")},
              {QStringLiteral("学校名称"), QStringLiteral("入学时间")},
              {QStringLiteral("出生日期"), QStringLiteral("电话号码")}};
    m_imageArray = {{QStringLiteral("用户名副本.png"), QStringLiteral("用户编码副本.png"), QStringLiteral("修改密码.png")},
                    {QStringLiteral("积分副本.png")},
                    {QStringLiteral("学校名称副本.png"), QStringLiteral("入学时间副本.png")},
                    {QStringLiteral("出生日期副本.png"), QStringLiteral("电话副本.png")}};
    initTableView();
    // The code must be set before loadUserInfo, which sends the stored copy.
    m_userCode = OAAcountTool::getOAUserCode();
    loadUserInfo();
}

void PersonalCenterViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // Back from the editor (or the password change): the rows show the profile as the
    // server now keeps it, not as it was when the screen opened.
    if (m_appeared)
        loadUserInfo();
    // viewDidLoad has already sent the first request, so the first appearance only sets the flag;
    // without it, opening the screen would load the profile twice.
    m_appeared = true;
}

void PersonalCenterViewController::setupLeftBarbutton()
{
    navigationItem()->setLeftBarButtonItem(platform::BarButtonItem::withImage(
        platform::Images::named(QStringLiteral("返回按钮.png")), QStringLiteral("backButton"), this, [this] { backAction(); }));
}

void PersonalCenterViewController::setupRightBarbutton()
{
    navigationItem()->setRightBarButtonItem(platform::BarButtonItem::withImage(
        platform::Images::named(QStringLiteral("setting.png")), QStringLiteral("editButton"), this, [this] { editAction(); }));
}

void PersonalCenterViewController::backAction()
{
    // The whole modal stack goes: the personal centre and whatever was pushed on it.
    platform::ViewController *owner = navigationController();
    // Outside a navigation stack the screen dismisses itself.
    if (!owner)
        owner = this;
    owner->dismissViewControllerAnimated(true);
}

void PersonalCenterViewController::editAction()
{
    auto *edit = new EditUserInfoViewController;
    // The editor starts from the last usable reply; before the first one it gets an empty
    // dictionary.
    edit->setUserInfoDic(m_userInfoDic);
    // Without a navigation controller nothing takes over the new editor, so it is deleted instead
    // of pushed.
    if (navigationController())
        navigationController()->pushViewController(edit, true);
    else
        edit->deleteLater();
}

void PersonalCenterViewController::initTableView()
{
    m_tableView = new platform::TableView(view(), platform::TableView::Style::Plain);
    m_tableView->setObjectName(QStringLiteral("personalTable"));
    m_tableView->setGeometry(0, 0, screenWidth(), screenHeight() - 64);
    m_tableView->setBackgroundColor(Qt::transparent);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->reloadData();
    m_tableView->show();
}

void PersonalCenterViewController::loadUserInfo()
{
    const QVariantMap params{{QStringLiteral("userCode"), m_userCode}};
    // The reply may come after the screen has been destroyed; the guarded pointer is then null and
    // the reply is dropped.
    QPointer<PersonalCenterViewController> self(this);
    DOVDataService::requestWithURL(profilePath(), params, QStringLiteral("GET"), [self](const QVariant &reply) {
        bool isObject = false;
        const QVariantMap record = UserInfoRecord::fromReply(reply, &isObject);
        // Nothing, or a reply of another shape: the rows keep their blank contents.
        if (self && isObject)
            self->afterLoad(record);
    });
}

void PersonalCenterViewController::afterLoad(const QVariantMap &reply)
{
    m_userInfoDic = reply;
    auto c = [&reply](const char *key) { return UserInfoRecord::contentText(reply, QLatin1String(key)); };
    // The password row has no value to show, so a blank holds its place and keeps the contents in
    // step with the titles.
    m_contentsArr = {{c("userName"), c("userNum"), QStringLiteral(" ")},
                     {c("integral")},
                     {c("schoolName"), c("startSchoolYear")},
                     {c("birthDate"), c("phone")}};
    // The level and its name must be in place before reloadData, as the user-name row builds its
    // badge from them.
    m_vipLevel = JsonValue::intValue(reply.value(QStringLiteral("vipLevel")));
    m_levelName = JsonValue::text(reply.value(QStringLiteral("levelName")));
    if (m_tableView)
        m_tableView->reloadData();
}

int PersonalCenterViewController::numberOfSectionsInTableView(platform::TableView *)
{
    return int(m_list.size());
}

int PersonalCenterViewController::numberOfRowsInSection(platform::TableView *, int section)
{
    return int(m_list.value(section).size());
}

platform::TableViewCell *PersonalCenterViewController::cellForRowAtIndexPath(platform::TableView *,
                                                                             platform::IndexPath ip)
{
    const QString title = m_list.value(ip.section).value(ip.row);
    // Until the first usable reply there are no contents and each row shows a blank. The value()
    // lookups give a default instead of failing on a missing index.
    const QString content = m_contentsArr.isEmpty() ? QStringLiteral(" ")
                                                    : m_contentsArr.value(ip.section).value(ip.row, QStringLiteral(" "));
    const QPixmap icon = platform::Images::named(m_imageArray.value(ip.section).value(ip.row));
    platform::TableViewCell *cell = nullptr;
    if (ip.section == 0 && ip.row == 0) {
        auto *vip = new VipTableViewCell;
        vip->titleLabel()->setText(title);
        vip->contentLabel()->setText(content);
        vip->leftImageView()->setPixmap(icon);
        vip->setBadgeText(badgeText(m_vipLevel, m_levelName));
        cell = vip;
    } else {
        auto *row = new PersonalCenterTableViewCell;
        row->titleLabel()->setText(title);
        row->contentLabel()->setText(content);
        row->leftImageView()->setPixmap(icon);
        if (ip.section == 0 && ip.row == 2) {
            auto *arrow = new QLabel(row->contentView());
            arrow->setObjectName(QStringLiteral("arrowImageView"));
            arrow->setPixmap(platform::Images::named(QStringLiteral("右图标.png")));
            arrow->setScaledContents(true);
            arrow->setGeometry(290, 17, 15, 15); // 17.5 on the phone; whole points here
        }
        cell = row;
    }
    cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
    cell->setSelected(false);
    return cell;
}

void PersonalCenterViewController::didSelectRowAtIndexPath(platform::TableView *, platform::IndexPath ip)
{
    // Only the password row, the third of the first section, reacts to a tap; it is also the one
    // that cellForRowAtIndexPath gives an arrow.
    if (ip.section != 0 || ip.row != 2)
        return;
    if (navigationController())
        navigationController()->pushViewController(new ChangePassWordViewController, true);
}
