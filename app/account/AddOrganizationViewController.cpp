/*
 * Lets the user pick an organisation by descending level by level, then a role within it, and
 * sends both as an application. A tap on an organisation row extends the shown path, makes that
 * row's code the chosen one and requests its children; an empty reply means the bottom is reached
 * and closes the list. Roles are requested when the role button is clicked and none are held, and
 * are dropped whenever the organisation changes. Replies carry the code they were asked for, so
 * that late ones can be told apart. Each button's checked state mirrors whether its list is open.
 */
#include "account/AddOrganizationViewController.h"

#include "account/OAAcountTool.h"
#include "data/DOVDataService.h"
#include "platform/app/Application.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Images.h"
#include "model/JsonValue.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace {

// Shown only until the first click on the button: addOrganiza() replaces it with an empty path.
// The role placeholder below, in contrast, comes back each time forgetRoles() runs.
const QString kOrgPlaceholder = QStringLiteral("请选择组织机构");
const QString kRolePlaceholder = QStringLiteral("请选择角色");

QPushButton *dropDownButton(QWidget *parent, const QString &name)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(name);
    // A checkable button flips its state before clicked() is emitted, so the click handlers can
    // read isChecked() as the wish to open or close the list. Code that hides a list by other
    // means must uncheck the button too, or the next click would only close what is already
    // closed.
    b->setCheckable(true);
    b->setStyleSheet(QStringLiteral(
        "QPushButton{background:white;border:1px solid #c8c8c8;border-radius:4px;text-align:left;padding-left:10px;}"
        "QPushButton:checked{border-color:#2a8ee0;}"));
    return b;
}

bool isNothing(const QString &s) { return s.isEmpty(); }

} // namespace

AddOrganizationViewController::AddOrganizationViewController(QObject *parent)
    : BaseViewController(parent)
{
}

void AddOrganizationViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("申请入组"));
    m_organArray.clear();
    m_roleArray.clear();
    m_roleCode = QStringLiteral("");
    m_orgCode = QStringLiteral("");
    // The buttons must exist before _initViews(), which takes the lists' positions from their
    // geometry. The event filter comes last because touchesBegan() uses both lists without a null
    // check.
    buildButtons();
    setNavButton();
    _initViews();
    view()->installEventFilter(this);
}

void AddOrganizationViewController::buildButtons()
{
    const int w = platform::Application::sharedApplication().screenSize().width();
    auto *orgLabel = new QLabel(QStringLiteral("组织机构"), view());
    orgLabel->setGeometry(20, 20, w - 40, 24);
    m_organizaBtn = dropDownButton(view(), QStringLiteral("organizaBtn"));
    m_organizaBtn->setGeometry(20, 46, w - 40, 36);
    m_organizaBtn->setText(kOrgPlaceholder);
    connect(m_organizaBtn, &QPushButton::clicked, this, [this] { addOrganiza(); });

    // Below the room the organisation list takes when open, so both stay reachable.
    auto *roleLabel = new QLabel(QStringLiteral("角色"), view());
    // The organisation button ends at 46 + 36 = 82 and its list is 200 high, so the open list
    // reaches 282 and leaves 8 pixels above this label.
    roleLabel->setGeometry(20, 290, w - 40, 24);
    m_roleBtn = dropDownButton(view(), QStringLiteral("roleBtn"));
    m_roleBtn->setGeometry(20, 316, w - 40, 36);
    m_roleBtn->setText(kRolePlaceholder);
    connect(m_roleBtn, &QPushButton::clicked, this, [this] { addRole(); });
}

void AddOrganizationViewController::setNavButton()
{
    navigationItem()->setLeftBarButtonItem(platform::BarButtonItem::withImage(
        platform::Images::named(QStringLiteral("返回按钮.png")), QStringLiteral("backButton"), this, [this] { backAction(); }));
    const QPixmap apply = platform::Images::named(QStringLiteral("申请入组.png"));
    auto *item = platform::BarButtonItem::withImage(apply, QStringLiteral("applyButton"), this,
                                                    [this] { applyOrganiza(); }, QSize(50, 20));
    m_rightButton = item->button();
    // Without its picture the button says what it does.
    if (apply.isNull()) {
        m_rightButton->setText(QStringLiteral("申请"));
        m_rightButton->setStyleSheet(QStringLiteral("QPushButton{border:none;color:white;}"));
    }
    navigationItem()->setRightBarButtonItem(item);
}

void AddOrganizationViewController::_initViews()
{
    const QRect o = m_organizaBtn->geometry();
    m_organizaView = new OrganizaTableView(view(), platform::TableView::Style::Plain);
    m_organizaView->setObjectName(QStringLiteral("organizaView"));
    // QRect::bottom() is top + height - 1, here 46 + 36 - 1 = 81, so the added 1 puts the list
    // directly under the button at 82. The role list is placed the same way, at 352.
    m_organizaView->setGeometry(o.left(), o.bottom() + 1, o.width(), 200);
    m_organizaView->hide();
    m_organizaView->setOrganizaDelegate(this);
    const QRect r = m_roleBtn->geometry();
    m_roleView = new RoleTableView(view(), platform::TableView::Style::Plain);
    m_roleView->setObjectName(QStringLiteral("roleView"));
    m_roleView->setGeometry(r.left(), r.bottom() + 1, r.width(), 200);
    m_roleView->hide();
    m_roleView->setRoleDelegate(this);
}

void AddOrganizationViewController::backAction() { dismissViewControllerAnimated(true); }

// Emptying m_roleArray is what makes the next addRole() request roles again. The code is cleared
// with it, so applyOrganiza() refuses to send a role picked under the previous organisation.
void AddOrganizationViewController::forgetRoles()
{
    m_roleArray.clear();
    m_roleView->setDalist({});
    m_roleView->reloadData();
    m_roleCode = QStringLiteral("");
    m_requestedRoleOrg.clear();
    m_roleBtn->setText(kRolePlaceholder);
}

// Every click starts again at the top level, including the one that closes the list: path,
// organisation and role are all discarded. The null code, unlike an empty one, makes the request
// go out without "orgCode".
void AddOrganizationViewController::addOrganiza()
{
    m_orgCode = QString();
    m_organArray.clear();
    m_str = QString();
    m_organizaBtn->setText(QString());
    forgetRoles();
    loadOrganizationWithOrgCode(QString());
    m_organizaView->setDalist(m_organArray);
    m_organizaView->reloadData();
    m_roleView->hide();
    m_roleBtn->setChecked(false);
    // The button's own click already flipped its checked state.
    m_organizaView->setVisible(m_organizaBtn->isChecked());
}

void AddOrganizationViewController::loadOrganizationWithOrgCode(const QString &code)
{
    QVariantMap params;
    if (!code.isNull())
        params.insert(QStringLiteral("orgCode"), code);
    // Noted before the request goes out, so that afterLoadOrganiza() can recognise this reply as
    // the current one. A request for another level overwrites it and thereby makes this one stale.
    m_requestedOrgCode = code;
    // The controller may be destroyed before the reply comes; the QPointer is then null and the
    // reply is dropped. An invalid reply is dropped as well, which leaves the rows and the chosen
    // code as they were.
    QPointer<AddOrganizationViewController> self(this);
    DOVDataService::requestMessageWithURL(QStringLiteral("/organizationManager/getOrgListToInterface.action"),
                                          params, QStringLiteral("GET"), [self, code](const QVariant &reply) {
                                              if (self && reply.isValid())
                                                  self->afterLoadOrganiza(reply, code);
                                          });
}

// QString treats a null and an empty string as equal, so the isNull() comparison is needed to keep
// a top-level reply (null code) apart from one for an organisation whose code is empty.
void AddOrganizationViewController::afterLoadOrganiza(const QVariant &reply, const QString &code)
{
    // Only the reply for the level asked last may change the list: an earlier one arriving
    // late would show another node's children under the chosen path.
    if (code != m_requestedOrgCode || code.isNull() != m_requestedOrgCode.isNull())
        return;
    if (reply.typeId() != QMetaType::QVariantList)
        return; // not a list of organisations: the list keeps its rows
    m_organArray = BaseModel::createList<OrganizaModel>(reply, BaseModel::OtherElements::Skipped);
    if (!m_organArray.isEmpty()) {
        m_organizaView->setDalist(m_organArray);
        m_organizaView->reloadData();
    } else {
        // No children: the last tapped organisation is the final choice. The path stays on the
        // button, and m_organArray is now empty, so a row number reported later finds no node.
        m_organizaBtn->setChecked(false);
        m_organizaView->hide();
    }
    m_orgCode = code;
}

// Names are joined without a separator: tapping "A" and then its child "B" shows "AB". A row
// outside the array yields a null pointer from value() and changes nothing. forgetRoles() has to
// run here because roles may have been loaded for the parent level.
void AddOrganizationViewController::changeOrganizaTitle(unsigned row, OrganizaTableView *)
{
    const auto node = m_organArray.value(int(row));
    if (!node)
        return;
    m_str = (m_str.isNull() ? QStringLiteral("") : m_str) + JsonValue::text(node->orgName());
    m_organizaBtn->setText(m_str);
    // The organisation sent is the one shown, also when its children fail to load.
    const QString code = JsonValue::text(node->orgCode());
    m_orgCode = code;
    forgetRoles();
    loadOrganizationWithOrgCode(code);
}

void AddOrganizationViewController::addRole()
{
    // Roles already held are reused, so reopening the list sends no new request. After an empty or
    // failed reply the array is still empty and the next click asks again.
    if (m_roleArray.isEmpty())
        loadRoleWithOrgCode(m_orgCode);
    m_organizaView->hide();
    m_organizaBtn->setChecked(false);
    // The button's own click already flipped its checked state.
    m_roleView->setVisible(m_roleBtn->isChecked());
}

void AddOrganizationViewController::loadRoleWithOrgCode(const QString &code)
{
    QVariantMap params;
    if (!code.isNull())
        params.insert(QStringLiteral("orgCode"), code);
    m_requestedRoleOrg = code;
    QPointer<AddOrganizationViewController> self(this);
    DOVDataService::requestMessageWithURL(QStringLiteral("/roleManager/getRoleListToInterface.action"), params,
                                          QStringLiteral("GET"), [self, code](const QVariant &reply) {
                                              if (self && reply.isValid())
                                                  self->afterLoadRole(reply, code);
                                          });
}

void AddOrganizationViewController::afterLoadRole(const QVariant &reply, const QString &code)
{
    // Compared with the organisation chosen now, not with the last role request: if roles were
    // asked for "A" and the user has since tapped "B", the reply for "A" is ignored. Null and
    // empty codes are told apart as in afterLoadOrganiza().
    if (code != m_orgCode || code.isNull() != m_orgCode.isNull())
        return; // roles of an organisation no longer chosen
    if (reply.typeId() != QMetaType::QVariantList)
        return;
    m_roleArray = BaseModel::createList<RoleModel>(reply, BaseModel::OtherElements::Skipped);
    if (!m_roleArray.isEmpty()) {
        m_roleView->setDalist(m_roleArray);
        m_roleView->reloadData();
    } else {
        m_roleView->hide();
        m_roleBtn->setChecked(false);
    }
}

void AddOrganizationViewController::changeRoleTitle(unsigned row)
{
    // The row is looked up in the current array; one that is out of range gives a null pointer and
    // leaves the earlier choice untouched.
    const auto role = m_roleArray.value(int(row));
    if (!role)
        return;
    m_roleBtn->setText(JsonValue::text(role->roleName()));
    m_roleView->hide();
    m_roleBtn->setChecked(false);
    m_roleCode = JsonValue::text(role->roleCode());
}

void AddOrganizationViewController::touchesBegan()
{
    // isHidden() reflects the list's own hide() call, whereas isVisible() would also be false
    // while a parent is not shown.
    if (m_organizaView->isHidden() && m_roleView->isHidden())
        return;
    m_organizaView->hide();
    m_organizaBtn->setChecked(false);
    m_roleView->hide();
    m_roleBtn->setChecked(false);
}

bool AddOrganizationViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Only watches for presses that reach the background view. The event is still passed to the
    // base class, so closing the lists does not swallow it.
    if (watched == view() && event->type() == QEvent::MouseButtonPress)
        touchesBegan();
    return BaseViewController::eventFilter(watched, event);
}

void AddOrganizationViewController::applyOrganiza()
{
    // The organisation code is null at the top level and the role code is empty until a row is
    // tapped, so both steps must be done before anything is sent.
    if (isNothing(m_orgCode) || isNothing(m_roleCode)) {
        auto *alert = new platform::AlertView(QStringLiteral("温馨提示"), QStringLiteral("请确保信息填写完整"), nullptr,
                                              QStringLiteral("确定"), {});
        alert->show();
        return;
    }
    QVariantMap params;
    const QString userCode = OAAcountTool::getOAUserCode();
    if (!userCode.isNull()) {
        params.insert(QStringLiteral("userCode"), userCode);
        params.insert(QStringLiteral("orgCode"), m_orgCode);
        params.insert(QStringLiteral("roleCode"), m_roleCode);
    }
    QPointer<AddOrganizationViewController> self(this);
    DOVDataService::requestMessageWithURL(
        QStringLiteral("/organizationManager/applyOrganizationToInterface.action"), params, QStringLiteral("GET"),
        [self](const QVariant &reply) {
            if (!self)
                return;
            // An invalid reply is reported as a timeout, while a valid one that is no map or has
            // no "result" ends silently.
            if (!reply.isValid()) {
                self->showTextMessage(QStringLiteral("请求超时"));
                return;
            }
            const QVariant result = reply.toMap().value(QStringLiteral("result"));
            if (reply.typeId() != QMetaType::QVariantMap || !result.isValid())
                return;
            const qint64 value = JsonValue::intValue(result);
            if (value == 1) {
                self->showTextMessage(QStringLiteral("申请成功,等待审核"));
                // Disabled after an accepted application so that the same screen cannot send it
                // twice. After a 0 the button stays usable for another try; other values show no
                // message.
                self->m_rightButton->setEnabled(false);
            } else if (value == 0) {
                self->showTextMessage(QStringLiteral("申请失败"));
            }
        });
}
