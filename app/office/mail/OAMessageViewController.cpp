#include "office/mail/OAMessageViewController.h"

#include "office/mail/DidCollectMessageViewController.h"
#include "office/mail/DidDeleteViewController.h"
#include "office/mail/DidSendMessageViewController.h"
#include "office/mail/MailLogin.h"
#include "office/mail/MailPaging.h"
#include "office/mail/MenuView.h"
#include "office/mail/MessageDetailViewController.h"
#include "office/mail/MessageListCell.h"
#include "office/mail/SendMessageViewController.h"
#include "core/DrawerButtons.h"
#include "core/TabbarItem.h"
#include "Tool/ToolClass.h"
#include "model/JsonValue.h"

#include "platform/ui/Animation.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewTag.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kBarHeight = 49;
constexpr int kSlideMs = 350;

QString text(const QVariant &v) { return JsonValue::text(v); }

} // namespace

OAMessageViewController::OAMessageViewController(QObject *parent) : BaseViewController(parent) {}

OAMessageViewController::~OAMessageViewController()
{
    // The edit bar lives on the tab bar, which may outlive this screen by a moment.
    if (m_editView)
        m_editView->deleteLater();
}

QStringList OAMessageViewController::menuTitles()
{
    return {QStringLiteral("写邮件"), QStringLiteral("发件箱"), QStringLiteral("收    藏"), QStringLiteral("垃圾箱"),
            QStringLiteral("编    辑")};
}

bool OAMessageViewController::isEditing() const { return m_messageTableView && m_messageTableView->isEditing(); }

void OAMessageViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("收件箱"));
    m_messageModelArr.clear();
    m_selectEmailModels.clear();
    m_fileCodeArr.clear();
    m_isSelectAll = false;
    m_page = 1;
    setupMenuButton();
    initViews();
}

void OAMessageViewController::setupMenuButton()
{
    DrawerButtons::addLeft(this, QStringLiteral("home.png"));
    navigationItem()->setRightBarButtonItem(platform::BarButtonItem::withImage(
        platform::Images::named(QStringLiteral("功能.png")), QStringLiteral("menuButton"), this, [this] { showMenu(); }));
}

void OAMessageViewController::initViews()
{
    const int w = screenWidth();
    const QRect listFrame(0, 0, w, screenHeight() - 64 - kBarHeight);

    m_noMessageBgView = new QWidget(view());
    m_noMessageBgView->setObjectName(QStringLiteral("noMessageBgView"));
    m_noMessageBgView->setGeometry(listFrame);
    auto *empty = new QLabel(QStringLiteral("暂无邮件"), m_noMessageBgView);
    empty->setObjectName(QStringLiteral("noMessageLabel"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setGeometry(0, listFrame.height() / 3, w, 30);
    m_noMessageBgView->hide();

    m_messageTableView = new BaseMJTableView(listFrame, platform::TableView::Style::Plain, view());
    m_messageTableView->setObjectName(QStringLiteral("messageTableView"));
    m_messageTableView->setHasRefreshHeader(true);
    m_messageTableView->setHasRefreshFooter(true);
    m_messageTableView->setDataSource(this);
    m_messageTableView->setDelegate(this);
    m_messageTableView->show();

    m_menuView = new QWidget(view());
    m_menuView->setObjectName(QStringLiteral("menuLayer"));
    m_menuView->setGeometry(listFrame);
    m_menuView->setAttribute(Qt::WA_StyledBackground);
    m_menuView->setStyleSheet(QStringLiteral("#menuLayer{background-color: rgba(0, 0, 0, 26);}"));
    m_menuView->installEventFilter(this);
    m_popMenu = new MenuView(QRect(w - 140, -5, 130, 200), m_menuView);
    m_popMenu->setDelegate(this);
    m_popMenu->setDataList(menuTitles());
    m_menuView->hide();

    m_editView = new QWidget;
    m_editView->setObjectName(QStringLiteral("editView"));
    m_editView->setGeometry(0, kBarHeight, w, kBarHeight);
    auto *background = new QLabel(m_editView);
    background->setPixmap(platform::Images::named(QStringLiteral("bottombar_bg.png")));
    background->setScaledContents(true);
    background->setGeometry(m_editView->rect());
    const QStringList names = {QStringLiteral("selectallButton"), QStringLiteral("deleteButton"), QStringLiteral("cancelButton")};
    const QStringList normal = {QStringLiteral("selectall_normal.png"), QStringLiteral("delete_normal.png"),
                                QStringLiteral("cancel_normal.png")};
    const QStringList selected = {QStringLiteral("selectall_hilight.png"), QStringLiteral("delete_hilight.png"),
                                  QStringLiteral("cancel_hilight.png")};
    const int bw = (w - 40) / 3;
    for (int i = 0; i < 3; ++i) {
        auto *b = new QPushButton(m_editView);
        b->setObjectName(names[i]);
        b->setGeometry(10 + i * (bw + 10), 10, bw, 30);
        b->setCheckable(i == 0);
        b->setFlat(true);
        b->setStyleSheet(QStringLiteral("QPushButton{border:none;border-image:url(%1);}"
                                        "QPushButton:checked,QPushButton:pressed{border-image:url(%2);}")
                             .arg(platform::Images::resourcePath(normal[i]), platform::Images::resourcePath(selected[i])));
        platform::ViewTag::setTag(b, kSelectAllTag + i);
        connect(b, &QPushButton::clicked, this, [this, b] { buttonAction(b); });
    }
    if (platform::TabBarController *tabs = tabBarController()) {
        m_editView->setParent(tabs->tabBar());
        m_editView->setGeometry(0, kBarHeight, w, kBarHeight);
        m_editView->show();
    }
}

bool OAMessageViewController::ensureLogin() { return MailLogin::ensure(this); }

void OAMessageViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    if (platform::TabBarController *tabs = tabBarController())
        tabs->setTabBarHidden(false);
    if (!ensureLogin())
        return;
    loadUnreadMessage();
    loadMessageForReceive();
}

void OAMessageViewController::loadMessageForReceive()
{
    m_page = 1;
    if (!ensureLogin())
        return;
    showHUD(QStringLiteral("正在加载"));
    QPointer<OAMessageViewController> self(this);
    MailRequests::getFileList(MailRequests::inboxFilter(), m_page, [self](const QVariant &reply) {
        if (!self)
            return;
        self->hideHUD();
        if (reply.isValid())
            self->afterLoadMessageForReceive(reply);
        else
            self->showTextMessage(QStringLiteral("请求超时"));
    });
}

void OAMessageViewController::loadNewMessageForReceive()
{
    m_page = 1;
    if (!ensureLogin())
        return;
    QPointer<OAMessageViewController> self(this);
    MailRequests::getFileList(MailRequests::inboxFilter(), m_page, [self](const QVariant &reply) {
        if (!self)
            return;
        if (auto *header = self->m_messageTableView ? self->m_messageTableView->refreshHeader() : nullptr)
            header->endRefreshing();
        if (reply.isValid())
            self->afterLoadMessageForReceive(reply);
    });
    loadUnreadMessage();
}

void OAMessageViewController::loadMoreMessageForReceive()
{
    if (!ensureLogin())
        return;
    ++m_page;
    QPointer<OAMessageViewController> self(this);
    MailRequests::getFileList(MailRequests::inboxFilter(), m_page, [self](const QVariant &reply) {
        if (!self)
            return;
        if (auto *footer = self->m_messageTableView ? self->m_messageTableView->refreshFooter() : nullptr)
            footer->endRefreshing();
        if (reply.isValid())
            self->afterLoadMoreMessageForReceive(reply);
    });
}

void OAMessageViewController::afterLoadMessageForReceive(const QVariant &reply)
{
    m_messageModelArr = MailRequests::rows(reply);
    const bool any = !m_messageModelArr.isEmpty();
    m_messageTableView->setVisible(any);
    m_noMessageBgView->setVisible(!any);
    recountChoices();
    m_messageTableView->reloadData();
}

void OAMessageViewController::afterLoadMoreMessageForReceive(const QVariant &reply)
{
    const FileModelList more = MailRequests::rows(reply);
    if (more.isEmpty())
        return;
    m_messageModelArr.append(more);
    recountChoices();
    m_messageTableView->reloadData();
}

void OAMessageViewController::loadUnreadMessage()
{
    if (!ensureLogin())
        return;
    QPointer<OAMessageViewController> self(this);
    MailRequests::getUnreadFileNum([self](const QVariant &reply) {
        if (self && reply.isValid())
            self->afterLoadUnreadMessage(reply);
    });
}

void OAMessageViewController::afterLoadUnreadMessage(const QVariant &reply)
{
    TabbarItem *item = tabbarItem();
    if (!item)
        return;
    const qint64 n = JsonValue::intValue(reply.toMap().value(QStringLiteral("unreadNum")));
    item->setBadgeValue(n > 0 ? QString::number(n) : QString());
}

platform::TableViewCell *OAMessageViewController::cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    auto *cell = qobject_cast<MessageListCell *>(table->dequeueReusableCellWithIdentifier(MessageListCell::identifier()));
    if (!cell) {
        cell = new MessageListCell;
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
    }
    const FileModel &m = *m_messageModelArr.at(ip.row);
    const QString type = text(m.fileType());
    if (type == QStringLiteral("S"))
        cell->setInoutHighlighted(true);
    else if (type == QStringLiteral("R"))
        cell->setInoutHighlighted(false);
    const QString category = text(m.categoryName());
    cell->typeIcon()->setPixmap(platform::Images::named(category.isEmpty() ? QStringLiteral("文件.png") : category));
    const QString read = text(m.isreaded());
    if (read == QStringLiteral("0"))
        cell->isReadIcon()->show();
    else if (read == QStringLiteral("1"))
        cell->isReadIcon()->hide();
    cell->titleLabel()->setText(text(m.fileTitle()));
    cell->contentLabel()->setText(text(m.fileContent()));
    cell->timeLabel()->setText(
        ToolClass::formateDateStringWithMInterval(JsonValue::intValue(m.createTime()), QStringLiteral("yyyy/MM/dd")));
    cell->sendNameLabel()->setText(text(m.senderName()));
    cell->isAttachment()->setVisible(JsonValue::intValue(m.attachmentCount()) >= 1);
    cell->setEditingRow(table->isEditing());
    cell->editButton()->setChecked(m_selectEmailModels.contains(text(m.fileCode())));
    return cell;
}

int OAMessageViewController::heightForRowAtIndexPath(platform::TableView *, platform::IndexPath)
{
    return MessageListCell::kRowHeight;
}

void OAMessageViewController::didSelectRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    if (ip.row < 0 || ip.row >= m_messageModelArr.size())
        return;
    if (table->isEditing()) {
        toggleChoice(ip);
    } else {
        const auto model = m_messageModelArr.at(ip.row);
        auto *detail = new MessageDetailViewController;
        detail->setFileModel(model);
        detail->setFileType(QStringLiteral("R"));
        if (text(model->isreaded()) == QStringLiteral("0")) {
            model->setIsreaded(QStringLiteral("1"));
            if (auto *cell = qobject_cast<MessageListCell *>(table->cellForRowAtIndexPath(ip)))
                cell->isReadIcon()->hide();
        }
        navigationController()->pushViewController(detail, true);
    }
    table->deselectRowAtIndexPath(ip, true);
}

void OAMessageViewController::toggleChoice(platform::IndexPath ip)
{
    const auto model = m_messageModelArr.at(ip.row);
    const QString code = text(model->fileCode());
    const bool chosen = !m_selectEmailModels.contains(code);
    if (chosen)
        m_selectEmailModels.insert(code, model);
    else
        m_selectEmailModels.remove(code);
    if (auto *cell = qobject_cast<MessageListCell *>(m_messageTableView->cellForRowAtIndexPath(ip)))
        cell->editButton()->setChecked(chosen);
    recountChoices();
}

void OAMessageViewController::recountChoices()
{
    // Nothing chosen: nothing to drop (this runs for every page that arrives).
    if (m_selectEmailModels.isEmpty()) {
        m_selectCount = 0;
        m_isSelectAll = false;
        if (QPushButton *b = selectAllButton())
            b->setChecked(false);
        return;
    }
    QSet<QString> listed;
    for (const auto &m : m_messageModelArr)
        listed.insert(text(m->fileCode()));
    for (auto it = m_selectEmailModels.begin(); it != m_selectEmailModels.end();)
        it = listed.contains(it.key()) ? std::next(it) : m_selectEmailModels.erase(it);
    m_selectCount = int(m_selectEmailModels.size());
    m_isSelectAll = m_selectCount > 0 && m_selectCount == listed.size();
    if (QPushButton *b = selectAllButton())
        b->setChecked(m_isSelectAll);
}

QPushButton *OAMessageViewController::selectAllButton() const
{
    return m_editView ? qobject_cast<QPushButton *>(platform::ViewTag::viewWithTag(m_editView, kSelectAllTag)) : nullptr;
}

void OAMessageViewController::scrollViewDidEndDecelerating(platform::ScrollView *scrollView)
{
    switch (MailPaging::actionFor(scrollView->contentSize().height(), scrollView->height(), scrollView->contentOffset().y())) {
    case MailPaging::Action::LoadNew:
        loadNewMessageForReceive();
        break;
    case MailPaging::Action::LoadMore:
        loadMoreMessageForReceive();
        break;
    case MailPaging::Action::None:
        break;
    }
}

void OAMessageViewController::showMenu() { m_menuView->setVisible(m_menuView->isHidden()); }

bool OAMessageViewController::eventFilter(QObject *watched, QEvent *event)
{
    // A touch on the dim layer outside the pop-up list closes the menu.
    if (event->type() == QEvent::MouseButtonPress && watched == m_menuView && m_menuView->isVisible()) {
        m_menuView->hide();
        return true;
    }
    return BaseViewController::eventFilter(watched, event);
}

void OAMessageViewController::menuViewDidSelectRowAtIndex(int index)
{
    m_menuView->hide();
    switch (index) {
    case 0:
        sendMessage();
        break;
    case 1:
        didSendMessage();
        break;
    case 2:
        didCollectMessage();
        break;
    case 3:
        didDeleteMesssage();
        break;
    case 4:
        editMesssage();
        break;
    default:
        break;
    }
}

void OAMessageViewController::sendMessage() { navigationController()->pushViewController(new SendMessageViewController, true); }

void OAMessageViewController::didSendMessage()
{
    navigationController()->pushViewController(new DidSendMessageViewController, true);
}

void OAMessageViewController::didCollectMessage()
{
    navigationController()->pushViewController(new DidCollectMessageViewController, true);
}

void OAMessageViewController::didDeleteMesssage()
{
    navigationController()->pushViewController(new DidDeleteViewController, true);
}

void OAMessageViewController::editMesssage()
{
    if (isEditing())
        hideEditView();
    else
        showEditView();
}

void OAMessageViewController::slideEditView(int top)
{
    if (!m_editView)
        return;
    m_editView->raise();
    platform::Animation::move(m_editView, QPoint(0, top), kSlideMs);
}

void OAMessageViewController::showEditView()
{
    m_messageTableView->setEditing(true, true);
    m_messageTableView->reloadData();
    slideEditView(0);
}

void OAMessageViewController::hideEditView()
{
    m_messageTableView->setEditing(false, true);
    m_messageTableView->reloadData();
    slideEditView(kBarHeight);
}

void OAMessageViewController::buttonAction(QPushButton *button)
{
    switch (platform::ViewTag::tag(button)) {
    case kSelectAllTag:
        selectAll(button);
        break;
    case kDeleteTag:
        deleteChosen();
        break;
    case kCancelTag:
        cancel();
        break;
    default:
        break;
    }
}

void OAMessageViewController::selectAll(QPushButton *button)
{
    if (m_messageModelArr.isEmpty()) {
        button->setChecked(m_isSelectAll);
        return;
    }
    if (m_isSelectAll) {
        m_selectEmailModels.clear();
    } else {
        for (const auto &m : m_messageModelArr)
            m_selectEmailModels.insert(text(m->fileCode()), m);
    }
    recountChoices();
    for (platform::TableViewCell *c : m_messageTableView->visibleCells())
        if (auto *cell = qobject_cast<MessageListCell *>(c)) {
            const platform::IndexPath ip = m_messageTableView->indexPathForCell(cell);
            if (ip.row >= 0 && ip.row < m_messageModelArr.size())
                cell->editButton()->setChecked(m_selectEmailModels.contains(text(m_messageModelArr.at(ip.row)->fileCode())));
        }
}

void OAMessageViewController::deleteChosen()
{
    recountChoices();
    if (m_selectEmailModels.isEmpty()) {
        showTextMessage(QStringLiteral("请选择要删除的文件"));
        return;
    }
    if (!ensureLogin())
        return;
    // In list order, so the request reads like the screen.
    FileModelList chosen;
    m_fileCodeArr.clear();
    for (const auto &m : m_messageModelArr)
        if (m_selectEmailModels.contains(text(m->fileCode()))) {
            chosen.append(m);
            m_fileCodeArr.append(QVariantMap{{QStringLiteral("fileCode"), m->fileCode()}, {QStringLiteral("fileType"), m->fileType()}});
        }
    showHUD(QStringLiteral("正在删除"));
    QPointer<OAMessageViewController> self(this);
    MailRequests::updateFileState(chosen, QStringLiteral("isdeleted"), QStringLiteral("1"), [self](const QVariant &reply) {
        if (self)
            self->afterDelete(reply);
    });
}

void OAMessageViewController::afterDelete(const QVariant &reply)
{
    hideHUD();
    if (!reply.isValid()) {
        showTextMessage(QStringLiteral("请求超时"));
        return;
    }
    const qint64 result = JsonValue::intValue(reply.toMap().value(QStringLiteral("result")));
    if (result == 1) {
        showTextMessage(QStringLiteral("删除成功"));
        clearData();
        hideEditView();
        loadNewMessageForReceive();
    } else if (result == 0) {
        showTextMessage(QStringLiteral("删除失败"));
    }
}

void OAMessageViewController::cancel()
{
    hideEditView();
    clearData();
    m_messageTableView->reloadData();
}

void OAMessageViewController::clearData()
{
    m_selectEmailModels.clear();
    recountChoices();
}
