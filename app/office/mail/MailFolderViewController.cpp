/*
 * Drives a paged mail list with an edit mode, shared by the folder screens, which supply the
 * filter and the opening of a mail. Replies fill m_rows, and cellForRowAtIndexPath draws from it.
 * Choices live apart in m_choices, keyed by file code, so they survive scrolling and further
 * pages; recountChoices brings them back in line with the rows after each change. An edit bar
 * button runs its action through its tag, and the state changes go through sendChange and
 * afterChange. The list, and for edit mode the bar, must be built before the methods that use them
 * run.
 */
#include "office/mail/MailFolderViewController.h"

#include "office/mail/MailLogin.h"
#include "office/mail/MessageListCell.h"
#include "Tool/ToolClass.h"
#include "model/JsonValue.h"

#include "platform/ui/Animation.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewTag.h"

#include <QLabel>
#include <QPushButton>
#include <QSet>

namespace {

// On a screen 568 high the list is 504 high, and 455 in edit mode, where the bar takes the 49
// below it.
constexpr int kFolderNavHeight = 64;
constexpr int kFolderBarHeight = 49;

} // namespace

MailFolderViewController::MailFolderViewController(QObject *parent) : BaseViewController(parent) {}

bool MailFolderViewController::isEditing() const { return m_list && m_list->isEditing(); }

bool MailFolderViewController::ensureLogin() { return MailLogin::ensure(this); }

// The view is the list's parent and so owns it; m_list only points to it. This screen serves as
// both data source and delegate.
BaseMJTableView *MailFolderViewController::makeList(const QRect &frame, const QString &objectName)
{
    m_list = new BaseMJTableView(frame, platform::TableView::Style::Plain, view());
    m_list->setObjectName(objectName);
    m_list->setHasRefreshHeader(true);
    m_list->setHasRefreshFooter(true);
    m_list->setDataSource(this);
    m_list->setDelegate(this);
    m_list->show();
    return m_list;
}

// Spreads the buttons evenly with gaps of 10. At width 320, three buttons get (320 - 40) / 3 = 93
// each and start at 10, 113 and 216. The list must not be empty, since its size divides the width.
QWidget *MailFolderViewController::makeEditBar(QWidget *parent, const QRect &frame, const QList<EditButton> &buttons)
{
    m_editView = new QWidget(parent);
    m_editView->setObjectName(QStringLiteral("editView"));
    m_editView->setGeometry(frame);
    auto *background = new QLabel(m_editView);
    background->setPixmap(platform::Images::named(QStringLiteral("bottombar_bg.png")));
    background->setScaledContents(true);
    background->setGeometry(m_editView->rect());
    const int n = int(buttons.size());
    const int bw = (frame.width() - 10 * (n + 1)) / n;
    for (int i = 0; i < n; ++i) {
        const EditButton &spec = buttons[i];
        auto *b = new QPushButton(m_editView);
        b->setObjectName(spec.objectName);
        b->setGeometry(10 + i * (bw + 10), 10, bw, 30);
        // Only the first button keeps a checked state, so select all has to come first in the
        // list.
        b->setCheckable(i == 0);
        b->setFlat(true);
        b->setStyleSheet(QStringLiteral("QPushButton{border:none;border-image:url(%1);}"
                                        "QPushButton:checked,QPushButton:pressed{border-image:url(%2);}")
                             .arg(platform::Images::resourcePath(spec.normal), platform::Images::resourcePath(spec.selected)));
        // The tag is the link from button to action: buttonAction looks it up, and selectAllButton
        // finds the first button by it.
        platform::ViewTag::setTag(b, kSelectAllTag + i);
        m_buttonActions.insert(kSelectAllTag + i, spec.action);
        connect(b, &QPushButton::clicked, this, [this, b] { buttonAction(b); });
    }
    return m_editView;
}

// The order matters: the first entry becomes the checkable select all button, and a subclass
// inserts its own buttons by index. Delete calls the virtual deleteChosen, so an override takes
// effect here.
QList<MailFolderViewController::EditButton> MailFolderViewController::selectDeleteCancel()
{
    return {{QStringLiteral("selectallButton"), QStringLiteral("selectall_normal.png"), QStringLiteral("selectall_hilight.png"),
             [this](QPushButton *b) { selectAll(b); }},
            {QStringLiteral("deleteButton"), QStringLiteral("delete_normal.png"), QStringLiteral("delete_hilight.png"),
             [this](QPushButton *) { deleteChosen(); }},
            {QStringLiteral("cancelButton"), QStringLiteral("cancel_normal.png"), QStringLiteral("cancel_hilight.png"),
             [this](QPushButton *) { cancel(); }}};
}

void MailFolderViewController::buttonAction(QPushButton *button)
{
    // A tag with no entry yields an empty function, and the press does nothing.
    if (const auto action = m_buttonActions.value(platform::ViewTag::tag(button)))
        action(button);
}

// Moves the chosen mails to the trash at once; a folder that needs a question first overrides
// this.
void MailFolderViewController::deleteChosen()
{
    sendChange({QStringLiteral("isdeleted"), QStringLiteral("1"), QStringLiteral("请选择要删除的文件"), QStringLiteral("正在删除"),
                QStringLiteral("删除成功"), QStringLiteral("删除失败")});
}

QPushButton *MailFolderViewController::titleButton(const QString &title, const QString &objectName)
{
    auto *b = new QPushButton(title);
    b->setObjectName(objectName);
    b->setFixedSize(40, 20);
    b->setFlat(true);
    b->setFont(platform::Fonts::system(16));
    b->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;color:white;}"));
    return b;
}

// To be called once the view exists. It marks the folder as pushed, which makes viewWillAppear
// hide the tab bar, and places the edit bar right below the list, at the spot hideEditView returns
// it to.
void MailFolderViewController::initPushedFolder(const QString &listName, const QList<EditButton> &buttons)
{
    m_pushed = true;
    const int w = screenWidth();
    const int h = screenHeight();
    makeList(QRect(0, 0, w, h - kFolderNavHeight), listName);
    QPushButton *edit = titleButton(QStringLiteral("编辑"), QStringLiteral("editButton"));
    connect(edit, &QPushButton::clicked, this, [this] { editAction(); });
    navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(edit, this));
    makeEditBar(view(), QRect(0, h - kFolderNavHeight, w, kFolderBarHeight), buttons)->show();
}

void MailFolderViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    if (platform::TabBarController *tabs = m_pushed ? tabBarController() : nullptr)
        tabs->setTabBarHidden(true);
}

// Flips the mode first and then reads the new state. showEditView and hideEditView set the mode
// themselves as well, so they also work when called directly, as afterChange and cancel do.
void MailFolderViewController::editAction()
{
    m_list->setEditing(!m_list->isEditing(), true);
    if (m_list->isEditing())
        showEditView();
    else
        hideEditView();
}

void MailFolderViewController::showEditView()
{
    const int listHeight = screenHeight() - kFolderNavHeight - kFolderBarHeight;
    m_list->setEditing(true, true);
    // Rows take their indent and choose mark in cellForRowAtIndexPath, so they must be built again
    // for the new mode.
    m_list->reloadData();
    m_editView->raise();
    platform::Animation::run({{m_editView, "pos", QPoint(0, listHeight)},
                              {m_list, "size", QSize(m_list->width(), listHeight)}},
                             kSlideMs, this);
}

// Leaves the choices as they are; cancel and afterChange clear them on their own.
void MailFolderViewController::hideEditView()
{
    const int listHeight = screenHeight() - kFolderNavHeight;
    m_list->setEditing(false, true);
    m_list->reloadData();
    platform::Animation::run({{m_editView, "pos", QPoint(0, listHeight)},
                              {m_list, "size", QSize(m_list->width(), listHeight)}},
                             kSlideMs, this);
}

// An empty hudText loads without the progress display, and an empty failureText keeps a failed
// load silent. After a failure the rows shown before stay.
void MailFolderViewController::loadFirstPage(const QString &hudText, const QString &failureText)
{
    m_page = 1;
    if (!ensureLogin())
        return;
    if (!hudText.isEmpty())
        showHUD(hudText);
    // The reply can arrive after the screen is gone; the QPointer is then null and the reply is
    // dropped.
    QPointer<MailFolderViewController> self(this);
    MailRequests::getFileList(folderFilter(), m_page, [self, hudText, failureText](const QVariant &reply) {
        if (!self)
            return;
        if (!hudText.isEmpty())
            self->hideHUD();
        if (reply.isValid())
            self->showFirstPage(reply);
        else if (!failureText.isEmpty())
            self->showTextMessage(failureText);
    });
}

// The variant for pull to refresh: the header is the progress display, and it stops on a failed
// reply too.
void MailFolderViewController::loadNewPage()
{
    m_page = 1;
    if (!ensureLogin())
        return;
    QPointer<MailFolderViewController> self(this);
    MailRequests::getFileList(folderFilter(), m_page, [self](const QVariant &reply) {
        if (!self)
            return;
        if (auto *header = self->m_list ? self->m_list->refreshHeader() : nullptr)
            header->endRefreshing();
        if (reply.isValid())
            self->showFirstPage(reply);
    });
}

// The rows must be replaced first, because recountChoices compares the choices with them and drops
// those no longer listed. The reload comes last, so the cells draw the corrected choices.
void MailFolderViewController::showFirstPage(const QVariant &reply)
{
    m_rows = MailRequests::rows(reply);
    if (auto *footer = m_list->refreshFooter())
        footer->endRefreshingAfterPage(m_rows.size(), MailRequests::kPageSize);
    firstPageShown();
    recountChoices();
    m_list->reloadData();
}

// Appends the next page to the rows, keeping the choices. With 20 of 20 mails chosen, 20 new ones
// make it 20 of 40, and recountChoices unchecks select all.
void MailFolderViewController::loadNextPage()
{
    // A complete list asks no more until its first page is loaded again.
    if (m_list && m_list->refreshFooter() && m_list->refreshFooter()->hasNoMoreData())
        return;
    if (!ensureLogin())
        return;
    ++m_page;
    QPointer<MailFolderViewController> self(this);
    MailRequests::getFileList(folderFilter(), m_page, [self](const QVariant &reply) {
        if (!self)
            return;
        const FileModelList more = MailRequests::rows(reply);
        // The footer has to stop on failure as well, but only a valid reply may tell it how full
        // the page was.
        if (auto *footer = self->m_list ? self->m_list->refreshFooter() : nullptr) {
            if (reply.isValid())
                footer->endRefreshingAfterPage(more.size(), MailRequests::kPageSize);
            else
                footer->endRefreshing();
        }
        if (more.isEmpty())
            return;
        self->m_rows.append(more);
        self->recountChoices();
        self->m_list->reloadData();
    });
}

// Cells are reused, so texts, pictures and the choose mark are set again from the row's model and
// m_choices rather than kept in the cell.
platform::TableViewCell *MailFolderViewController::cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    auto *cell = qobject_cast<MessageListCell *>(table->dequeueReusableCellWithIdentifier(MessageListCell::identifier()));
    if (!cell) {
        cell = new MessageListCell;
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
    }
    const FileModel &m = *m_rows.at(ip.row);
    const QString type = JsonValue::text(m.fileType());
    if (type == QStringLiteral("S"))
        cell->setInoutHighlighted(true);
    else if (type == QStringLiteral("R"))
        cell->setInoutHighlighted(false);
    const QString category = JsonValue::text(m.categoryName());
    // The category's name is also the name of its picture; a mail without one gets the plain file
    // picture.
    cell->typeIcon()->setPixmap(platform::Images::named(category.isEmpty() ? QStringLiteral("文件.png") : category));
    // "0" shows the mark and "1" hides it; for other values the subclass decides whether it is
    // hidden.
    const QString read = JsonValue::text(m.isreaded());
    if (read == QStringLiteral("0"))
        cell->isReadIcon()->show();
    else if (read == QStringLiteral("1") || hidesReadMarkForOtherValues())
        cell->isReadIcon()->hide();
    cell->titleLabel()->setText(JsonValue::text(m.fileTitle()));
    cell->contentLabel()->setText(MessageListCell::previewText(JsonValue::text(m.fileContent())));
    cell->timeLabel()->setText(
        ToolClass::formateDateStringWithMInterval(JsonValue::intValue(m.createTime()), QStringLiteral("yyyy/MM/dd")));
    cell->sendNameLabel()->setText(JsonValue::text(m.senderName()));
    cell->isAttachment()->setVisible(JsonValue::intValue(m.attachmentCount()) >= 1);
    cell->setEditingRow(table->isEditing());
    cell->editButton()->setChecked(m_choices.contains(JsonValue::text(m.fileCode())));
    return cell;
}

int MailFolderViewController::heightForRowAtIndexPath(platform::TableView *, platform::IndexPath)
{
    return MessageListCell::kRowHeight;
}

// A tap chooses the mail in edit mode and opens it otherwise. The row is deselected either way, so
// the selection does not linger.
void MailFolderViewController::didSelectRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    if (ip.row < 0 || ip.row >= m_rows.size())
        return;
    if (table->isEditing())
        toggleChoice(ip);
    else
        openMail(m_rows.at(ip.row), ip);
    table->deselectRowAtIndexPath(ip, true);
}

// Adds or removes the mail by its file code, not its row, as rows can move when the list is loaded
// again. Only the tapped cell is updated, without a reload.
void MailFolderViewController::toggleChoice(platform::IndexPath ip)
{
    const auto model = m_rows.at(ip.row);
    const QString code = JsonValue::text(model->fileCode());
    const bool chosen = !m_choices.contains(code);
    if (chosen)
        m_choices.insert(code, model);
    else
        m_choices.remove(code);
    if (auto *cell = qobject_cast<MessageListCell *>(m_list->cellForRowAtIndexPath(ip)))
        cell->editButton()->setChecked(chosen);
    recountChoices();
}

// Drops choices whose mail is no longer listed, then derives the count, the select-all flag and
// the button from what is left. The count is compared with the distinct codes, not the rows: for
// rows with codes A, A and B, two choices already mean all.
void MailFolderViewController::recountChoices()
{
    // Nothing chosen: nothing to drop (this runs for every page that arrives).
    if (m_choices.isEmpty()) {
        m_selectCount = 0;
        m_isSelectAll = false;
        if (QPushButton *b = selectAllButton())
            b->setChecked(false);
        return;
    }
    QSet<QString> listed;
    for (const auto &m : m_rows)
        listed.insert(JsonValue::text(m->fileCode()));
    // erase returns the following entry, which keeps the iterator valid while removing.
    for (auto it = m_choices.begin(); it != m_choices.end();)
        it = listed.contains(it.key()) ? std::next(it) : m_choices.erase(it);
    m_selectCount = int(m_choices.size());
    m_isSelectAll = m_selectCount > 0 && m_selectCount == listed.size();
    if (QPushButton *b = selectAllButton())
        b->setChecked(m_isSelectAll);
}

// Null until the edit bar is built, so callers check it.
QPushButton *MailFolderViewController::selectAllButton() const
{
    return m_editView ? qobject_cast<QPushButton *>(platform::ViewTag::viewWithTag(m_editView, kSelectAllTag)) : nullptr;
}

void MailFolderViewController::scrollViewWillEndDragging(platform::ScrollView *scrollView, QPointF, QPoint *)
{
    m_paging.letGo(scrollView);
}

// Completes what scrollViewWillEndDragging passed on: m_paging gets both moments of the scroll,
// and here also the two loaders it may run.
void MailFolderViewController::scrollViewDidEndDecelerating(platform::ScrollView *scrollView)
{
    m_paging.cameToRest(scrollView, [this] { loadNew(); }, [this] { loadMore(); });
}

// Raised first so that the widget moves above its siblings.
void MailFolderViewController::slide(QWidget *widget, QPoint to)
{
    if (!widget)
        return;
    widget->raise();
    platform::Animation::move(widget, to, kSlideMs);
}

// Chooses every loaded mail, or none if all are chosen already; pages not loaded yet are not
// included. m_isSelectAll decides, because the click has already flipped the button's own checked
// state.
void MailFolderViewController::selectAll(QPushButton *button)
{
    if (m_rows.isEmpty()) {
        // Nothing to choose, so the flip made by the click is undone.
        button->setChecked(m_isSelectAll);
        return;
    }
    if (m_isSelectAll) {
        m_choices.clear();
    } else {
        for (const auto &m : m_rows)
            m_choices.insert(JsonValue::text(m->fileCode()), m);
    }
    recountChoices();
    // Visible cells are updated in place; the others get their mark when cellForRowAtIndexPath
    // builds them.
    for (platform::TableViewCell *c : m_list->visibleCells())
        if (auto *cell = qobject_cast<MessageListCell *>(c)) {
            const platform::IndexPath ip = m_list->indexPathForCell(cell);
            if (ip.row >= 0 && ip.row < m_rows.size())
                cell->editButton()->setChecked(m_choices.contains(JsonValue::text(m_rows.at(ip.row)->fileCode())));
        }
}

// Recounts first, so that choices no longer in the list do not count.
bool MailFolderViewController::hasChoices()
{
    recountChoices();
    return !m_choices.isEmpty();
}

// Sends one new state value for the chosen mails, for example "isdeleted" "1". With nothing chosen
// it shows the change's own hint and sends nothing.
void MailFolderViewController::sendChange(const Change &change)
{
    if (!hasChoices()) {
        showTextMessage(change.emptyText);
        return;
    }
    if (!ensureLogin())
        return;
    // In list order, so the request reads like the screen.
    FileModelList chosen;
    m_fileCodeArr.clear();
    for (const auto &m : m_rows)
        if (m_choices.contains(JsonValue::text(m->fileCode()))) {
            chosen.append(m);
            m_fileCodeArr.append(QVariantMap{{QStringLiteral("fileCode"), m->fileCode()}, {QStringLiteral("fileType"), m->fileType()}});
        }
    showHUD(change.hudText);
    QPointer<MailFolderViewController> self(this);
    // The change is captured by value, since the caller's object is gone by the time the reply
    // comes.
    MailRequests::updateFileState(chosen, change.key, change.value, [self, change](const QVariant &reply) {
        if (self)
            self->afterChange(change, reply);
    });
}

// An invalid reply counts as a timeout. Result 1 is success and 0 failure, and with any other
// number just the progress display goes away. Unless it succeeds, edit mode and the choices stay,
// so the user can try again.
void MailFolderViewController::afterChange(const Change &change, const QVariant &reply)
{
    hideHUD();
    if (!reply.isValid()) {
        showTextMessage(QStringLiteral("请求超时"));
        return;
    }
    const qint64 result = JsonValue::intValue(reply.toMap().value(QStringLiteral("result")));
    if (result == 1) {
        showTextMessage(change.successText);
        // Cleared before hideEditView, whose reload would otherwise draw the old choices once
        // more.
        clearData();
        hideEditView();
        loadNew();
    } else if (result == 0) {
        showTextMessage(change.failureText);
    }
}

void MailFolderViewController::cancel()
{
    hideEditView();
    clearData();
    // hideEditView reloaded while the choices were still set, so the rows are drawn again without
    // them.
    m_list->reloadData();
}

void MailFolderViewController::clearData()
{
    m_choices.clear();
    // With no choices left, this resets the count, the flag and the select all button.
    recountChoices();
}
